#pragma once

#include "board/IInkBaseMode.h"

#include <QMap>
#include <QPolygonF>

class IPathRenderWidget;
class IPencilPathElement;
class QGraphicsView;

// The freehand pen of the board toolbar (tool number 5). A stroke is previewed segment by
// segment while it runs and becomes one pencil path element on the current slide at release,
// in the ink colour, thickness and opacity of the drawing state.
class IPencilPathMode : public IInkBaseMode
{
public:
    explicit IPencilPathMode(QGraphicsView* view);
    ~IPencilPathMode() override;

    // A second press of a device that is drawing is ignored; moves and releases of a device
    // that is not drawing do nothing.
    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    // Shows the pencil cursor tinted to the ink colour.
    void activate() override;
    void deactivate() override;
    // A new empty stroke in the drawing state's ink, already announced on the current slide.
    virtual IPencilPathElement* createElement();

    IPathRenderWidget* preview() const;

private:
    QMap<int, QPolygonF> m_strokes;
    IPathRenderWidget* m_preview;
};
