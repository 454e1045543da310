/*
 * A freehand ink stroke: a group item whose children are polygon ink segments, with the stroke's
 * kind and thickness kept alongside. Segments come from a semicolon-separated text of eight-field
 * records or are copied by clone, and each is given this group as its owner. Erased fragments,
 * segments listed separately, are left out of the ink text, and clone skips them unless the kind
 * is 2. Changes to geometry, visibility and membership are announced as annotation changes over
 * the affected scene area, in the destructor too.
 */
#include "board/IInkElement.h"

#include "board/AnnotationChange.h"
#include "board/DrawingUtilities.h"
#include "board/IPolygonInkElement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStyleOptionGraphicsItem>
#include <QUuid>

namespace {

// The slots for this group's own id, stacking value and lock flag; id(), zOrder() and isLocked()
// read them back.
enum InkDataKey : int {
    InkDataId = 0,
    InkDataZOrder = 1,
    InkDataLocked = 3,
};

// The type code is checked first, so dynamic_cast runs only for items that claim to be ink
// segments; null and other items give null.
IPolygonInkElement* segmentOf(QGraphicsItem* item)
{
    if (!item || item->type() != IElement::PolygonInkItem)
        return nullptr;
    return dynamic_cast<IPolygonInkElement*>(item);
}

// An exact point-by-point comparison, used to skip setPolygon when a subtraction left the polygon
// unchanged.
bool samePolygon(const QPolygonF& a, const QPolygonF& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

} // namespace

IInkElement::IInkElement(QGraphicsItem* parent)
    : IInkElement(0, parent)
{
}

IInkElement::IInkElement(int kind, QGraphicsItem* parent)
    : IAbstractGraphicsElementGroup(parent)
    , m_kind(kind)
    , m_thickness(0)
{
    // Geometry changes must be sent for itemChange to see position and transform notifications;
    // the stroke can be selected but not dragged by the mouse.
    setFlag(ItemSendsGeometryChanges, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, false);
    assignNewId();
}

IInkElement::~IInkElement()
{
    // The scene drops the item later, past any announcement of ours.
    announceChange();
    // The children outlive this part of the object: they must not report back to it.
    m_erasedFragments.clear();
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        if (IPolygonInkElement* segment = segmentOf(child))
            segment->setOwner(nullptr);
    }
}

QPainterPath IInkElement::shape() const
{
    QPainterPath path;
    // A selected stroke is hit-testable over its whole bounding rectangle; otherwise only the
    // segments' areas count.
    if (isSelected()) {
        path.addRect(boundingRect());
        return path;
    }
    // One winding path of the rectangles covers their union; uniting them one by one grows
    // with the square of the segment count.
    path.setFillRule(Qt::WindingFill);
    const QList<QGraphicsItem*> children = childItems();
    path.reserve(children.size() * 5);
    for (const QGraphicsItem* child : children) {
        if (child->type() == PolygonInkItem) {
            const QRectF rect = child->boundingRect();
            // A child without its own transform maps into the group by its position alone, which
            // is cheaper than mapping the rectangle's corners.
            if (child->transform().isIdentity())
                path.addRect(rect.translated(child->pos()));
            else
                path.addPolygon(child->mapToParent(rect));
        } else {
            // Any other child contributes its exact shape, mapped into group coordinates.
            path.addPath(child->mapToParent(child->shape()));
        }
    }
    return path;
}

void IInkElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The selected state is cleared so the base group draws no selection outline.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected;
    IAbstractGraphicsElementGroup::paint(painter, &plain, widget);
    // The segments are hidden from the view's item search: they are painted here, in their
    // stacking order, as the view would paint them.
    const QTransform base = painter->worldTransform();
    const qreal opacity = painter->opacity();
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        // Segments still visible are painted by the view itself, so only the hidden ones are drawn
        // here.
        if (child->type() != PolygonInkItem || child->isVisibleTo(this))
            continue;
        plain.exposedRect = child->boundingRect();
        plain.rect = plain.exposedRect.toAlignedRect();
        painter->save();
        // The child's transform to this group is applied first, then the painter's incoming
        // transform takes it to the device.
        painter->setWorldTransform(child->itemTransform(this) * base);
        painter->setOpacity(opacity * child->opacity());
        child->paint(painter, &plain, widget);
        painter->restore();
    }
}

int IInkElement::type() const
{
    return InkItem;
}

void IInkElement::copyItemParameters(IElement* target) const
{
    // Only another ink element receives anything; the base parameters are copied first, then kind
    // and thickness.
    auto* ink = dynamic_cast<IInkElement*>(target);
    if (!ink)
        return;
    IAbstractGraphicsElementGroup::copyItemParameters(target);
    ink->m_thickness = m_thickness;
    ink->m_kind = m_kind;
}

