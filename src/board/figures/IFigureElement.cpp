/*
 * Holds the pen, the fill and the gradient state shared by all figures, reads and writes them by
 * property key, and keeps the annotation layer told about every change. Each change ends in
 * announceChange, which sends the current scene bounds to the layer. While the figure is being
 * drawn, it refreshes the figure's FigurePreview instead. Changes that move the bounds go through
 * changeGeometry, so the area left and the area taken are both announced. Subclasses draw by
 * calling preparePainter and then painting their own outline.
 */
#include "board/figures/IFigureElement.h"

#include "board/AnnotationChange.h"
#include "board/FigurePreview.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

// A QColor variant is used as it is. Anything else is read as a colour name, and text QColor
// cannot parse gives an invalid colour.
QColor colorFrom(const QVariant& value)
{
    if (value.canConvert<QColor>())
        return value.value<QColor>();
    return QColor(value.toString());
}

} // namespace

IFigureElement::IFigureElement(QGraphicsItem* parent)
    : IAbstractGraphicsShapeElement(parent)
    , m_fillMode(NoFill)
    , m_gradientDirection(NoDirection)
    , m_figureType(0)
    , m_beingDrawn(false)
{
    // Moves and transforms must reach itemChange, which tells the annotation layer.
    setFlag(ItemSendsGeometryChanges, true);
}

IFigureElement::~IFigureElement()
{
    FigurePreview::forget(this);
    // The scene drops the item later, past any announcement of ours.
    announceChange();
}

// The base item covers no area and draws nothing. Drawing figures such as the ellipse override
// both.
QRectF IFigureElement::boundingRect() const
{
    return QRectF();
}

void IFigureElement::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{
}

int IFigureElement::type() const
{
    return FigureItem;
}

// A target that is not a figure is left untouched.
void IFigureElement::copyItemParameters(IElement* target) const
{
    auto* figure = dynamic_cast<IFigureElement*>(target);
    if (!figure)
        return;
    IAbstractGraphicsShapeElement::copyItemParameters(target);
    // The pen values go through the setters, so the width and style limits apply to the target.
    figure->setPenStyle(static_cast<int>(pen().style()));
    figure->setFillColor(m_fillColor);
    figure->setPenColor(pen().color());
    figure->setPenWidth(pen().widthF());
    // This must come after setFillColor, which forces SolidFill. Here the source's mode, which may
    // be a gradient, takes its place again.
    figure->m_fillMode = m_fillMode;
    figure->m_gradientStartColor = m_gradientStartColor;
    figure->m_gradientEndColor = m_gradientEndColor;
    figure->m_gradientDirection = m_gradientDirection;
    // The gradient fields are copied raw, so one announcement at the end covers them.
    figure->announceChange();
}

void IFigureElement::setPenWidth(double width)
{
    // Runs inside changeGeometry because the width feeds penAdjustedRect, so a wider pen grows the
    // bounds. For example, 0.5 becomes 2, 1.5 stays 1.5, and NaN fails the comparison and becomes
    // 2.
    changeGeometry([&] {
        QPen wider = pen();
        // Not-a-number and infinite widths draw nothing sound: they are treated as too narrow.
        wider.setWidthF(width > 1 && std::isfinite(width) ? width : 2.0);
        setPen(wider);
    });
}

void IFigureElement::setId(const QString& id)
{
    IElement::setId(id);
    // id() reads only this data slot, not the copy kept by IElement.
    setData(DataId, id);
}

QString IFigureElement::id() const
{
    return data(DataId).toString();
}

void IFigureElement::setZOrder(double z)
{
    // The slot keeps the requested value for zOrder(). Setting the z value reorders the stacking
    // and reaches itemChange as ItemZValueHasChanged.
    setData(DataZOrder, z);
    setZValue(z);
}

double IFigureElement::zOrder() const
{
    return data(DataZOrder).toDouble();
}

void IFigureElement::setLocked(bool locked)
{
    setData(DataLocked, locked);
}

bool IFigureElement::isLocked() const
{
    return data(DataLocked).toBool();
}

