/*
 * Joins Qt's polygon item to the shared element behaviour for one stroke segment; the constructors
 * forward to QGraphicsPolygonItem and copying item parameters is the template's.
 */
#include "board/IAbstractPolygonInkElement.h"

IAbstractPolygonInkElement::IAbstractPolygonInkElement(QGraphicsItem* parent)
    : QGraphicsPolygonItem(parent)
{
}

IAbstractPolygonInkElement::IAbstractPolygonInkElement(const QPolygonF& polygon, QGraphicsItem* parent)
    : QGraphicsPolygonItem(polygon, parent)
{
}

IAbstractPolygonInkElement::~IAbstractPolygonInkElement() = default;

void IAbstractPolygonInkElement::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractPolygonInkElement>::copyItemParameters(target);
}
