#pragma once

#include <QSizeF>

// An item that the text frame's handles may resize.
class IResizableItem
{
public:
    virtual ~IResizableItem() = default;

    void resizeTo(const QSizeF& size) { resize(size.width(), size.height()); }
    virtual void resize(double width, double height) = 0;
    // The size the resize works on.
    virtual QSizeF resizableRect() = 0;
};
