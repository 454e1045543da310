#pragma once

#include "board/IAbstractPathElement.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRegion>
#include <QTransform>
#include <QVector>

// A board path: one painter path in scene coordinates, painted in one colour and clipped to its
// visible region minus everything erased from it. Erasing never cuts the geometry; it only grows
// the erased region. The setters store without repainting; changes that alter the look are
// announced to the boards that show the element, so their annotation layer is redrawn.
class IPathElement : public IAbstractPathElement
{
public:
    enum PathType : int {
        PencilPath = 0,
        TextPath = 1,
        LinePath = 2,
        CirclePath = 3,
        EllipsePath = 4,
        RectanglePath = 5,
        IsoscelesTrianglePath = 6,
    };

    explicit IPathElement(QGraphicsItem* parent = nullptr);
    IPathElement(const QPainterPath& path, QGraphicsItem* parent);
    ~IPathElement() override;

    // The path's bounds grown by the whole pen width on every side.
    QRectF boundingRect() const override;
    // The path's bounding box, not grown: point hits see the element as that box.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    void copyItemParameters(IElement* target) const override;
    virtual int pathType() const;
    virtual void setPathType(int type);
    // The pen and brush of the last paint.
    virtual void setPen(const QPen& pen);
    virtual QPen pen() const;
    virtual void setBrush(const QBrush& brush);
    virtual QBrush brush() const;
    virtual void setColor(const QColor& color);
    virtual QColor color() const;
    virtual void setFillColor(const QColor& color);
    virtual QColor fillColor() const;
    virtual void setWidth(const int& width);
    virtual int width() const;
    virtual void setAlpha(const int& alpha);
    virtual int alpha() const;
    virtual void appendPoint(const QPointF& point);
    virtual void setPoints(const QVector<QPointF>& points);
    virtual QVector<QPointF> points() const;
    // Grows the erased region; true when the stored visible region now lies wholly inside it
    // (at once while no visible region is stored). Removing the element is the caller's job.
    virtual bool addErasedRegion(const QRegion& region);
    virtual void setErasedRegion(const QRegion& region);
    virtual QRegion erasedRegion() const;
    virtual void setRegion(const QRegion& region);
    // The visible region. While none is set, the rounded bounding rectangle, which is stored
    // for good when asked on the GUI thread.
    virtual QRegion region();
    // Only the resource and user keys are answered.
    void setProperty(int key, const QVariant& value) override;
    QVariant property(int key) override;
    IElement* clone() override;

    // Replaces the geometry and announces the change.
    void setPath(const QPainterPath& path);
    // Moves the geometry, points and regions through the transform; the stroke width follows
    // its scale, so the element looks as it did when drawn with that transform.
    virtual void mapGeometry(const QTransform& transform);
    // While a tool drags the element out, the view draws it itself (through a FigurePreview
    // where the tool shows one) and the boards' annotation layers leave it out, so a change
    // redraws no strokes beneath it. Finishing hands the painting back from any preview.
    void setBeingDrawn(bool drawing);
    bool isBeingDrawn() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Tells the boards showing the element that its look changed within the scene rectangle.
    void announceChange(const QRectF& sceneRect) const;
    void announceChange() const;

private:
    QRegion boundsRegion() const;

    QPen m_pen;
    QBrush m_brush;
    int m_alpha;
    QColor m_color;
    QColor m_fillColor;
    int m_width;
    int m_pathType;
    QRegion m_region;
    QRegion m_erasedRegion;
    QVector<QPointF> m_points;
    bool m_beingDrawn;
};