IElement* IInkElement::clone()
{
    auto* copy = new IInkElement(nullptr);
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        IPolygonInkElement* segment = segmentOf(child);
        if (!segment)
            continue;
        // Erased fragments are copied only when the kind is 2, and then stay marked as fragments
        // in the copy.
        const bool fragment = m_erasedFragments.contains(segment);
        if (fragment && m_kind != 2)
            continue;
        auto* twin = static_cast<IPolygonInkElement*>(segment->clone());
        twin->setColor(segment->color());
        copy->addToGroup(twin);
        twin->setOwner(copy);
        if (fragment)
            copy->m_erasedFragments.append(twin);
    }
    // Parameters are copied last, after every segment has been added to the copy.
    copyItemParameters(copy);
    return copy;
}

void IInkElement::setId(const QString& id)
{
    IElement::setId(id);
    setData(InkDataId, id);
}

QString IInkElement::id() const
{
    return data(InkDataId).toString();
}

void IInkElement::setZOrder(double z)
{
    setData(InkDataZOrder, z);
    // Sets both the stored stacking value and the drawing z value.
    setZValue(z);
}

double IInkElement::zOrder() const
{
    return data(InkDataZOrder).toDouble();
}

void IInkElement::setLocked(bool locked)
{
    setData(InkDataLocked, locked);
}

bool IInkElement::isLocked() const
{
    return data(InkDataLocked).toBool();
}

void IInkElement::setProperty(int key, const QVariant& value)
{
    switch (key) {
    case KeyInkKind:
        m_kind = value.toInt();
        break;
    case KeyInkColor: {
        QColor color;
        // The colour arrives as a name and is applied to every segment; a name QColor cannot read
        // gives an invalid colour.
        color.setNamedColor(value.toString());
        setSegmentsColor(color);
        break;
    }
    case KeyInkThickness:
        m_thickness = value.toDouble();
        break;
    case KeyMatrix: {
        setTransform(stringToMatrix(value.toString()), false);
        // The position is reset to zero, so the stroke's placement comes from the matrix alone.
        setPos(0, 0);
        break;
    }
    // These keys are derived from the segments or fixed, and are ignored on write.
    case KeyItemType:
    case KeyInkAlpha:
    case KeyInkData:
    case KeyInkTextureName:
    case KeyInkTexturePath:
        break;
    default:
        IAbstractGraphicsElementGroup::setProperty(key, value);
        break;
    }
}

QVariant IInkElement::property(int key)
{
    switch (key) {
    case KeyInkKind:
        return QVariant(m_kind);
    case KeyInkColor:
        // Colour, alpha and texture come from the first segment only; a stroke with no segments
        // reports an invalid colour and empty strings.
        return QVariant(firstSegmentColor().name());
    case KeyInkAlpha:
        return QVariant(firstSegmentColor().alphaF());
    case KeyInkThickness:
        return QVariant(m_thickness);
    case KeyInkData:
        return QVariant(inkData());
    case KeyInkTextureName:
        return QVariant(firstSegmentTextureName());
    case KeyInkTexturePath:
        return QVariant(firstSegmentTexturePath());
    default:
        return IAbstractGraphicsElementGroup::property(key);
    }
}

QString IInkElement::inkData() const
{
    // The set makes each membership test constant time; segment texts are joined in child order.
    const QSet<IPolygonInkElement*> fragments(m_erasedFragments.begin(), m_erasedFragments.end());
    QString data;
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        IPolygonInkElement* segment = segmentOf(child);
        if (segment && !fragments.contains(segment))
            data += segment->inkText();
    }
    return data;
}

