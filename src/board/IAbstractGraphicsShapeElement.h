#pragma once

#include "board/IElementImpl.h"

#include <QAbstractGraphicsShapeItem>

// Element base on a shape item with pen and brush (the figures).
class IAbstractGraphicsShapeElement : public QAbstractGraphicsShapeItem,
                                      public IElementImpl<IAbstractGraphicsShapeElement>
{
public:
    explicit IAbstractGraphicsShapeElement(QGraphicsItem* parent = nullptr);
    ~IAbstractGraphicsShapeElement() override;

    void copyItemParameters(IElement* target) const override;
};
