/*
 * Joins Qt's shape item, which keeps a pen and a brush, to the shared element behaviour; copying
 * item parameters goes straight to the element template.
 */
#include "board/IAbstractGraphicsShapeElement.h"

IAbstractGraphicsShapeElement::IAbstractGraphicsShapeElement(QGraphicsItem* parent)
    : QAbstractGraphicsShapeItem(parent)
{
}

IAbstractGraphicsShapeElement::~IAbstractGraphicsShapeElement() = default;

void IAbstractGraphicsShapeElement::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractGraphicsShapeElement>::copyItemParameters(target);
}
