#pragma once

#include "board/IInkBaseMode.h"

#include <QColor>
#include <QList>
#include <QMap>

struct PencilStroke;
class IInkElement;
class QGraphicsView;

// The ink pencil: one stroke per device, drawn as loose capsule segments in the current slide
// and gathered into one ink element on the slide at release. Widths are given in view pixels.
class IPencilMode : public IInkBaseMode
{
public:
    explicit IPencilMode(QGraphicsView* view);
    ~IPencilMode() override;

    // A second press of a device that is drawing ends its stroke and starts a new one.
    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    // Shows the pencil cursor tinted to the ink colour.
    void activate() override;
    // Ends every stroke in progress as its release would.
    void deactivate() override;

    virtual void beginStroke(const QPointF& scenePoint, int deviceId);
    virtual void addSegment(const QPointF& scenePoint, double width, const QColor& color, int deviceId);

    // The stroke width in the scene: the ink thickness over the view's scale.
    double strokeWidth();
    QColor cursorColor() const;

private:
    QPointF scenePoint(const IDeviceEvent* event) const;
    void showTintedCursor(const QColor& color, bool store);
    // Gathers the device's stroke into an ink element on the current slide and forgets it.
    void finishStroke(int deviceId);

    QMap<int, PencilStroke*> m_strokes;
    QList<int> m_activeTouchIds;
    QColor m_cursorColor;
};
