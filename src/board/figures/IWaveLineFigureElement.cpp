/*
 * Builds and paints a wave of S-shaped cubic segments laid along the straight line from a start to
 * an end point; the wave width sets both each segment's length and how far it bulges. The
 * end-point, line, wave-width and pen-width setters store their value and rebuild the path and its
 * cached bounds inside changeGeometry, while setStartPoint only stores. paint rebuilds on demand
 * while the path is empty. A point at the origin counts as unset, which leaves no path and empty
 * bounds.
 */
#include "board/figures/IWaveLineFigureElement.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace {

// The smallest wave width whose segment step is a whole pixel.
constexpr double smallestWaveWidth = 0.25;

// Within 1e-12 of the origin on both axes: such a start or end counts as not yet placed.
bool isNullPoint(const QPointF& point)
{
    return std::abs(point.x()) <= 1e-12 && std::abs(point.y()) <= 1e-12;
}

} // namespace

IWaveLineFigureElement::IWaveLineFigureElement(QGraphicsItem* parent)
    : IFigureElement(parent)
    , m_waveWidth(5.0)
{
    m_figureType = WaveLine;
}

IWaveLineFigureElement::~IWaveLineFigureElement() = default;

QRectF IWaveLineFigureElement::boundingRect() const
{
    // The cached path bounds, grown by the pen width on each side; with an unset point or no path
    // the rect is empty.
    if (isNullPoint(m_startPoint) || isNullPoint(m_endPoint) || m_pathBounds.isEmpty())
        return QRectF();
    const int grow = pen().width();
    return m_pathBounds.adjusted(-grow, -grow, grow, grow);
}

QPainterPath IWaveLineFigureElement::shape() const
{
    return boundsShape();
}

void IWaveLineFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(pen());
    // A path left empty because a point is unset is retried on every paint. It stays empty until
    // both points are placed and at least one pixel apart.
    if (m_path.isEmpty())
        buildWavePath();
    painter->drawPath(m_path);
}

void IWaveLineFigureElement::copyItemParameters(IElement* target) const
{
    if (auto* wave = dynamic_cast<IWaveLineFigureElement*>(target)) {
        wave->setLine(m_startPoint, m_endPoint);
        wave->setWaveWidth(m_waveWidth);
    }
    IFigureElement::copyItemParameters(target);
}

void IWaveLineFigureElement::setPenWidth(double width)
{
    IFigureElement::setPenWidth(width);
    changeGeometry([&] {
        m_waveWidth = width;
        buildWavePath();
    });
    update();
}

bool IWaveLineFigureElement::isTopHandleEnabled()
{
    return false;
}

bool IWaveLineFigureElement::isBottomHandleEnabled()
{
    return false;
}

bool IWaveLineFigureElement::isTopLeftHandleEnabled()
{
    return false;
}

bool IWaveLineFigureElement::isTopRightHandleEnabled()
{
    return false;
}

bool IWaveLineFigureElement::isBottomRightHandleEnabled()
{
    return false;
}

bool IWaveLineFigureElement::isBottomLeftHandleEnabled()
{
    return false;
}

IElement* IWaveLineFigureElement::clone()
{
    auto* copy = new IWaveLineFigureElement();
    copyItemParameters(copy);
    return copy;
}

void IWaveLineFigureElement::setStartPoint(const QPointF& point)
{
    m_startPoint = point;
}

void IWaveLineFigureElement::setLine(const QPointF& start, const QPointF& end)
{
    changeGeometry([&] {
        m_startPoint = start;
        m_endPoint = end;
        buildWavePath();
    });
}

void IWaveLineFigureElement::setEndPoint(const QPointF& point)
{
    changeGeometry([&] {
        m_endPoint = point;
        buildWavePath();
    });
}

QPointF IWaveLineFigureElement::startPoint() const
{
    return m_startPoint;
}

QPointF IWaveLineFigureElement::endPoint() const
{
    return m_endPoint;
}