void IFigureElement::setProperty(int key, const QVariant& value)
{
    switch (key) {
    case KeyId:
        setId(value.toString());
        break;
    case KeyPenColor:
        // Colours may come as QColor values or as names; see colorFrom.
        setPenColor(colorFrom(value));
        break;
    case KeyFillColor:
        setFillColor(colorFrom(value));
        break;
    case KeyPenWidth:
        setPenWidth(value.toDouble());
        break;
    case KeyPenStyle:
        setPenStyle(value.toInt());
        break;
    case KeyLocked:
        setLocked(value.toBool());
        break;
    case KeyZOrder:
        setZOrder(value.toDouble());
        setZValue(value.toDouble());
        break;
    case KeyMatrix:
        // The text holds the scene matrix, translation included.
        setTransform(stringToMatrix(value.toString()), false);
        // The position is zeroed so the translation in the matrix is not added to an old offset.
        setPos(0, 0);
        break;
    case KeyPosX:
        // Only one coordinate changes; the other keeps its present value.
        setPos(value.toReal(), pos().y());
        break;
    case KeyPosY:
        setPos(pos().x(), value.toReal());
        break;
    case KeyUserInt:
    case KeyUserData:
        IElement::setProperty(key, value);
        break;
    // Unknown keys are ignored.
    default:
        break;
    }
}

QVariant IFigureElement::property(int key)
{
    switch (key) {
    case KeyItemType:
        return QVariant(type());
    case KeyId:
        return QVariant(id());
    case KeyFigureType:
        return QVariant(0);
    case KeyPenColor:
        // The colour is given by name, with its alpha returned under a separate key.
        return QVariant(pen().color().name());
    case KeyPenAlpha:
        return QVariant(pen().color().alphaF());
    case KeyFillColor:
        return QVariant(m_fillColor.name());
    case KeyFillAlpha:
        return QVariant(m_fillColor.alphaF());
    case KeyPenWidth:
        return QVariant(pen().widthF());
    case KeyPenStyle:
        return QVariant(static_cast<int>(pen().style()));
    case KeyLocked:
        return QVariant(isLocked());
    case KeyZOrder:
        return QVariant(zOrder());
    case KeyMatrix:
        // The scene transform includes the position, which matches how KeyMatrix is read back in
        // setProperty.
        return QVariant(matrixToString(sceneTransform()));
    case KeyPosX:
        return QVariant(double(pos().x()));
    case KeyPosY:
        return QVariant(double(pos().y()));
    case KeyResourceFile:
    case KeyResourceName:
    case KeyUserInt:
    case KeyUserData:
        return IElement::property(key);
    default:
        return QVariant();
    }
}

// Colour does not change the bounds, so one announcement is enough and changeGeometry is not
// needed.
void IFigureElement::setPenColor(const QColor& color)
{
    QPen coloured = pen();
    coloured.setColor(color);
    setPen(coloured);
    announceChange();
}

void IFigureElement::setFillColor(const QColor& color)
{
    // The mode switches to SolidFill, so a gradient set earlier stops being painted although its
    // colours are kept. Only the brush colour changes; the brush keeps its style.
    m_fillColor = isSolidFigure(m_figureType) ? QColor(255, 255, 255, 0) : color;
    m_fillMode = SolidFill;
    QBrush fill = brush();
    fill.setColor(m_fillColor);
    setBrush(fill);
    announceChange();
}

QColor IFigureElement::fillColor() const
{
    return m_fillColor;
}

// The brush is left as it is. preparePainter builds the gradient from the current bounds each time
// the figure is painted.
void IFigureElement::setGradient(const QColor& start, const QColor& end, int direction)
{
    m_gradientStartColor = start;
    m_gradientEndColor = end;
    m_fillMode = LinearGradientFill;
    m_gradientDirection = direction;
    announceChange();
}

int IFigureElement::fillMode() const
{
    return m_fillMode;
}

int IFigureElement::gradientDirection() const
{
    return m_gradientDirection;
}

QColor IFigureElement::gradientStartColor() const
{
    return m_gradientStartColor;
}

QColor IFigureElement::gradientEndColor() const
{
    return m_gradientEndColor;
}

void IFigureElement::setPenStyle(int style)
{
    // Only the four dash kinds pass through. For example, 0 (NoPen) or 6 (CustomDashLine) becomes
    // solid, so this call can never hide the pen.
    Qt::PenStyle chosen = Qt::SolidLine;
    switch (style) {
    case Qt::DashLine:
    case Qt::DotLine:
    case Qt::DashDotLine:
    case Qt::DashDotDotLine:
        chosen = static_cast<Qt::PenStyle>(style);
        break;
    default:
        break;
    }
    QPen styled = pen();
    styled.setStyle(chosen);
    setPen(styled);
    announceChange();
}

// The same alpha goes to the pen colour and the brush colour.
void IFigureElement::setAlpha(double alpha)
{
    QPen faded = pen();
    QColor penColor = faded.color();
    penColor.setAlphaF(alpha);
    faded.setColor(penColor);
    setPen(faded);
    QBrush fill = brush();
    QColor fillColor = fill.color();
    fillColor.setAlphaF(alpha);
    fill.setColor(fillColor);
    setBrush(fill);
    announceChange();
}

