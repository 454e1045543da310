/*
 * Records painting into a list of steps so that it can be replayed later, possibly on several
 * threads, and compared with a later recording. PaintRecording is the paint device; its Recorder
 * engine turns each state change and drawing call into a Step in m_steps. Pixmaps, texture brushes
 * and text mark the recording unreplayable. replay applies the steps to a painter on top of that
 * painter's world transform. changedArea walks two recordings in step; where only drawings differ,
 * it passes their outlines, widened for pen and smoothing, to ChangedTiles to find the region that
 * changed.
 */
#include "board/PaintRecording.h"

#include "board/ChangedTiles.h"

#include <QPaintEngine>

#include <cmath>

namespace {

// A path sharing nothing with `path`. Painting a path fills caches inside data that its copies
// share, so a path that several threads draw is copied for each drawing.
QPainterPath ownCopy(const QPainterPath& path)
{
    // Writing the first element's own position back leaves the path as it was but makes the copy
    // detach from the shared data; an empty path has nothing to write and is returned still
    // sharing.
    QPainterPath copy = path;
    if (copy.elementCount() > 0) {
        const QPainterPath::Element first = copy.elementAt(0);
        copy.setElementPositionAt(0, first.x, first.y);
    }
    return copy;
}

} // namespace

class PaintRecording::Recorder : public QPaintEngine
{
public:
    explicit Recorder(PaintRecording* recording)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_recording(recording)
    {
    }

    // Begin and end always succeed: there is no target to open or flush.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only flagged values are copied; the others keep their defaults, which changedArea also
        // compares.
        Step step;
        step.kind = Step::State;
        step.dirty = int(state.state());
        // Values that fill caches when read are read here, on the recording thread, so that
        // replaying threads only read them.
        if (state.state() & DirtyTransform) {
            step.transform = state.transform();
            step.transform.type();
        }
        if (state.state() & DirtyPen) {
            step.pen = state.pen();
            step.pen.dashPattern();
            refuseTexture(step.pen.brush());
        }
        if (state.state() & DirtyBrush) {
            step.brush = state.brush();
            refuseTexture(step.brush);
        }
        if (state.state() & DirtyBrushOrigin)
            step.brushOrigin = state.brushOrigin();
        if (state.state() & DirtyBackground) {
            step.background = state.backgroundBrush();
            refuseTexture(step.background);
        }
        if (state.state() & DirtyBackgroundMode)
            step.backgroundMode = state.backgroundMode();
        // Region and path clips share the operation; when both bits are set only the region is
        // kept, and replay reads the region first.
        if (state.state() & (DirtyClipRegion | DirtyClipPath)) {
            step.clipOperation = state.clipOperation();
            if (state.state() & DirtyClipRegion)
                step.clipRegion = state.clipRegion();
            else
                step.clipPath = ownCopy(state.clipPath());
        }
        if (state.state() & DirtyClipEnabled)
            step.clipEnabled = state.isClipEnabled();
        if (state.state() & DirtyHints)
            step.hints = state.renderHints();
        if (state.state() & DirtyCompositionMode)
            step.composition = state.compositionMode();
        if (state.state() & DirtyOpacity)
            step.opacity = state.opacity();
        // Fonts only matter to text, which is refused.
        step.dirty &= ~int(DirtyFont);
        // A state change of the font alone leaves dirty at zero, so no step is stored.
        if (step.dirty)
            m_recording->m_steps.push_back(std::move(step));
    }

    // Kept as its own copy so that replaying threads do not share the caller's path data.
    void drawPath(const QPainterPath& path) override { add(Step::Path).path = ownCopy(path); }

    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override
    {
        // The draw mode is kept as an int, from which replay picks the matching QPainter call.
        addPoints(Step::Polygon, points, pointCount).polygonMode = int(mode);
    }
    void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override
    {
        addPoints(Step::Polygon, points, pointCount).polygonMode = int(mode);
    }
    void drawPoints(const QPointF* points, int pointCount) override { addPoints(Step::Points, points, pointCount); }
    void drawPoints(const QPoint* points, int pointCount) override { addPoints(Step::Points, points, pointCount); }

    void drawRects(const QRectF* rects, int rectCount) override
    {
        add(Step::Rects).rects = QVector<QRectF>(rects, rects + rectCount);
    }
    void drawRects(const QRect* rects, int rectCount) override
    {
        // Integer rectangles are widened to QRectF so both overloads store one kind; the line
        // overloads below do the same.
        add(Step::Rects).rects = QVector<QRectF>(rects, rects + rectCount);
    }
    void drawLines(const QLineF* lines, int lineCount) override
    {
        add(Step::Lines).lines = QVector<QLineF>(lines, lines + lineCount);
    }
    void drawLines(const QLine* lines, int lineCount) override
    {
        add(Step::Lines).lines = QVector<QLineF>(lines, lines + lineCount);
    }
    void drawEllipse(const QRectF& rect) override { add(Step::Ellipse).target = rect; }
    void drawEllipse(const QRect& rect) override { add(Step::Ellipse).target = QRectF(rect); }

    void drawImage(
        const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override
    {
        Step& step = add(Step::Image);
        step.target = target;
        step.image = image;
        step.source = source;
        step.imageFlags = flags;
    }

    // Pixmaps belong to the GUI thread.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { m_recording->m_replayable = false; }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { m_recording->m_replayable = false; }
    // Text layout and glyph caches are not to be shared between threads here.
    void drawTextItem(const QPointF&, const QTextItem&) override { m_recording->m_replayable = false; }

private:
    // Appends a blank step of the kind; the reference stays valid only until the next step is
    // appended, so callers fill it at once.
    Step& add(Step::Kind kind)
    {
        m_recording->m_steps.emplace_back();
        Step& step = m_recording->m_steps.back();
        step.kind = kind;
        return step;
    }

    // Serves both point types; each QPoint is converted to QPointF while copying.
    template<typename Point> Step& addPoints(Step::Kind kind, const Point* points, int pointCount)
    {
        Step& step = add(kind);
        step.points = QPolygonF(QVector<QPointF>(points, points + pointCount));
        return step;
    }

    void refuseTexture(const QBrush& brush)
    {
        // A texture pattern brush carries a pixmap, so it is refused like drawPixmap.
        if (brush.style() == Qt::TexturePattern)
            m_recording->m_replayable = false;
    }

    PaintRecording* m_recording;
};