void IWaveLineFigureElement::setWaveWidth(double width)
{
    changeGeometry([&] {
        m_waveWidth = width;
        buildWavePath();
    });
}

double IWaveLineFigureElement::waveWidth() const
{
    return m_waveWidth;
}

double IWaveLineFigureElement::waveHalfPeriod() const
{
    return 2 * m_waveWidth;
}

double IWaveLineFigureElement::waveSpacing() const
{
    return 2 * m_waveWidth;
}

double IWaveLineFigureElement::waveBulge() const
{
    return 2 * m_waveWidth * 1.14;
}

QPainterPath IWaveLineFigureElement::path() const
{
    return m_path;
}

void IWaveLineFigureElement::buildWavePath()
{
    // Path and bounds are cleared first, so every early return leaves both empty and boundingRect
    // reports an empty rect.
    m_path = QPainterPath();
    m_pathBounds = QRectF();
    const QPointF s = m_startPoint;
    const QPointF e = m_endPoint;
    if (isNullPoint(s) || isNullPoint(e))
        return;

    const QLineF line(s, e);
    const double length = line.length();
    // Narrower, negative or undefined widths would give no whole step: they draw as the
    // narrowest width that works.
    const double waveWidth
        = m_waveWidth >= smallestWaveWidth && std::isfinite(m_waveWidth) ? m_waveWidth : smallestWaveWidth;
    // With the default width 5, w = 10 is half a segment. b = 22.8 is how far the control points
    // sit off the line, and step = 20 is one segment's length in whole pixels.
    const double w = 2 * waveWidth;
    const double b = 2 * 1.14 * w;
    const long long step = static_cast<long long>(2 * w);
    // The length is rounded down, then up to a whole number of segments: length 45 gives 20 * ((20
    // + 45 - 1) / 20) = 60, three segments. A length under 1 px gives 0 and no wave, which also
    // keeps the division by length in at() away from zero.
    const long long total = step * ((step + static_cast<long long>(std::floor(length)) - 1) / step);
    if (total <= 0)
        return;

    // The point at distance d along the line; a d beyond the length runs past the end point, as
    // the last segment may.
    const auto at = [&](double d) { return s + (d / length) * (e - s); };
    // A direction at right angles to the line. For a line running right, angle 0 gives phi = -270
    // degrees and offset (0, -b), so each segment's first control point lies above the line on
    // screen and its second below.
    const double phi = (line.angle() - 270) * M_PI / 180;
    const QPointF offset(b * std::cos(phi), -b * std::sin(phi));

    QPainterPath wave;
    long long t = 0;
    double acc = 0;
    for (;;) {
        QPainterPath segment;
        segment.moveTo(at(t));
        // Control points at 0.9w and 1.1w are pushed to opposite sides, making one S-shaped swing
        // from t to t + 2w.
        segment.cubicTo(at(t + w - w / 10) + offset, at(t + w + w / 10) - offset, at(t + 2 * w));
        acc += 2 * w;
        if (acc >= total) {
            // The last segment is flattened and kept only up to the first point whose x reaches
            // the end point's x; points already inside the path built so far are skipped.
            const QPolygonF points = segment.toFillPolygon();
            if (points.size() > 1) {
                QPainterPath clipped;
                for (int i = 0; i < points.size(); ++i) {
                    const QPointF point = points.at(i);
                    if (point.x() >= e.x())
                        break;
                    if (i == 0) {
                        clipped.moveTo(point);
                    } else if (!clipped.contains(point)) {
                        clipped.lineTo(point);
                    }
                }
                wave.addPath(clipped);
            }
            break;
        }
        wave.addPath(segment);
        t = static_cast<long long>(t + 2 * w);
    }
    m_path = wave;
    // Asked for on every repaint and scene lookup: kept with the path it comes from.
    m_pathBounds = wave.toFillPolygon().boundingRect();
}
