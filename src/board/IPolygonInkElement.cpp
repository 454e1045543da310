/*
 * Holds one piece of ink: a polygon, usually a capsule around a line of a given width, filled with
 * a colour or a texture. A segment can link to an owning IInkElement, which it tells through
 * forgetSegment when it is destroyed, and to an IInkProxy that it shares with the other segments
 * of its stroke; the last segment to leave a proxy deletes it. A segment whose parent is an ink
 * element hides itself, so that element paints it and announceChange repaints through the parent.
 * inkText writes the line, the flags, the width and the colour as one record.
 */
#include "board/IPolygonInkElement.h"

#include "board/AnnotationChange.h"
#include "board/DrawingUtilities.h"
#include "board/IInkElement.h"
#include "board/IInkProxy.h"

#include <QPainter>

IPolygonInkElement::IPolygonInkElement(QGraphicsItem* parent)
    : IAbstractPolygonInkElement(parent)
    , m_owner(nullptr)
    , m_proxy(nullptr)
    , m_translucent(false)
    , m_polygonFlag(false)
    , m_width(0)
{
    // The parent was set before this class existed: its change did not reach itemChange.
    followParent();
}

IPolygonInkElement::IPolygonInkElement(const QPolygonF& polygon, QGraphicsItem* parent)
    : IAbstractPolygonInkElement(polygon, parent)
    , m_owner(nullptr)
    , m_proxy(nullptr)
    , m_translucent(false)
    , m_polygonFlag(false)
    , m_width(0)
{
    followParent();
}

// Unlike the four-argument form, this one attaches no proxy.
IPolygonInkElement::IPolygonInkElement(const QLineF& line, double width)
    : IAbstractPolygonInkElement(capsulePolygon(line, width))
    , m_owner(nullptr)
    , m_proxy(nullptr)
    , m_translucent(false)
    , m_polygonFlag(false)
    , m_line(line)
    , m_width(width)
{
}

IPolygonInkElement::IPolygonInkElement(const QLineF& line, double width, bool translucent, bool polygonFlag)
    : IAbstractPolygonInkElement(capsulePolygon(line, width))
    , m_owner(nullptr)
    , m_proxy(nullptr)
    , m_translucent(translucent)
    , m_polygonFlag(polygonFlag)
    , m_line(line)
    , m_width(width)
{
    // A segment made this way starts in a proxy of its own.
    attachToProxy(new IInkProxy);
}

IPolygonInkElement::~IPolygonInkElement()
{
    // Tells the owner, so it keeps no pointer to a destroyed segment.
    if (m_owner)
        m_owner->forgetSegment(this);
    detachFromProxy();
}

QRectF IPolygonInkElement::boundingRect() const
{
    const QPolygonF shown = polygon();
    // The cache is keyed on the polygon's shared data pointer and size, not its points; a polygon
    // set anew has different data, so the bounds are computed again.
    if (shown.constData() != m_boundsOf.constData() || shown.size() != m_boundsOf.size()) {
        m_bounds = shown.boundingRect();
        m_boundsOf = shown;
    }
    return m_bounds;
}

QPainterPath IPolygonInkElement::shape() const
{
    QPainterPath path;
    // Hit tests match anywhere in the bounding rectangle, not only inside the capsule.
    path.addRect(boundingRect());
    return path;
}

void IPolygonInkElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (m_translucent && scene())
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_texturePath.isEmpty() && brush().texture().isNull()) {
        // Only a picture that loads replaces the brush: setting it asks for another paint.
        const QPixmap texture(m_texturePath);
        // A path that fails to load leaves the current brush, and the load is tried again on the
        // next paint.
        if (!texture.isNull())
            setBrush(QBrush(texture));
    }
    IAbstractPolygonInkElement::paint(painter, option, widget);
}

int IPolygonInkElement::type() const
{
    return PolygonInkItem;
}

void IPolygonInkElement::copyItemParameters(IElement* target) const
{
    auto* segment = dynamic_cast<IPolygonInkElement*>(target);
    if (!segment)
        return;
    segment->setPen(pen());
    segment->m_translucent = m_translucent;
    segment->m_color = m_color;
    segment->m_polygonFlag = m_polygonFlag;
    segment->m_line = m_line;
    segment->m_width = m_width;
    // The copy gets a new proxy, so it does not join the source's stroke.
    segment->attachToProxy(new IInkProxy);
    // The transform is copied but the position is not; callers place the copy themselves.
    segment->setTransform(transform());
    segment->setData(IElementImpl::DataZOrder, data(IElementImpl::DataZOrder));
    segment->m_texturePath = m_texturePath;
    segment->m_textureName = m_textureName;
    if (!m_texturePath.isEmpty())
        segment->setBrush(QBrush(QPixmap(m_texturePath)));
    else
        segment->setBrush(QBrush(m_color));
    segment->announceChange();
}

