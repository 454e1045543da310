#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>

#include <vector>

// A grid of square tiles over an area that marks where two drawings of outlines may differ: near
// the edges of either, and where a point lies inside one fill but not the other.
class ChangedTiles
{
public:
    ChangedTiles(const QRectF& area, int tileSize);

    // Tiles a few hundred across at most, and no smaller than 32 units.
    static int tileSizeFor(const QRectF& area);

    // Marks the tiles within `margin` of the polygon's edges, the edge from its last point back
    // to its first too when `closed`.
    void markEdges(const QPolygonF& polygon, bool closed, double margin);
    // Marks the tiles whose centres lie inside exactly one of the two fills, each polygon closed.
    // Exact for tiles that no edge of either crosses, so the edges are marked first.
    void markFillDifference(
        const QList<QPolygonF>& before, Qt::FillRule beforeRule, const QList<QPolygonF>& after, Qt::FillRule afterRule);
    QRegion region() const;

private:
    void markRange(int row, int firstColumn, int lastColumn);

    double m_left;
    double m_top;
    int m_tile;
    int m_columns;
    int m_rows;
    std::vector<char> m_marks;
};
