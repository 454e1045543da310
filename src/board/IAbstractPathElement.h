#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsPathItem>

// Element base on a painter-path item (the path family).
class IAbstractPathElement : public QGraphicsPathItem, public IElementImpl<IAbstractPathElement>
{
public:
    explicit IAbstractPathElement(QGraphicsItem* parent = nullptr);
    explicit IAbstractPathElement(const QPainterPath& path, QGraphicsItem* parent = nullptr);
    ~IAbstractPathElement() override;

    void copyItemParameters(IElement* target) const override;
};