PaintRecording::PaintRecording(const QSize& size)
    : m_size(size)
    , m_recorder(std::make_unique<Recorder>(this))
    , m_replayable(true)
{
}

PaintRecording::~PaintRecording() = default;

QPaintEngine* PaintRecording::paintEngine() const
{
    return m_recorder.get();
}

bool PaintRecording::isReplayable() const
{
    return m_replayable;
}

bool PaintRecording::isEmpty() const
{
    // True when no step draws: a recording with no steps, or only state changes, is empty.
    for (const Step& step : m_steps) {
        if (step.kind != Step::State)
            return false;
    }
    return true;
}

int PaintRecording::metric(PaintDeviceMetric metric) const
{
    // A plain 96 dpi canvas, as images are by default.
    constexpr double dpi = 96;
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres at 96 dpi: a width of 960 pixels gives 960 × 25.4 / 96 = 254.
        return qRound(m_size.width() * 25.4 / dpi);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / dpi);
    case PdmNumColors:
        return 0;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return int(dpi);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // A ratio of 1 times the scale factor defined by the paint device class.
        return int(devicePixelRatioFScale());
    }
    // Any other metric reports 0.
    return 0;
}

void PaintRecording::replay(QPainter* painter) const
{
    // Read once, so each recorded transform is composed with the painter's transform at the start
    // of replay, not with the previous step's.
    const QTransform origin = painter->worldTransform();
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Step::State: {
            const int dirty = step.dirty;
            // The clip that comes with a transform is given in it.
            if (dirty & QPaintEngine::DirtyTransform)
                painter->setWorldTransform(step.transform * origin);
            if (dirty & QPaintEngine::DirtyPen)
                painter->setPen(step.pen);
            if (dirty & QPaintEngine::DirtyBrush)
                painter->setBrush(step.brush);
            if (dirty & QPaintEngine::DirtyBrushOrigin)
                painter->setBrushOrigin(step.brushOrigin);
            if (dirty & QPaintEngine::DirtyBackground)
                painter->setBackground(step.background);
            if (dirty & QPaintEngine::DirtyBackgroundMode)
                painter->setBackgroundMode(step.backgroundMode);
            if (dirty & QPaintEngine::DirtyClipRegion) {
                // A clip step with Qt::NoClip turns clipping off instead of setting a clip.
                if (step.clipOperation == Qt::NoClip)
                    painter->setClipping(false);
                else
                    painter->setClipRegion(step.clipRegion, step.clipOperation);
            } else if (dirty & QPaintEngine::DirtyClipPath) {
                // A path clip is copied again on each replay, as drawPath is, so that threads
                // replaying the same step do not share one path's caches.
                if (step.clipOperation == Qt::NoClip)
                    painter->setClipping(false);
                else
                    painter->setClipPath(ownCopy(step.clipPath), step.clipOperation);
            }
            if (dirty & QPaintEngine::DirtyClipEnabled)
                painter->setClipping(step.clipEnabled);
            if (dirty & QPaintEngine::DirtyHints) {
                // Turning off the painter's hints that the step lacks and then turning on the
                // step's hints leaves exactly the recorded hints. Example: with Antialiasing and
                // SmoothPixmapTransform on and a step holding only Antialiasing, the first call
                // turns off SmoothPixmapTransform.
                painter->setRenderHints(painter->renderHints() & ~step.hints, false);
                painter->setRenderHints(step.hints, true);
            }
            if (dirty & QPaintEngine::DirtyCompositionMode)
                painter->setCompositionMode(step.composition);
            if (dirty & QPaintEngine::DirtyOpacity)
                painter->setOpacity(step.opacity);
            break;
        }
        case Step::Path:
            painter->drawPath(ownCopy(step.path));
            break;
        case Step::Polygon:
            // Each engine draw mode maps back to the QPainter call that produces it.
            switch (QPaintEngine::PolygonDrawMode(step.polygonMode)) {
            case QPaintEngine::PolylineMode:
                painter->drawPolyline(step.points);
                break;
            case QPaintEngine::WindingMode:
                painter->drawPolygon(step.points, Qt::WindingFill);
                break;
            case QPaintEngine::ConvexMode:
                painter->drawConvexPolygon(step.points);
                break;
            case QPaintEngine::OddEvenMode:
                painter->drawPolygon(step.points, Qt::OddEvenFill);
                break;
            }
            break;
        case Step::Rects:
            painter->drawRects(step.rects);
            break;
        case Step::Lines:
            painter->drawLines(step.lines);
            break;
        case Step::Ellipse:
            painter->drawEllipse(step.target);
            break;
        case Step::Points:
            painter->drawPoints(step.points);
            break;
        case Step::Image:
            painter->drawImage(step.target, step.image, step.source, step.imageFlags);
            break;
        }
    }
}

