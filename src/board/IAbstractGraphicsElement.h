#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsItem>

// Element base on a bare graphics item; draws nothing until a subclass paints.
class IAbstractGraphicsElement : public QGraphicsItem, public IElementImpl<IAbstractGraphicsElement>
{
public:
    explicit IAbstractGraphicsElement(QGraphicsItem* parent = nullptr);
    ~IAbstractGraphicsElement() override;

    void copyItemParameters(IElement* target) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
