/*
 * Constructs the pixmap element base on its parent and forwards parameter copying to IElementImpl
 * for this class.
 */
#include "board/IAbstractGraphicsPixmapElemnt.h"

IAbstractGraphicsPixmapElemnt::IAbstractGraphicsPixmapElemnt(QGraphicsItem* parent)
    : QGraphicsPixmapItem(parent)
{
}

IAbstractGraphicsPixmapElemnt::~IAbstractGraphicsPixmapElemnt() = default;

void IAbstractGraphicsPixmapElemnt::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractGraphicsPixmapElemnt>::copyItemParameters(target);
}
