#pragma once

#include "board/figures/IFigureElement.h"

#include <QList>

// A regular polygon inscribed in the square with one corner at the press point, on the
// pointer's side, of side the smaller of the two drag distances. Its points are item
// coordinates; the item stays at (0, 0).
class IVerticsPolygonFigureElement : public IFigureElement
{
public:
    explicit IVerticsPolygonFigureElement(int vertexCount, QGraphicsItem* parent = nullptr);
    ~IVerticsPolygonFigureElement() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The common parameters, then the press and the end point.
    void copyItemParameters(IElement* target) const override;
    virtual void addVertex(const QPointF& point);
    IElement* clone() override;

    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    QPointF startPoint() const;
    QPointF pressPoint() const;
    QPointF endPoint() const;
    QPointF center() const;
    double radius() const;
    int vertexCount() const;
    QPainterPath vertexPath() const;
    QPointF circumcircleTopLeft() const;
    int setFigureTypeForVertexCount(int count);

private:
    int m_vertexCount;
    QList<QPointF> m_unitVertices;
    QPointF m_startPoint;
    QPointF m_center;
    double m_radius;
    QPainterPath m_vertexPath;
    QPointF m_pressPoint;
    QPointF m_endPoint;
};
