#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsItemGroup>

// Element base on an item group (an ink stroke made of segments).
class IAbstractGraphicsElementGroup : public QGraphicsItemGroup, public IElementImpl<IAbstractGraphicsElementGroup>
{
public:
    explicit IAbstractGraphicsElementGroup(QGraphicsItem* parent = nullptr);
    ~IAbstractGraphicsElementGroup() override;

    void copyItemParameters(IElement* target) const override;
};
