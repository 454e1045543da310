/*
 * Gives the element base built on a bare item its constructor and a paint that draws nothing;
 * parameter copying is forwarded to IElementImpl.
 */
#include "board/IAbstractGraphicsElement.h"

IAbstractGraphicsElement::IAbstractGraphicsElement(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
}

IAbstractGraphicsElement::~IAbstractGraphicsElement() = default;

void IAbstractGraphicsElement::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractGraphicsElement>::copyItemParameters(target);
}

void IAbstractGraphicsElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(painter);
    Q_UNUSED(option);
    Q_UNUSED(widget);
}
