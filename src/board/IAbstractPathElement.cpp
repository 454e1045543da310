/*
 * Joins Qt's painter-path item to the shared element behaviour; the constructors forward to
 * QGraphicsPathItem and copying item parameters goes to the element template.
 */
#include "board/IAbstractPathElement.h"

IAbstractPathElement::IAbstractPathElement(QGraphicsItem* parent)
    : QGraphicsPathItem(parent)
{
}

IAbstractPathElement::IAbstractPathElement(const QPainterPath& path, QGraphicsItem* parent)
    : QGraphicsPathItem(path, parent)
{
}

IAbstractPathElement::~IAbstractPathElement() = default;

void IAbstractPathElement::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractPathElement>::copyItemParameters(target);
}
