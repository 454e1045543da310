#pragma once

#include "board/IAbstractPolygonInkElement.h"

#include <QColor>
#include <QLineF>
#include <QPixmap>
#include <QString>

class IInkElement;
class IInkProxy;

// One piece of an ink stroke: the filled capsule around a straight line, which it remembers with
// its width so that the capsule can be rebuilt. While the pencil draws it the segment is free in
// the scene; afterwards it is a child of its ink element, hidden: the element paints it.
class IPolygonInkElement : public IAbstractPolygonInkElement
{
public:
    explicit IPolygonInkElement(QGraphicsItem* parent = nullptr);
    IPolygonInkElement(const QPolygonF& polygon, QGraphicsItem* parent);
    IPolygonInkElement(const QLineF& line, double width);
    // Also starts a stroke list holding only this segment.
    IPolygonInkElement(const QLineF& line, double width, bool translucent, bool polygonFlag);
    ~IPolygonInkElement() override;

    QRectF boundingRect() const override;
    // The bounding rectangle: a hit anywhere in it hits the segment.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;

    // A colour below full alpha makes the segment translucent, painted without an outline.
    void setColor(const QColor& color);
    QColor color() const;
    void setTextureBrush(const QPixmap& texture);
    void setTextureSource(const QString& path, const QString& name);
    QString texturePath() const;
    QString textureName() const;
    IInkElement* owner() const;
    void setOwner(IInkElement* owner);
    IInkProxy* proxy() const;
    // Leaves the stroke list; the last segment to leave deletes it.
    void detachFromProxy();
    void attachToProxy(IInkProxy* proxy);
    QLineF line() const;
    double width() const;
    // Stored only; the polygon stays as it is.
    void setWidth(double width);
    bool isTranslucent() const;
    bool polygonFlag() const;
    void rebuildPolygon(const QPolygonF& polygon);
    // "x1,y1,x2,y2,translucent,polygonFlag,width,#aarrggbb;" in the C locale.
    QString inkText() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // A segment inside an ink element lies in the boards' annotation layers.
    void announceChange() const;
    // Hidden inside an ink element, shown when free.
    void followParent();

    IInkElement* m_owner;
    IInkProxy* m_proxy;
    bool m_translucent;
    bool m_polygonFlag;
    QLineF m_line;
    double m_width;
    QString m_texturePath;
    QString m_textureName;
    QColor m_color;
    // The bounds of the polygon they were taken from; the view asks for them on every paint.
    // Holding that polygon's data keeps its address from being reused by a newer polygon.
    mutable QPolygonF m_boundsOf;
    mutable QRectF m_bounds;
};
