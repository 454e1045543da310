#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsProxyWidget>

// Element base on a proxy of an embedded widget.
class IAbstractGraphicsProxyWidget : public QGraphicsProxyWidget, public IElementImpl<IAbstractGraphicsProxyWidget>
{
public:
    explicit IAbstractGraphicsProxyWidget(QGraphicsItem* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~IAbstractGraphicsProxyWidget() override;

    // Both bases name these; the keyed element access and the Qt property access stay usable.
    using IElementImpl<IAbstractGraphicsProxyWidget>::property;
    using IElementImpl<IAbstractGraphicsProxyWidget>::setProperty;
    using QObject::property;
    using QObject::setProperty;

    void copyItemParameters(IElement* target) const override;
};
