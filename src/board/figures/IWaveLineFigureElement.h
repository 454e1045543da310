#pragma once

#include "board/figures/IFigureElement.h"

// A wavy line of cubic curves along the line from the start to the end point. The element
// frame offers only its rotation handle.
class IWaveLineFigureElement : public IFigureElement
{
public:
    explicit IWaveLineFigureElement(QGraphicsItem* parent = nullptr);
    ~IWaveLineFigureElement() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void copyItemParameters(IElement* target) const override;
    // Also the wave width, kept as given.
    void setPenWidth(double width) override;
    bool isTopHandleEnabled() override;
    bool isBottomHandleEnabled() override;
    bool isTopLeftHandleEnabled() override;
    bool isTopRightHandleEnabled() override;
    bool isBottomRightHandleEnabled() override;
    bool isBottomLeftHandleEnabled() override;
    IElement* clone() override;

    // Stores the start only; the wave follows with the next end point.
    void setStartPoint(const QPointF& point);
    void setLine(const QPointF& start, const QPointF& end);
    void setEndPoint(const QPointF& point);
    QPointF startPoint() const;
    QPointF endPoint() const;
    void setWaveWidth(double width);
    double waveWidth() const;
    double waveHalfPeriod() const;
    double waveSpacing() const;
    double waveBulge() const;
    QPainterPath path() const;

private:
    void buildWavePath();

    QPointF m_startPoint;
    QPointF m_endPoint;
    double m_waveWidth;
    QRectF m_pathBounds;
};