IElement* IPolygonInkElement::clone()
{
    auto* copy = new IPolygonInkElement(polygon(), nullptr);
    copyItemParameters(copy);
    return copy;
}

void IPolygonInkElement::setColor(const QColor& color)
{
    m_color = color;
    setBrush(QBrush(color));
    // Fully opaque colours get no pen, and translucent ones a transparent pen.
    if (color.alphaF() >= 1.0) {
        m_translucent = false;
        setPen(Qt::NoPen);
    } else {
        m_translucent = true;
        setPen(QPen(QColor(Qt::transparent)));
    }
    announceChange();
}

QColor IPolygonInkElement::color() const
{
    return m_color;
}

void IPolygonInkElement::setTextureBrush(const QPixmap& texture)
{
    setBrush(QBrush(texture));
    announceChange();
}

void IPolygonInkElement::setTextureSource(const QString& path, const QString& name)
{
    m_texturePath = path;
    m_textureName = name;
}

QString IPolygonInkElement::texturePath() const
{
    return m_texturePath;
}

QString IPolygonInkElement::textureName() const
{
    return m_textureName;
}

IInkElement* IPolygonInkElement::owner() const
{
    return m_owner;
}

void IPolygonInkElement::setOwner(IInkElement* owner)
{
    m_owner = owner;
}

IInkProxy* IPolygonInkElement::proxy() const
{
    return m_proxy;
}

void IPolygonInkElement::detachFromProxy()
{
    if (!m_proxy)
        return;
    m_proxy->remove(this);
    // The proxy is deleted when its last segment leaves it.
    if (m_proxy->segments().isEmpty())
        delete m_proxy;
    m_proxy = nullptr;
}

void IPolygonInkElement::attachToProxy(IInkProxy* proxy)
{
    detachFromProxy();
    m_proxy = proxy;
    if (m_proxy)
        m_proxy->add(this);
}

QLineF IPolygonInkElement::line() const
{
    return m_line;
}

double IPolygonInkElement::width() const
{
    return m_width;
}

bool IPolygonInkElement::isTranslucent() const
{
    return m_translucent;
}

bool IPolygonInkElement::polygonFlag() const
{
    return m_polygonFlag;
}

void IPolygonInkElement::rebuildPolygon(const QPolygonF& polygon)
{
    // The scene learns of the change before the polygon is replaced, and the flag is cleared.
    prepareGeometryChange();
    m_polygonFlag = false;
    setPolygon(polygon);
}

void IPolygonInkElement::setWidth(double width)
{
    m_width = width;
}

QString IPolygonInkElement::inkText() const
{
    // Example: line (0,0)–(10,5), opaque, flag off, width 3, opaque red gives
    // "0,0,10,5,0,0,3,#ffff0000;".
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8;")
        .arg(m_line.x1())
        .arg(m_line.y1())
        .arg(m_line.x2())
        .arg(m_line.y2())
        .arg(m_translucent ? 1 : 0)
        .arg(m_polygonFlag ? 1 : 0)
        .arg(m_width)
        .arg(m_color.name(QColor::HexArgb));
}

QVariant IPolygonInkElement::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Each reparenting works out the visibility again.
    if (change == ItemParentHasChanged)
        followParent();
    return IAbstractPolygonInkElement::itemChange(change, value);
}

void IPolygonInkElement::announceChange() const
{
    QGraphicsItem* parent = parentItem();
    // A segment without a parent announces nothing.
    if (!parent)
        return;
    announceAnnotationChange(this, sceneBoundingRect());
    // Hidden, the segment's own update reaches no view: its element paints it.
    if (!isVisible())
        parent->update(mapRectToParent(boundingRect()));
}

void IPolygonInkElement::followParent()
{
    // Every repaint of the view lists each visible item in the exposed area, thousands of segments
    // over a board of strokes, only to find that the annotation layer holds them. A hidden item
    // is skipped with its subtree: the ink element, which the view and the layer do list,
    // paints its segments and is what hit tests find.
    const QGraphicsItem* parent = parentItem();
    // The segment stays visible when it has no parent or its parent is not an ink element.
    setVisible(!parent || parent->type() != InkItem);
}
