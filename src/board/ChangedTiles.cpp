/*
 * Keeps one mark per square tile over an area, sets marks from polygon edges and from fill
 * differences, and turns the marks into a region. markEdges marks every tile within a margin of
 * each edge, cutting long edges into tile-long pieces so slanted ones mark a band.
 * markFillDifference casts one horizontal line through each row's tile centres, sweeps the
 * crossings of both polygon sets in x order and marks the spans where exactly one fill covers the
 * line. region merges each row's runs of marked tiles into rectangles.
 */
#include "board/ChangedTiles.h"

#include <algorithm>
#include <cmath>

namespace {

// One edge crossing a scan line: its x, +1 for an edge going down and -1 for one going up, and
// which of the two drawings it belongs to.
struct Crossing
{
    double x;
    int direction;
    bool after;
};

void addCrossings(const QList<QPolygonF>& polygons, double y, bool after, std::vector<Crossing>* crossings)
{
    for (const QPolygonF& polygon : polygons) {
        const int count = polygon.size();
        for (int i = 0; i < count; ++i) {
            const QPointF& a = polygon.at(i);
            const QPointF& b = polygon.at((i + 1) % count);
            // Half-open in y, so that a vertex on the line counts once.
            const bool down = a.y() <= y && b.y() > y;
            const bool up = b.y() <= y && a.y() > y;
            if (!down && !up)
                continue;
            // The half-open test ensures b.y differs from a.y, so the interpolation never divides
            // by zero.
            const double x = a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            crossings->push_back({ x, down ? 1 : -1, after });
        }
    }
}

bool inside(int winding, Qt::FillRule rule)
{
    // Odd-even takes the low bit, so a winding of -1 counts as inside just as 1 does.
    return rule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
}

} // namespace

// The grid starts at the area's floored corner and covers its far edges: x from 10.5 to 100.5 with
// tiles of 32 gives left 10 and ceil(90.5 / 32) = 3 columns; an empty or inverted area gives no
// tiles.
ChangedTiles::ChangedTiles(const QRectF& area, int tileSize)
    : m_left(std::floor(area.left()))
    , m_top(std::floor(area.top()))
    , m_tile(std::max(1, tileSize))
    , m_columns(std::max(0, int(std::ceil((area.right() - m_left) / m_tile))))
    , m_rows(std::max(0, int(std::ceil((area.bottom() - m_top) / m_tile))))
    , m_marks(size_t(m_columns) * size_t(m_rows), 0)
{
}

int ChangedTiles::tileSizeFor(const QRectF& area)
{
    const double longest = std::max(area.width(), area.height());
    // A 4000-unit area gives ceil(4000 / 256) = 16, raised to 32; a 20000-unit one gives 79.
    return std::max(32, int(std::ceil(longest / 256)));
}

void ChangedTiles::markRange(int row, int firstColumn, int lastColumn)
{
    // Rows outside the grid are ignored and columns clipped, so callers may pass ranges past the
    // edges.
    if (row < 0 || row >= m_rows)
        return;
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, m_columns - 1);
    for (int column = firstColumn; column <= lastColumn; ++column)
        m_marks[size_t(row) * size_t(m_columns) + size_t(column)] = 1;
}

void ChangedTiles::markEdges(const QPolygonF& polygon, bool closed, double margin)
{
    const int count = polygon.size();
    if (count == 0)
        return;
    // An open polyline has one edge fewer; a single point makes one zero-length edge to itself, so
    // it still marks its margin.
    const int edges = closed || count == 1 ? count : count - 1;
    for (int i = 0; i < edges; ++i) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at((i + 1) % count);
        // Long edges in pieces of a tile, so that a slanted one marks a band rather than its box.
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // A 100-unit edge with tiles of 32 becomes ceil(3.125) = 4 pieces, each boxed with the
        // margin.
        const int pieces = std::max(1, int(std::ceil(length / m_tile)));
        for (int piece = 0; piece < pieces; ++piece) {
            const QPointF p = a + (b - a) * (double(piece) / pieces);
            const QPointF q = a + (b - a) * (double(piece + 1) / pieces);
            const double left = std::min(p.x(), q.x()) - margin - m_left;
            const double right = std::max(p.x(), q.x()) + margin - m_left;
            const double top = std::min(p.y(), q.y()) - margin - m_top;
            const double bottom = std::max(p.y(), q.y()) + margin - m_top;
            // Infinite or NaN coordinates would make the int conversions below undefined, so such
            // pieces are skipped.
            if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
                continue;
            // Rows are clamped here; columns are clipped in markRange.
            const int firstRow = int(std::floor(top / m_tile));
            const int lastRow = std::min(int(std::floor(bottom / m_tile)), m_rows - 1);
            for (int row = std::max(firstRow, 0); row <= lastRow; ++row)
                markRange(row, int(std::floor(left / m_tile)), int(std::floor(right / m_tile)));
        }
    }
}

void ChangedTiles::markFillDifference(
    const QList<QPolygonF>& before, Qt::FillRule beforeRule, const QList<QPolygonF>& after, Qt::FillRule afterRule)
{
    std::vector<Crossing> crossings;
    for (int row = 0; row < m_rows; ++row) {
        // The scan line runs through the centres of this row's tiles.
        const double y = m_top + (row + 0.5) * m_tile;
        crossings.clear();
        addCrossings(before, y, false, &crossings);
        addCrossings(after, y, true, &crossings);
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int windingBefore = 0;
        int windingAfter = 0;
        // Spans run between neighbouring crossings, so the last crossing only closes one; each
        // crossing updates the winding of its own drawing before the span after it is tested.
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            (crossings[i].after ? windingAfter : windingBefore) += crossings[i].direction;
            if (inside(windingBefore, beforeRule) == inside(windingAfter, afterRule))
                continue;
            // The tiles whose centres lie in [x, next x).
            const double from = (crossings[i].x - m_left) / m_tile - 0.5;
            const double to = (crossings[i + 1].x - m_left) / m_tile - 0.5;
            markRange(row, int(std::ceil(from)), int(std::ceil(to)) - 1);
        }
    }
}

QRegion ChangedTiles::region() const
{
    QRegion region;
    for (int row = 0; row < m_rows; ++row) {
        const char* marks = m_marks.data() + size_t(row) * size_t(m_columns);
        int column = 0;
        while (column < m_columns) {
            if (!marks[column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < m_columns && marks[column])
                ++column;
            // Each run of marked columns becomes one rectangle placed from the floored origin.
            region += QRect(int(m_left) + first * m_tile, int(m_top) + row * m_tile, (column - first) * m_tile, m_tile);
        }
    }
    return region;
}
