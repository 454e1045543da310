/*
 * Constructs the item-group element base on its parent and forwards parameter copying to
 * IElementImpl.
 */
#include "board/IAbstractGraphicsElementGroup.h"

IAbstractGraphicsElementGroup::IAbstractGraphicsElementGroup(QGraphicsItem* parent)
    : QGraphicsItemGroup(parent)
{
}

IAbstractGraphicsElementGroup::~IAbstractGraphicsElementGroup() = default;

void IAbstractGraphicsElementGroup::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractGraphicsElementGroup>::copyItemParameters(target);
}