void IFigureElement::applyDefaultStyle()
{
    QBrush fill = brush();
    fill.setColor(Qt::transparent);
    setBrush(fill);
    // The pen is set inside changeGeometry because its width of 2 can change the bounds. The brush
    // colour only needs a repaint.
    changeGeometry([&] { setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); });
}

int IFigureElement::figureType() const
{
    return m_figureType;
}

// The seven three-dimensional kinds, Cube through Ball.
bool IFigureElement::isSolidFigure(int type)
{
    switch (type) {
    case Cube:
    case Cone:
    case Cylinder:
    case Dihedral:
    case Hemisphere:
    case TriangularPyramid:
    case Ball:
        return true;
    default:
        return false;
    }
}

QRectF IFigureElement::penAdjustedRect(const QRectF& rect) const
{
    // For example, a pen 2 wide grows each side by 1, and a pen 5 wide grows each side by 2.
    const int half = pen().width() / 2;
    return rect.adjusted(-half, -half, half, half);
}

void IFigureElement::preparePainter(QPainter* painter) const
{
    // With NoFill, or with a gradient direction that is not known, the painter's brush is left as
    // the caller set it.
    if (m_fillMode == SolidFill) {
        // No fill colour given yet (an invalid one) fills nothing, as a transparent one.
        const bool filled = m_fillColor.isValid() && m_fillColor.alpha() != 0;
        painter->setBrush(filled ? QBrush(m_fillColor, Qt::SolidPattern) : QBrush(Qt::NoBrush));
    } else if (m_fillMode == LinearGradientFill) {
        // The gradient is built from the current bounds at each paint, so it stretches with the
        // figure. For bounds (0,0,100,40), LeftToRight runs from (0,20) to (100,20).
        const QRectF r = boundingRect();
        const double x = r.x();
        const double y = r.y();
        const double w = r.width();
        const double h = r.height();
        QLinearGradient gradient;
        bool known = true;
        switch (m_gradientDirection) {
        case LeftToRight:
            // The horizontal and vertical end points are cut to whole numbers; the diagonal ones
            // are not.
            gradient = QLinearGradient(int(x), int(y + h * 0.5), int(x + w), int(y + h * 0.5));
            break;
        case TopToBottom:
            gradient = QLinearGradient(int(x + w * 0.5), int(y), int(x + w * 0.5), int(y + h));
            break;
        case TopRightToBottomLeft:
            gradient = QLinearGradient(x + w, y, x, y + h);
            break;
        case TopLeftToBottomRight:
            gradient = QLinearGradient(x, y, x + w, y + h);
            break;
        default:
            known = false;
            break;
        }
        if (known) {
            gradient.setColorAt(0.0, m_gradientStartColor);
            gradient.setColorAt(1.0, m_gradientEndColor);
            painter->setBrush(QBrush(gradient));
        }
    }
    painter->setPen(pen());
}

void IFigureElement::setBeingDrawn(bool drawing)
{
    // Nothing happens when the state is unchanged, so no announcement is repeated.
    if (drawing == m_beingDrawn)
        return;
    // The layer drops or takes the figure.
    if (!drawing)
        FigurePreview::forget(this);
    m_beingDrawn = drawing;
    // Called directly rather than through announceArea, which sends only to the preview while
    // drawing. This way the layer hears of the switch in both directions.
    announceAnnotationChange(this, sceneBoundingRect());
    update();
}

bool IFigureElement::isBeingDrawn() const
{
    return m_beingDrawn;
}

QVariant IFigureElement::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The preview forgets the figure before it leaves or changes scene.
    if (change == ItemSceneChange)
        FigurePreview::forget(this);
    switch (change) {
    // Before: the area it leaves. After: the area it takes.
    case ItemSceneChange:
    case ItemPositionChange:
    case ItemTransformChange:
    case ItemSceneHasChanged:
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemVisibleHasChanged:
    case ItemOpacityHasChanged:
    case ItemZValueHasChanged:
        announceChange();
        break;
    default:
        break;
    }
    // The value is passed on unchanged; the figure only watches these changes and never alters
    // them.
    return QGraphicsItem::itemChange(change, QVariant(value));
}

void IFigureElement::announceChange() const
{
    announceArea(sceneBoundingRect());
}

void IFigureElement::announceArea(const QRectF& sceneRect) const
{
    // While dragged out the figure lies outside the layer: the layer has nothing to redraw, the
    // view repaints it, through its preview where it has one.
    if (m_beingDrawn)
        FigurePreview::refresh(this);
    else
        announceAnnotationChange(this, sceneRect);
}

QPainterPath IFigureElement::boundsShape() const
{
    QPainterPath shape;
    shape.addRect(boundingRect());
    return shape;
}
