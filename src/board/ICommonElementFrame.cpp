#include "board/ICommonElementFrame.h"

ICommonElementFrame::ICommonElementFrame(QWidget* parent)
    : IElementFrame(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ICommonElementFrame::setFrameVisible(bool visible)
{
    if (visible)
        return;
    IElementFrame::setFrameVisible(false);
    update();
}
