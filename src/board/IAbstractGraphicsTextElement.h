#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsTextItem>

// Element base on a rich-text item.
class IAbstractGraphicsTextElement : public QGraphicsTextItem, public IElementImpl<IAbstractGraphicsTextElement>
{
public:
    explicit IAbstractGraphicsTextElement(QGraphicsItem* parent = nullptr);
    explicit IAbstractGraphicsTextElement(const QString& text, QGraphicsItem* parent = nullptr);
    ~IAbstractGraphicsTextElement() override;

    // Both bases name these; the keyed element access and the Qt property access stay usable.
    using IElementImpl<IAbstractGraphicsTextElement>::property;
    using IElementImpl<IAbstractGraphicsTextElement>::setProperty;
    using QObject::property;
    using QObject::setProperty;

    void copyItemParameters(IElement* target) const override;
};
