#pragma once

#include "board/IAbstractGraphicsShapeElement.h"

#include <QColor>
#include <QPainterPath>

// Base of the figures the figure tool draws: pen, solid or two-colour gradient fill, the figure
// type number, and id, z order and lock kept in data slots 0, 1 and 3. Every change of shape,
// place or look is announced to the board's annotation layer.
class IFigureElement : public IAbstractGraphicsShapeElement
{
public:
    enum FigureType : int {
        Line = 1,
        DashLine = 2,
        DotLine = 3,
        DashDotDotLine = 4,
        EndArrowLine = 5,
        EndDotLine = 6,
        DoubleArrowLine = 7,
        DoubleDotLine = 8,
        StartArrowLine = 9,
        StartDotLine = 10,
        Circle = 13,
        Ellipse = 14,
        Rectangle = 15,
        NoFigure = 16,
        Parallelogram = 17,
        IsoscelesTriangle = 18,
        Triangle = 19,
        Pentagon = 20,
        Hexagon = 21,
        Octagon = 22,
        Star = 23,
        Cube = 24,
        Cone = 25,
        Cylinder = 26,
        Dihedral = 28,
        Hemisphere = 29,
        TriangularPyramid = 30,
        Ball = 31,
        WaveLine = 32,
    };

    enum FillMode : int {
        NoFill = 0,
        SolidFill = 1,
        LinearGradientFill = 2,
    };

    enum GradientDirection : int {
        NoDirection = 0,
        LeftToRight = 9,
        TopToBottom = 10,
        TopRightToBottomLeft = 12,
        TopLeftToBottomRight = 13,
    };

    enum ItemDataSlot : int {
        DataId = 0,
        DataZOrder = 1,
        DataLocked = 3,
    };

    explicit IFigureElement(QGraphicsItem* parent = nullptr);
    ~IFigureElement() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    void copyItemParameters(IElement* target) const override;
    // Widths up to 1, and widths that are no finite number, become 2.
    virtual void setPenWidth(double width);

    void setId(const QString& id) override;
    QString id() const override;
    void setZOrder(double z) override;
    double zOrder() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    void setProperty(int key, const QVariant& value) override;
    QVariant property(int key) override;

    void setPenColor(const QColor& color);
    // Solid figures always keep a transparent fill.
    void setFillColor(const QColor& color);
    QColor fillColor() const;
    void setGradient(const QColor& start, const QColor& end, int direction);
    int fillMode() const;
    int gradientDirection() const;
    QColor gradientStartColor() const;
    QColor gradientEndColor() const;
    // 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot; anything else solid.
    void setPenStyle(int style);
    // Alpha 0.0 to 1.0 of the pen and the brush colour.
    void setAlpha(double alpha);
    void applyDefaultStyle();
    int figureType() const;
    static bool isSolidFigure(int type);

    // The rectangle grown by half the pen's integer width.
    QRectF penAdjustedRect(const QRectF& rect) const;
    // Brush from the fill, pen from the item.
    void preparePainter(QPainter* painter) const;

    // A figure still being dragged out is drawn by the view itself (through a FigurePreview where
    // the tool shows one), outside the board's annotation layer. Finishing hands the painting
    // back from any preview.
    void setBeingDrawn(bool drawing);
    bool isBeingDrawn() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // The area the figure covers now, for the annotation layer.
    void announceChange() const;
    void announceArea(const QRectF& sceneRect) const;
    // Runs the change of bounds between announcements of the old and the new area.
    template<typename Change> void changeGeometry(Change change)
    {
        prepareGeometryChange();
        announceChange();
        change();
        announceChange();
    }
    // A path holding the bounding rectangle.
    QPainterPath boundsShape() const;

    QPainterPath m_path;
    QColor m_fillColor;
    QColor m_gradientStartColor;
    QColor m_gradientEndColor;
    int m_fillMode;
    int m_gradientDirection;
    int m_figureType;

private:
    bool m_beingDrawn;
};
