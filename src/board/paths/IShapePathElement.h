#pragma once

#include "board/paths/IPathElement.h"

#include <QRectF>

// A closed figure of the figure tool spanned by a start and an end corner: outlined in the
// element's colour and filled with its fill colour at its alpha. The corners keep the direction
// of the drag, so the rectangle between them may have a negative width or height.
class IShapePathElement : public IPathElement
{
public:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Only onto an element of the same class.
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;
    void mapGeometry(const QTransform& transform) override;

    virtual void setStartPoint(const QPointF& point);
    virtual QPointF startPoint() const;
    // Stores the end and rebuilds the figure from the start to it.
    virtual void setEndPoint(const QPointF& point);
    virtual QPointF endPoint() const;
    // Rebuilds the figure from the rectangle's top-left to its far corner.
    virtual void setRect(const QRectF& rect);
    // Path and visible region from the corners; the corners stored may be corrected.
    virtual void buildPath(const QPointF& start, const QPointF& end) = 0;
    // From the start to the end corner, not normalised.
    virtual QRectF rect() const;
    // While the figure is being drawn its region is only built when asked for or finished: nothing
    // clips a figure being dragged out, and the elliptic region of a large one costs every move.
    QRegion region() override;
    void finishRegion();
    bool addErasedRegion(const QRegion& region) override;

protected:
    IShapePathElement(int pathType, QGraphicsItem* parent);
    // An element of the same class, not yet built.
    virtual IShapePathElement* createEmpty() const = 0;
    // Stores the corners, then the outline and a visible region of the given kind around the
    // rectangle between them.
    void setShape(const QPointF& start, const QPointF& end, const QPainterPath& outline, QRegion::RegionType kind);

private:
    QRegion builtRegion() const;

    QPointF m_startPoint;
    QPointF m_endPoint;
    QRegion::RegionType m_regionKind;
    bool m_regionPending;
};
