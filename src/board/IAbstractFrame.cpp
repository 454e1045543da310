/*
 * Defaults for frames that override nothing: 12-unit handles and icons, a 10-unit margin, and a
 * rotation line that is always shown.
 */
#include "board/IAbstractFrame.h"

qreal IAbstractFrame::handleSize()
{
    return 12.0;
}

qreal IAbstractFrame::handleMargin()
{
    return 10.0;
}

QSize IAbstractFrame::handleIconSize()
{
    return QSize(12, 12);
}

bool IAbstractFrame::isRotationLineVisible()
{
    return true;
}

void IAbstractFrame::setRotationLineVisible(bool visible, bool repaint)
{
    Q_UNUSED(visible);
    Q_UNUSED(repaint);
}
