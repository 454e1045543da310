#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <memory>
#include <vector>

// What a painter drew on it, kept as plain values that any thread may replay onto a painter of
// its own: items paint themselves only on the GUI thread, their recordings can be drawn anywhere.
// Pixmaps, texture brushes and text are not kept: a recording that met them is not replayable.
class PaintRecording : public QPaintDevice
{
public:
    // Measures like a canvas of `size`, one device pixel per logical one.
    explicit PaintRecording(const QSize& size);
    ~PaintRecording() override;

    PaintRecording(const PaintRecording&) = delete;
    PaintRecording& operator=(const PaintRecording&) = delete;

    QPaintEngine* paintEngine() const override;
    bool isReplayable() const;
    bool isEmpty() const;
    // Draws what was recorded onto `painter`, its transform taken as the recording's origin.
    // Leaves the painter's state changed: callers save and restore around it. Threads may
    // replay one recording at the same time.
    void replay(QPainter* painter) const;
    // Where replaying `after` instead of `before` may change pixels, in the recordings'
    // coordinates, widened for pens and smoothing. False when they differ in more than where
    // they draw: in their steps, pens, brushes, clips, transforms or images.
    static bool changedArea(const PaintRecording& before, const PaintRecording& after, QRegion* area);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Recorder;
    friend class Recorder;

    struct Step
    {
        enum Kind { State, Path, Polygon, Rects, Lines, Ellipse, Points, Image };
        Kind kind = State;
        // State: the QPaintEngine::DirtyFlags it sets.
        int dirty = 0;
        QTransform transform;
        QPen pen;
        QBrush brush;
        QPointF brushOrigin;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QRegion clipRegion;
        QPainterPath clipPath;
        Qt::ClipOperation clipOperation = Qt::NoClip;
        bool clipEnabled = false;
        QPainter::RenderHints hints;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1;
        // Drawing.
        QPainterPath path;
        QPolygonF points;
        int polygonMode = 0;
        QVector<QRectF> rects;
        QVector<QLineF> lines;
        QRectF target;
        QRectF source;
        QImage image;
        Qt::ImageConversionFlags imageFlags;
    };

    QSize m_size;
    std::unique_ptr<Recorder> m_recorder;
    std::vector<Step> m_steps;
    bool m_replayable;
};
