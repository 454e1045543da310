/*
 * Default bodies for the scene frame's virtual hooks: each ignores its argument and does nothing,
 * reporting no item, a hidden frame, no text editing and a false state.
 */
#include "board/ISceneElementFrame.h"

void ISceneElementFrame::attachItem(QGraphicsItem* item)
{
    Q_UNUSED(item);
}

QGraphicsItem* ISceneElementFrame::item()
{
    return nullptr;
}

bool ISceneElementFrame::isFrameVisible()
{
    return false;
}

void ISceneElementFrame::enterTextEditor()
{
}

void ISceneElementFrame::leaveTextEditor()
{
}

bool ISceneElementFrame::isTextEditing()
{
    return false;
}

bool ISceneElementFrame::queryState()
{
    return false;
}

void ISceneElementFrame::setJustAttached(bool attached)
{
    Q_UNUSED(attached);
}
