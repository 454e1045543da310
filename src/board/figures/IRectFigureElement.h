#pragma once

#include "board/figures/IFigureElement.h"

// A figure drawn inside the rectangle spanned by the press point and the pointer. The item sits
// at the rectangle's top-left corner; width and height stay signed until the tool normalises
// them.
class IRectFigureElement : public IFigureElement
{
public:
    explicit IRectFigureElement(QGraphicsItem* parent = nullptr);
    ~IRectFigureElement() override;

    // Of the truncated signed size, as most of these figures take it.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Nothing without width and height, else paintFigure with the painter prepared.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Only onto a figure of the same class: its geometry, then the common parameters.
    void copyItemParameters(IElement* target) const override;

    virtual void setGeometry(const QRectF& rect);
    virtual QRectF geometry() const;

protected:
    virtual void paintFigure(QPainter* painter);
    // (min(w, 0), min(h, 0), |w|, |h|) of the signed size, with or without truncating it.
    QRectF normalizedBounds() const;
    QRectF truncatedBounds() const;
    // Copies onto a new figure of this class made by the caller.
    IElement* cloneInto(IRectFigureElement* copy) const;

    QRectF m_geometryRect;
};