// True with area set to what differs, empty when both draw alike. False with area empty when the
// recordings differ in step count, kind or state, or in points or images, when a changed drawing
// has a hairline pen, or when the bounds are not finite.
bool PaintRecording::changedArea(const PaintRecording& before, const PaintRecording& after, QRegion* area)
{
    *area = QRegion();
    // Steps are paired by position, so different counts cannot be compared.
    if (before.m_steps.size() != after.m_steps.size())
        return false;
    // All state fields are compared, not only the flagged ones; unflagged fields hold defaults in
    // both.
    const auto sameState = [](const Step& a, const Step& b) {
        return a.dirty == b.dirty && a.transform == b.transform && a.pen == b.pen && a.brush == b.brush
            && a.brushOrigin == b.brushOrigin && a.background == b.background && a.backgroundMode == b.backgroundMode
            && a.clipRegion == b.clipRegion && a.clipPath == b.clipPath && a.clipOperation == b.clipOperation
            && a.clipEnabled == b.clipEnabled && a.hints == b.hints && a.composition == b.composition
            && a.opacity == b.opacity;
    };
    const auto sameDrawing = [](const Step& a, const Step& b) {
        switch (a.kind) {
        case Step::Path:
            return a.path == b.path;
        case Step::Polygon:
        case Step::Points:
            return a.polygonMode == b.polygonMode && a.points == b.points;
        case Step::Rects:
            return a.rects == b.rects;
        case Step::Lines:
            return a.lines == b.lines;
        case Step::Ellipse:
            return a.target == b.target;
        case Step::Image:
            // Equal cache keys mean the same image data, so the pixel comparison runs only when
            // the keys differ.
            return a.target == b.target && a.source == b.source && a.imageFlags == b.imageFlags
                && (a.image.cacheKey() == b.image.cacheKey() || a.image == b.image);
        case Step::State:
            break;
        }
        return false;
    };
    // What a step draws as a path, whether its outline is closed when stroked, and whether the
    // brush fills it.
    const auto outline = [](const Step& step, bool* closed, bool* fillable) {
        QPainterPath path;
        *closed = true;
        *fillable = true;
        switch (step.kind) {
        case Step::Path:
            path = step.path;
            // Only the fill closes open subpaths.
            *closed = false;
            break;
        case Step::Polygon:
            // A polyline is open and unfilled; the other polygon modes close and fill with their
            // mode's fill rule.
            path.addPolygon(step.points);
            *closed = step.polygonMode != QPaintEngine::PolylineMode;
            *fillable = *closed;
            path.setFillRule(step.polygonMode == QPaintEngine::OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
            break;
        case Step::Rects:
            for (const QRectF& rect : step.rects)
                path.addRect(rect);
            path.setFillRule(Qt::WindingFill);
            break;
        case Step::Lines:
            // Each line is a separate open subpath, never filled.
            for (const QLineF& line : step.lines) {
                path.moveTo(line.p1());
                path.lineTo(line.p2());
            }
            *closed = false;
            *fillable = false;
            break;
        case Step::Ellipse:
            path.addEllipse(step.target);
            break;
        // State, point and image steps give an empty path; changedArea returns before outlining
        // points or images.
        default:
            break;
        }
        return path;
    };

    // One differing drawing step, its outlines flattened to polygons in device coordinates by the
    // transform current at that step.
    struct Change
    {
        QList<QPolygonF> before;
        QList<QPolygonF> after;
        Qt::FillRule beforeRule;
        Qt::FillRule afterRule;
        bool closed;
        bool filled;
        double margin;
    };
    std::vector<Change> changes;
    QRectF bounds;
    // The state current at each step, taken from the before recording; the states are equal in
    // both.
    QTransform transform;
    QPen pen;
    QBrush brush;
    for (size_t i = 0; i < before.m_steps.size(); ++i) {
        const Step& a = before.m_steps[i];
        const Step& b = after.m_steps[i];
        // A step of another kind cannot be paired.
        if (a.kind != b.kind)
            return false;
        if (a.kind == Step::State) {
            if (!sameState(a, b))
                return false;
            if (a.dirty & QPaintEngine::DirtyTransform)
                transform = a.transform;
            if (a.dirty & QPaintEngine::DirtyPen)
                pen = a.pen;
            if (a.dirty & QPaintEngine::DirtyBrush)
                brush = a.brush;
            continue;
        }
        if (sameDrawing(a, b))
            continue;
        // Points and images have no outline here, so a difference in them ends the comparison.
        if (a.kind == Step::Points || a.kind == Step::Image)
            return false;
        Change change;
        bool fillable = false;
        const QPainterPath beforePath = outline(a, &change.closed, &fillable);
        // Both steps have the same kind; the closed flag from the after step is the one kept.
        const QPainterPath afterPath = outline(b, &change.closed, &fillable);
        // Filled only when the shape can be filled and the brush at that step is not NoBrush.
        change.filled = fillable && brush.style() != Qt::NoBrush;
        change.before = beforePath.toSubpathPolygons(transform);
        change.after = afterPath.toSubpathPolygons(transform);
        change.beforeRule = beforePath.fillRule();
        change.afterRule = afterPath.fillRule();
        // Smoothing spreads an edge over a pixel or so on each side; curves are flattened to
        // within half a unit.
        change.margin = 2.5;
        if (pen.style() != Qt::NoPen) {
            // A hairline's width is in device pixels, which the recording does not know.
            if (pen.isCosmetic())
                return false;
            // A bound on how far the transform can stretch the pen: the root of the squares of its
            // linear part is at least its largest stretch. Identity gives √2 ≈ 1.414.
            const double stretch = std::sqrt(transform.m11() * transform.m11() + transform.m12() * transform.m12()
                + transform.m21() * transform.m21() + transform.m22() * transform.m22());
            double reach = 1;
            // A miter reaches up to its limit times the whole width past the corner.
            if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
                reach = std::max(reach, 2 * pen.miterLimit());
            if (pen.capStyle() == Qt::SquareCap)
                reach = std::max(reach, std::sqrt(2.0));
            // Example under identity: a pen 4 wide with round join and flat cap adds 2 × 1.414 ≈
            // 2.83, a margin of 5.33; a miter join with limit 2 makes reach 4 and the margin about
            // 13.8.
            change.margin += pen.widthF() / 2 * stretch * reach;
        }
        // The bounds cover both outlines of every change, widened by its margin, and size the tile
        // grid.
        for (const QList<QPolygonF>* polygons : { &change.before, &change.after }) {
            for (const QPolygonF& polygon : *polygons)
                bounds |= polygon.boundingRect().adjusted(-change.margin, -change.margin, change.margin, change.margin);
        }
        changes.push_back(std::move(change));
    }
    // No differing drawing step: the recordings draw alike and area stays empty.
    if (changes.empty())
        return true;
    // Coordinates or a transform that reach infinity or NaN cannot size the tiles.
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.right())
        || !std::isfinite(bounds.bottom()))
        return false;
    ChangedTiles tiles(bounds, ChangedTiles::tileSizeFor(bounds));
    // Each outline's edges are marked with its change's margin, passing whether it is closed or
    // filled; filled changes also mark the difference of the two fills under their own rules.
    for (const Change& change : changes) {
        for (const QList<QPolygonF>* polygons : { &change.before, &change.after }) {
            for (const QPolygonF& polygon : *polygons)
                tiles.markEdges(polygon, change.closed || change.filled, change.margin);
        }
        if (change.filled)
            tiles.markFillDifference(change.before, change.beforeRule, change.after, change.afterRule);
    }
    *area = tiles.region();
    return true;
}
