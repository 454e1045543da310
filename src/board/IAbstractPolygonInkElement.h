#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsPolygonItem>

// Element base on a polygon item (one segment of an ink stroke).
class IAbstractPolygonInkElement : public QGraphicsPolygonItem, public IElementImpl<IAbstractPolygonInkElement>
{
public:
    explicit IAbstractPolygonInkElement(QGraphicsItem* parent = nullptr);
    explicit IAbstractPolygonInkElement(const QPolygonF& polygon, QGraphicsItem* parent = nullptr);
    ~IAbstractPolygonInkElement() override;

    void copyItemParameters(IElement* target) const override;
};
