/*
 * Constructs the proxy-widget element base, passing the parent and window flags to
 * QGraphicsProxyWidget, and forwards parameter copying to IElementImpl.
 */
#include "board/IAbstractGraphicsProxyWidget.h"

IAbstractGraphicsProxyWidget::IAbstractGraphicsProxyWidget(QGraphicsItem* parent, Qt::WindowFlags flags)
    : QGraphicsProxyWidget(parent, flags)
{
}

IAbstractGraphicsProxyWidget::~IAbstractGraphicsProxyWidget() = default;

void IAbstractGraphicsProxyWidget::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractGraphicsProxyWidget>::copyItemParameters(target);
}