void IInkElement::loadInkData(const QString& data, const QString& texturePath, const QString& textureName)
{
    const QStringList parts = data.split(QLatin1Char(';'));
    QList<IPolygonInkElement*> translucent;
    // The texture file is loaded once and shared by all segments; an empty path means no texture.
    const QPixmap texture = texturePath.isEmpty() ? QPixmap() : QPixmap(texturePath);
    for (const QString& part : parts) {
        // Events are processed before each record so a long stroke does not freeze the interface,
        // which also lets other code run mid-load.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (part.isEmpty())
            continue;
        // A record is x1, y1, x2, y2, two integer flags (nonzero is true), width and colour name;
        // a malformed record stops loading but keeps the segments already added.
        const QStringList fields = part.split(QLatin1Char(','));
        if (fields.size() != 8) {
            qDebug() << "Create InkElement data format error!";
            break;
        }
        const QLineF line(
            fields.at(0).toDouble(), fields.at(1).toDouble(), fields.at(2).toDouble(), fields.at(3).toDouble());
        auto* segment = new IPolygonInkElement(
            line, fields.at(6).toDouble(), fields.at(4).toInt() != 0, fields.at(5).toInt() != 0);
        QColor color;
        color.setNamedColor(fields.at(7));
        segment->setColor(color);
        // A translucent segment is trimmed by each earlier overlapping translucent one, so their
        // overlap is not painted twice.
        if (!segment->brush().isOpaque()) {
            const QRectF bounds = segment->boundingRect();
            for (const IPolygonInkElement* earlier : qAsConst(translucent)) {
                // The bounding-box test skips the costly polygon subtraction for segments that
                // cannot overlap.
                if (!earlier->boundingRect().intersects(bounds))
                    continue;
                const QPolygonF rest = segment->polygon().subtracted(earlier->polygon());
                if (!samePolygon(rest, segment->polygon()))
                    segment->setPolygon(rest);
            }
            translucent.append(segment);
        }
        if (!texturePath.isEmpty()) {
            segment->setTextureSource(texturePath, textureName);
            segment->setTextureBrush(texture);
        }
        addToGroup(segment);
        segment->setOwner(this);
    }
    announceChange();
}

void IInkElement::setThickness(double thickness)
{
    // Announced before and after, so both the old and the new extent are repainted.
    announceChange();
    m_thickness = thickness;
    const QTransform saved = transform();
    // The group transform is cleared while segments leave and rejoin, so it is not folded into
    // each segment; restoring it afterwards puts the stroke back in place.
    setTransform(QTransform());
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        removeFromGroup(child);
        if (IPolygonInkElement* segment = segmentOf(child)) {
            // Each segment's polygon is rebuilt as a capsule around its own line at the new width;
            // other children rejoin unchanged.
            segment->rebuildPolygon(capsulePolygon(segment->line(), thickness));
            segment->setWidth(thickness);
        }
    }
    for (QGraphicsItem* child : children)
        addToGroup(child);
    setTransform(saved);
    announceChange();
}

double IInkElement::thickness() const
{
    return m_thickness;
}

int IInkElement::kind() const
{
    return m_kind;
}

void IInkElement::setKind(int kind)
{
    m_kind = kind;
}

void IInkElement::setSegmentsColor(const QColor& color)
{
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        if (IPolygonInkElement* segment = segmentOf(child))
            segment->setColor(color);
    }
}

QColor IInkElement::firstSegmentColor() const
{
    const IPolygonInkElement* segment = firstSegment();
    return segment ? segment->color() : QColor();
}

QString IInkElement::firstSegmentTexturePath() const
{
    const IPolygonInkElement* segment = firstSegment();
    return segment ? segment->texturePath() : QString();
}

QString IInkElement::firstSegmentTextureName() const
{
    const IPolygonInkElement* segment = firstSegment();
    return segment ? segment->textureName() : QString();
}

QList<IPolygonInkElement*> IInkElement::erasedFragments() const
{
    return m_erasedFragments;
}

void IInkElement::appendErasedFragment(IPolygonInkElement* fragment)
{
    // Adding the same fragment twice is ignored.
    if (!m_erasedFragments.contains(fragment))
        m_erasedFragments.append(fragment);
}

void IInkElement::forgetSegment(IPolygonInkElement* segment)
{
    // Only the fragment list changes; the segment stays a child of the group.
    m_erasedFragments.removeOne(segment);
}

void IInkElement::announceChange() const
{
    announceAnnotationChange(this, sceneBoundingRect());
}

QVariant IInkElement::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    // Before: the area it leaves. After: the area it takes.
    case ItemSceneChange:
    case ItemParentChange:
    case ItemPositionChange:
    case ItemTransformChange:
    case ItemSceneHasChanged:
    case ItemParentHasChanged:
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemVisibleHasChanged:
    case ItemOpacityHasChanged:
    case ItemZValueHasChanged:
        announceChange();
        break;
    case ItemChildRemovedChange:
        // The child still hangs from this group here, so its scene area is where it was drawn.
        if (auto* child = value.value<QGraphicsItem*>())
            announceAnnotationChange(this, child->sceneBoundingRect());
        break;
    default:
        break;
    }
    // Every change still goes on to the base class, whose return value is the result.
    return IAbstractGraphicsElementGroup::itemChange(change, value);
}

void IInkElement::assignNewId()
{
    // The id is a fresh UUID with its braces removed, and each new stroke starts unlocked.
    setId(QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')));
    setLocked(false);
}

// The first ink segment in child order, or null when the stroke holds none.
IPolygonInkElement* IInkElement::firstSegment() const
{
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        if (IPolygonInkElement* segment = segmentOf(child))
            return segment;
    }
    return nullptr;
}
