/*
 * Draws a cone outline through the shared solid-drawing helper within the truncated bounds, then,
 * only while axes are enabled, a dash-dot base line and a vertical axis above it.
 */
#include "board/figures/IConeFigureElement.h"

#include "board/figures/SolidDrawing.h"

#include <QPainter>

IConeFigureElement::IConeFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
    , m_axesVisible(false)
{
    m_figureType = Cone;
}

IConeFigureElement::~IConeFigureElement() = default;

void IConeFigureElement::paintFigure(QPainter* painter)
{
    const QRectF r = truncatedBounds();
    drawConeOutline(painter, r);
    if (!m_axesVisible)
        return;
    QPen axes = painter->pen();
    axes.setStyle(Qt::DashDotLine);
    axes.setWidth(1);
    painter->setPen(axes);
    const int l = int(r.x());
    const int t = int(r.y());
    const int w = int(r.width());
    // The base line sits five sixths of the way down; for bounds (0, 0, 60, 120) it runs from (0,
    // 100) to (60, 100) and the axis from (30, 0) down to (30, 100).
    const int g = (int(r.height()) * 5) / 6 + t;
    painter->drawLine(QPointF(l, g), QPointF(l + w, g));
    painter->drawLine(QPointF(l + w / 2, t), QPointF(l + w / 2, g));
}

IElement* IConeFigureElement::clone()
{
    return cloneInto(new IConeFigureElement());
}

void IConeFigureElement::setAxesVisible(bool visible)
{
    changeGeometry([&] { m_axesVisible = visible; });
}

bool IConeFigureElement::areAxesVisible() const
{
    return m_axesVisible;
}
