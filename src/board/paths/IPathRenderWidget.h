#pragma once

#include <QGraphicsRectItem>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRegion>

class IBoard;
class IDeviceEvent;
class QGraphicsView;

// The pencil's live preview: a transparent raster over the slide into which every new segment
// of a stroke is painted at once, one image pixel per scene unit from the scene origin. It
// remembers the area its segments touched, widened a little, since it was last shown.
class IPathRenderWidget : public QGraphicsRectItem
{
public:
    IPathRenderWidget(QGraphicsView* view, QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Showing joins the board's current slide and forgets the touched area; hiding clears the
    // image and leaves the slide, so a slide dropped later never takes the preview with it.
    virtual void setVisible(const bool& visible);
    virtual void begin(IDeviceEvent* event);
    virtual void lineTo(IDeviceEvent* event);
    virtual void end(IDeviceEvent* event);
    virtual QRegion dirtyRegion() const;
    virtual void drawSegment(QLineF line);

    QImage image() const;

private:
    QPointF scenePoint(const IDeviceEvent* event) const;

    bool m_firstShow;
    QGraphicsView* m_view;
    QPointF m_lastPoint;
    QImage m_image;
    QRegion m_dirtyRegion;
};
