/*
 * Draws a frameless widget with handles around the board items it holds and turns mouse, touch and
 * pinch input into moves, scales and turns of those items. The items are put into one
 * FrameInternalItemGroup per scene, made on demand in the parent view's scene. A drag changes only
 * the group's position, rotation or transform; on release the items are taken out and put back, so
 * the group returns to identity and the frame is fitted to their shape again. Press, move and
 * release share the press code, the drag flags and the last point, and beginTransform/endTransform
 * bracket each drag with one before and one after signal. A separate path reports transforms as
 * started, delta and completed records that carry a running total.
 */
#include "board/IElementFrame.h"

#include "board/FrameInternalItemGroup.h"
#include "board/FrameItemRules.h"
#include "board/IBoard.h"
#include "board/IElement.h"
#include "board/ISlide.h"
#include "board/TransformDelta.h"

#include <QDebug>
#include <QGestureEvent>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QPixmap>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace {

// One frame shared by the whole process. It is stored and returned exactly as given and is null
// until set.
IAbstractFrame* installedFrame = nullptr;

// Smallest framed width and height in view pixels; setSize, boundedSize and scaleStep never go
// below it.
constexpr qreal minimumSide = 20;
// A pinch whose angle jumps this far between two events is a misread, not a turn.
constexpr qreal pinchRotationJump = 20;

// Truncates instead of rounding, so 2.7 gives 2 and -2.7 gives -2. Widget positions and sizes pass
// through this.
int towardZero(qreal value)
{
    return static_cast<int>(value);
}

QPoint rounded(const QPointF& point)
{
    return QPoint(qRound(point.x()), qRound(point.y()));
}

// The hot spot is the picture's centre. A resource that fails to load falls back to the arrow
// cursor.
QCursor centredCursor(const QString& path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

// Maps any int into 0..359, negatives included: -90 gives 270 and 450 gives 90.
int normalisedAngle(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

bool holdsPathElement(const QList<QGraphicsItem*>& items)
{
    return std::any_of(
        items.cbegin(), items.cend(), [](QGraphicsItem* item) { return item && item->type() == IElement::PathItem; });
}

} // namespace

IElementFrame::IElementFrame(QWidget* parent)
    : QWidget(parent)
    , m_handleSize(12, 12)
    , m_rotating(false)
    , m_scaling(false)
    , m_translating(false)
    , m_selected(false)
    , m_pressed(false)
    , m_topExtent(0)
    , m_rightExtent(0)
    , m_leftExtent(0)
    , m_bottomExtent(0)
    , m_scaleEnabled(true)
    , m_rotationEnabled(true)
    , m_translationEnabled(true)
    , m_locked(false)
    , m_rotationLineVisible(true)
    , m_pressCode(NoHit)
    , m_pinching(false)
    , m_transformArmed(false)
    , m_transformRunning(false)
    , m_runningTotal(nullptr)
    , m_ignoreMouse(false)
    , m_lastPinchRotation(0)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    // The band above the outline starts as one handle height plus 4 pixels. layoutHandles puts the
    // rotation handle inside that band.
    m_topExtent = m_handleSize.height() + 4;
}

IElementFrame::~IElementFrame()
{
    delete m_runningTotal;
}

void IElementFrame::setActiveFrame(IAbstractFrame* frame)
{
    installedFrame = frame;
}

IAbstractFrame* IElementFrame::activeFrame()
{
    return installedFrame;
}

// Geometry

void IElementFrame::setGeometry(const QPointF& position, qreal width, qreal height)
{
    setPosition(position);
    setSize(width, height);
}

QSizeF IElementFrame::size()
{
    return m_outerSize;
}

QPointF IElementFrame::position()
{
    return m_outerPosition;
}

// m_position is the framed rectangle's corner and the outer rectangle is grown by the handle
// margin. The widget starts a further handle size plus the left or top extent out, so the
// half-overhanging handles fit inside it. With margin 0, handle 12x12, left extent 0 and top
// extent 16, position (100,100) puts the widget at (88,72).
void IElementFrame::setPosition(const QPointF& position)
{
    const qreal margin = handleMargin();
    m_position = position;
    m_outerPosition = position - QPointF(margin, margin);
    move(towardZero(position.x() - margin - m_handleSize.width() - m_leftExtent),
        towardZero(position.y() - margin - m_handleSize.height() - m_topExtent));
}

void IElementFrame::setSize(qreal width, qreal height)
{
    // Sides below minimumSide are raised, and the position shifts by half the shortfall,
    // truncated. A requested width of 10 gives w 20 and dx -5.
    const qreal w = std::max(width, minimumSide);
    const qreal h = std::max(height, minimumSide);
    // A raised side stays centred on the requested one.
    const int dx = towardZero((width - w) / 2);
    const int dy = towardZero((height - h) / 2);
    if (dx != 0 || dy != 0)
        setPosition(m_position + QPointF(dx, dy));
    const qreal margin = handleMargin();
    m_framedSize = QSizeF(w, h);
    m_outerSize = QSizeF(w + 2 * margin, h + 2 * margin);
    // Handles are laid out after m_outerSize changes because their rectangles are derived from it.
    // The widget then takes the outer size plus one handle size on each side and all four extents.
    layoutHandles();
    resize(towardZero(2 * m_handleSize.width() + m_outerSize.width() + m_leftExtent + m_rightExtent),
        towardZero(2 * m_handleSize.height() + m_outerSize.height() + m_topExtent + m_bottomExtent));
}

// Non-positive sizes are ignored. Only the handle rectangles are refreshed; the widget's own size
// waits for the next setSize.
void IElementFrame::setHandleSize(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_handleSize = size;
    layoutHandles();
}

// Places the nine handles and the lock badge in widget pixels, each centred on a point of the
// outline. l,t is the outline's top-left, and r,b are its last pixel column and row. With handle
// 12x12, outline 100x50, left extent 0 and top extent 16, this gives l=12, t=28, r=111, b=77. The
// top-left rectangle is then at (6,22), the top handle at x=56, and the rotation handle straight
// above it at y=6.
void IElementFrame::layoutHandles()
{
    const int hw = m_handleSize.width();
    const int hh = m_handleSize.height();
    const int ow = towardZero(m_outerSize.width());
    const int oh = towardZero(m_outerSize.height());
    const int l = towardZero(hw + m_leftExtent);
    const int t = towardZero(hh + m_topExtent);
    const int r = ow + l - 1;
    const int b = oh + t - 1;
    auto handleAt = [hw, hh](int x, int y) { return QRectF(x, y, hw, hh); };
    m_topLeftRect = handleAt(l - hw / 2, t - hh / 2);
    m_topRightRect = handleAt(r - hw / 2, t - hh / 2);
    m_bottomLeftRect = handleAt(l - hw / 2, b - hh / 2);
    m_bottomRightRect = handleAt(r - hw / 2, b - hh / 2);
    m_leftRect = handleAt(l - hw / 2, t + (b - t + 1) / 2 - hh / 2);
    m_rightRect = handleAt(r - hw / 2, b - (b - t + 1) / 2 - hh / 2);
    m_topRect = handleAt(l + (r - l + 1) / 2 - hw / 2, t - hh / 2);
    m_bottomRect = handleAt(r - (r - l + 1) / 2 - hw / 2, b - hh / 2);
    // The rotation handle sits over the top handle, raised by the whole top extent. The lock badge
    // sits one handle width right of the top-right corner.
    m_rotateRect = handleAt(towardZero(m_topRect.x()), towardZero(t - hh / 2 - m_topExtent));
    m_lockRect = handleAt(r - hw / 2 + hw, t - hh / 2);
}

// The band reserved above the outline becomes size plus gap; a non-positive total is ignored. With
// apply, the frame is laid out again from a position shifted up by the new extent, keeping the
// framed size.
void IElementFrame::setTopExtent(qreal size, qreal gap, bool apply)
{
    if (size + gap <= 0)
        return;
    m_topExtent = size + gap;
    if (apply)
        setGeometry(m_position - QPointF(0, m_topExtent), m_framedSize.width(), m_framedSize.height());
}

// Same as setTopExtent for the left band, shifting the position left by the new extent when
// applied.
void IElementFrame::setLeftExtent(qreal size, qreal gap, bool apply)
{
    if (size + gap <= 0)
        return;
    m_leftExtent = size + gap;
    if (apply)
        setGeometry(m_position - QPointF(m_leftExtent, 0), m_framedSize.width(), m_framedSize.height());
}

// Same for the bottom band; when applied, the position shifts down by the new extent.
void IElementFrame::setBottomExtent(qreal size, qreal gap, bool apply)
{
    if (size + gap <= 0)
        return;
    m_bottomExtent = size + gap;
    if (apply)
        setGeometry(m_position + QPointF(0, m_bottomExtent), m_framedSize.width(), m_framedSize.height());
}

// Same for the right band; when applied, the position is kept as it is.
void IElementFrame::setRightExtent(qreal size, qreal gap, bool apply)
{
    if (size + gap <= 0)
        return;
    m_rightExtent = size + gap;
    if (apply)
        setGeometry(m_position, m_framedSize.width(), m_framedSize.height());
}

qreal IElementFrame::topExtent() const
{
    return m_topExtent;
}

qreal IElementFrame::leftExtent() const
{
    return m_leftExtent;
}

qreal IElementFrame::bottomExtent() const
{
    return m_bottomExtent;
}

qreal IElementFrame::rightExtent() const
{
    return m_rightExtent;
}

QSizeF IElementFrame::framedSize() const
{
    return m_framedSize;
}

// The same clamp as setSize, without touching the frame.
QSizeF IElementFrame::boundedSize(const QSizeF& size)
{
    return QSizeF(std::max(size.width(), minimumSide), std::max(size.height(), minimumSide));
}

// The 25-pixel threshold is separate from minimumSide, so a side clamped to 20 still counts as
// narrow.
bool IElementFrame::isNarrow() const
{
    return m_framedSize.width() < 25;
}

bool IElementFrame::isShort() const
{
    return m_framedSize.height() < 25;
}

QRectF IElementFrame::lockBadgeRect()
{
    return m_lockRect;
}

QRectF IElementFrame::rotateHandleRect()
{
    return m_rotateRect;
}

QRectF IElementFrame::topLeftHandleRect()
{
    return m_topLeftRect;
}

QRectF IElementFrame::topRightHandleRect()
{
    return m_topRightRect;
}

QRectF IElementFrame::bottomLeftHandleRect()
{
    return m_bottomLeftRect;
}

QRectF IElementFrame::bottomRightHandleRect()
{
    return m_bottomRightRect;
}

QRectF IElementFrame::leftHandleRect()
{
    return m_leftRect;
}

QRectF IElementFrame::topHandleRect()
{
    return m_topRect;
}

QRectF IElementFrame::rightHandleRect()
{
    return m_rightRect;
}

QRectF IElementFrame::bottomHandleRect()
{
    return m_bottomRect;
}

// Painting, hit test and cursor

void IElementFrame::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // While a drag runs nothing is drawn. releaseAt calls update to draw the frame again.
    if (m_rotating || m_scaling || m_translating)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(95, 177, 222, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paint(&painter);
    painter.save();
    drawHandles(&painter);
    painter.restore();
}

void IElementFrame::paint(QPainter* painter)
{
    // The line from the rotation handle to the top handle is left out when the frame is locked or
    // the line is switched off. The outline is offset by the handle size and the left and top
    // extents, matching layoutHandles.
    if (!m_locked && m_rotationLineVisible)
        painter->drawLine(QLineF(m_rotateRect.center(), m_topRect.center()));
    QPainterPath outline;
    outline.addRect(QRectF(m_handleSize.width() + m_leftExtent, m_handleSize.height() + m_topExtent,
        m_outerSize.width(), m_outerSize.height()));
    painter->drawPath(outline);
}

// paintEvent saves the painter before this call and restores it afterwards.
void IElementFrame::drawHandles(QPainter* painter)
{
    Q_UNUSED(painter);
}

// Returns nine switches in the same order as hitTest: rotation, top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left. A lone element answers for itself. Several items, none,
// or one item that is not an IElement get rotation and the four corners only.
QVector<bool> IElementFrame::handleSwitches()
{
    IElement* element = m_items.size() == 1 ? dynamic_cast<IElement*>(m_items.first()) : nullptr;
    if (!element)
        return { true, true, false, true, false, true, false, true, false };
    return { element->isRotationHandleEnabled(), element->isTopLeftHandleEnabled(), element->isTopHandleEnabled(),
        element->isTopRightHandleEnabled(), element->isRightHandleEnabled(), element->isBottomRightHandleEnabled(),
        element->isBottomHandleEnabled(), element->isBottomLeftHandleEnabled(), element->isLeftHandleEnabled() };
}

// The lock badge wins over every handle. Otherwise the first enabled handle that contains the
// point gives RotateHit plus its index, so the hit codes must run consecutively in the array's
// order. Where handles overlap on a small frame, the earlier one in the array wins.
int IElementFrame::hitTest(const QPoint& point)
{
    if (m_lockRect.contains(point))
        return LockBadgeHit;
    const QVector<bool> switches = handleSwitches();
    const QRectF handles[] = { m_rotateRect, m_topLeftRect, m_topRect, m_topRightRect, m_rightRect, m_bottomRightRect,
        m_bottomRect, m_bottomLeftRect, m_leftRect };
    for (int i = 0; i < 9; ++i) {
        if (switches.at(i) && handles[i].contains(point))
            return RotateHit + i;
    }
    return NoHit;
}

// The cursor is an arrow over the badge and a centred picture over the rotation handle. Side and
// corner handles get resize arrows along their axis, and everywhere else, including outside all
// handles, gets the move picture.
void IElementFrame::updateHandleCursor(const QPoint& point)
{
    switch (hitTest(point)) {
    case LockBadgeHit:
        setCursor(Qt::ArrowCursor);
        break;
    case RotateHit:
        setCursor(centredCursor(QStringLiteral(":/cursors/cursors/rotateCursor.png")));
        break;
    case TopLeftHit:
    case BottomRightHit:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case TopHit:
    case BottomHit:
        setCursor(Qt::SizeVerCursor);
        break;
    case TopRightHit:
    case BottomLeftHit:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case RightHit:
    case LeftHit:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        setCursor(centredCursor(QStringLiteral(":/cursors/cursors/move.png")));
        break;
    }
}

// Showing, selection and lock

void IElementFrame::setFrameVisible(bool visible)
{
    setVisible(visible);
}

// selectionChanged is emitted only when the flag really changes.
void IElementFrame::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Q_EMIT selectionChanged(selected);
}

bool IElementFrame::isSelected() const
{
    return m_selected;
}

// An empty list leaves the frame untouched. Visibility follows the selection flag after it has
// been set.
void IElementFrame::setSelectedItems(QList<QGraphicsItem*> items, bool selected)
{
    if (items.isEmpty())
        return;
    setItems(items);
    regroupAndFit();
    setSelected(selected);
    setVisible(m_selected);
    updateFrame();
}

QList<QGraphicsItem*> IElementFrame::items()
{
    return m_items;
}

bool IElementFrame::hasItems() const
{
    return !m_items.isEmpty();
}

// Keeps only the items still found in a scene where this frame made a group, plus null entries. An
// item that lives only in a scene without a frame group is dropped too. Nothing happens before the
// first group exists.
void IElementFrame::dropVanishedItems()
{
    if (m_items.isEmpty() || m_groups.isEmpty())
        return;
    // An element deleted while framed (the eraser removes wholly erased strokes) is gone from
    // every scene; its pointer must not be used again.
    QSet<QGraphicsItem*> present;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        const QList<QGraphicsItem*> all = it.key()->items();
        present.unite(QSet<QGraphicsItem*>(all.cbegin(), all.cend()));
    }
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                      [&present](QGraphicsItem* item) { return item && !present.contains(item); }),
        m_items.end());
}

// Releases the current items from the group, restores the z order of elements, turns caching off
// and resets the group to identity at the origin. It then adopts the new list and puts each item
// into the group. If any element is locked the whole selection is locked, including every element;
// otherwise every element is unlocked.
void IElementFrame::setItems(QList<QGraphicsItem*> items)
{
    dropVanishedItems();
    FrameInternalItemGroup* group = internalGroup();
    if (group) {
        group->setVisible(true);
        for (QGraphicsItem* item : qAsConst(m_items)) {
            // Items that are no longer children of the group are skipped.
            if (!item || item->parentItem() != group)
                continue;
            group->removeFromGroup(item);
            if (auto* element = dynamic_cast<IElement*>(item))
                item->setZValue(element->zOrder());
        }
        // Caching is switched off while m_items still names the old items.
        cacheItems(false);
        group->setRotation(0);
        group->resetTransform();
        group->setPos(0, 0);
    }
    if (items != m_items)
        m_items = items;

    bool anyLocked = false;
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (!item)
            continue;
        if (group) {
            // A QGraphicsItemGroup's children are listed before the move so they can be added to
            // it again afterwards.
            auto* itemGroup = qgraphicsitem_cast<QGraphicsItemGroup*>(item);
            const QList<QGraphicsItem*> children = itemGroup ? itemGroup->childItems() : QList<QGraphicsItem*>();
            group->addToGroup(item);
            // Refreshes the inner group's bounds after the move.
            for (QGraphicsItem* child : children)
                itemGroup->addToGroup(child);
        }
        auto* element = dynamic_cast<IElement*>(item);
        if (element && element->isLocked())
            anyLocked = true;
    }
    if (group)
        cacheItems(true);
    if (anyLocked)
        lockSelection(false);
    else
        unlockSelection(false);
    updateFrame();
}

// With true, every child of the frame group becomes the item list and is cached. With false, all
// children are released, the list is emptied and the group is hidden. The list comes from what the
// group holds, not from the previous m_items.
void IElementFrame::setItemsGrouped(bool grouped)
{
    dropVanishedItems();
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return;
    const QList<QGraphicsItem*> children = group->childItems();
    if (grouped) {
        m_items.clear();
        for (QGraphicsItem* child : children) {
            group->addToGroup(child);
            m_items.append(child);
        }
        cacheItems(true);
        group->setVisible(true);
    } else {
        cacheItems(false);
        for (QGraphicsItem* child : children)
            group->removeFromGroup(child);
        m_items.clear();
        group->setVisible(false);
    }
}

// True only for the group of the scene shown now; null never matches.
bool IElementFrame::isFrameItem(QGraphicsItem* item)
{
    return item && item == internalGroup();
}

QWidget* IElementFrame::widget()
{
    return this;
}

bool IElementFrame::isRotationLineVisible()
{
    return m_rotationLineVisible;
}

void IElementFrame::setRotationLineVisible(bool visible, bool repaint)
{
    m_rotationLineVisible = visible;
    if (repaint)
        update();
}

// notify is unused. The frame repaints only when its flag changes, but every framed element is set
// locked on each call.
void IElementFrame::lockSelection(bool notify)
{
    Q_UNUSED(notify);
    if (!m_locked) {
        m_locked = true;
        update();
    }
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (auto* element = dynamic_cast<IElement*>(item))
            element->setLocked(true);
    }
}

// Mirror of lockSelection: every framed element is unlocked on each call.
void IElementFrame::unlockSelection(bool notify)
{
    Q_UNUSED(notify);
    if (m_locked) {
        m_locked = false;
        update();
    }
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (auto* element = dynamic_cast<IElement*>(item))
            element->setLocked(false);
    }
}

// Changes only the frame's own flag; unlike lockSelection, the elements keep their state.
void IElementFrame::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    update();
}

bool IElementFrame::isLocked() const
{
    return m_locked;
}

bool IElementFrame::isScaleHandleEnabled() const
{
    return m_scaleEnabled;
}

// These switches only decide what pressAt may start. Which handles are hit is still decided by
// handleSwitches.
void IElementFrame::setScaleHandleEnabled(bool enabled)
{
    m_scaleEnabled = enabled;
}

bool IElementFrame::isRotationHandleEnabled() const
{
    return m_rotationEnabled;
}

void IElementFrame::setRotationHandleEnabled(bool enabled)
{
    m_rotationEnabled = enabled;
}

bool IElementFrame::isTranslationHandleEnabled() const
{
    return m_translationEnabled;
}

void IElementFrame::setTranslationHandleEnabled(bool enabled)
{
    m_translationEnabled = enabled;
}

// Item group and fitting

IBoard* IElementFrame::board() const
{
    // Null when the parent widget is not an IBoard.
    return qobject_cast<IBoard*>(parentWidget());
}

// Returns null without a parent view or a scene. A group is made once for each scene the view
// shows, and is remembered until that scene is destroyed. Items framed in one scene are therefore
// never in another scene's group.
FrameInternalItemGroup* IElementFrame::internalGroup()
{
    auto* view = qobject_cast<QGraphicsView*>(parentWidget());
    QGraphicsScene* shown = view ? view->scene() : nullptr;
    if (!shown)
        return nullptr;
    FrameInternalItemGroup* group = m_groups.value(shown);
    if (!group) {
        group = new FrameInternalItemGroup(nullptr);
        shown->addItem(group);
        // The largest int, so the group is drawn over any item with a lower z value.
        group->setZValue(2147483647);
        m_groups.insert(shown, group);
        // The scene owns the group; forget it with the scene.
        connect(shown, &QObject::destroyed, this, [this, shown]() { m_groups.remove(shown); });
    }
    return group;
}

// Scales the size by the board's scale factor. On a quarter or half turn it swaps width and height
// and moves the corner so the rectangle covers the same screen area. At 90 degrees and scale 1, a
// 100x40 rectangle at (200,50) becomes 40x100 at (160,50). Angles other than 90, 180 and 270 are
// treated as 0.
QRectF IElementFrame::mapRectForRotation(const QRectF& rect)
{
    IBoard* view = board();
    if (!view)
        return rect;
    const double s = view->scaleFactor();
    const qreal w = rect.width() * s;
    const qreal h = rect.height() * s;
    switch (normalisedAngle(view->rotation())) {
    case 90:
        return QRectF(rect.x() - h, rect.y(), h, w);
    case 180:
        return QRectF(rect.x() - w, rect.y() - h, w, h);
    case 270:
        return QRectF(rect.x(), rect.y() - w, h, w);
    default:
        return QRectF(rect.x(), rect.y(), w, h);
    }
}

// Measures the group's shape in scene units and scales width and height by the current slide's
// view scale and matrix diagonal. The scene corner is then mapped into the viewport and the result
// corrected for the board's rotation. Without a group or a view the rectangle is empty.
QRectF IElementFrame::fitRect()
{
    FrameInternalItemGroup* group = internalGroup();
    auto* view = qobject_cast<QGraphicsView*>(parentWidget());
    if (!group || !view)
        return QRectF();
    QRectF r = sceneShapeRect(group);
    IBoard* boardView = board();
    ISlide* slide = boardView ? boardView->currentSlide() : nullptr;
    if (slide) {
        const QTransform matrix = slide->viewMatrix();
        r.setWidth(r.width() * slide->viewScale() * matrix.m11());
        r.setHeight(r.height() * slide->viewScale() * matrix.m22());
    }
    // mapFromScene gives whole viewport pixels for the corner.
    const QPoint corner = view->mapFromScene(r.topLeft());
    return mapRectForRotation(QRectF(corner, r.size()));
}

void IElementFrame::fit()
{
    if (!internalGroup())
        return;
    const QRectF r = fitRect();
    setPosition(r.topLeft());
    setSize(r.width(), r.height());
}

void IElementFrame::updateFrame()
{
    fit();
}

// removeFromGroup and addToGroup keep each item's scene geometry. Taking the items out, resetting
// the empty group and adding them back therefore bakes the drag into every item and leaves the
// group at identity.
void IElementFrame::takeItemsBack()
{
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return;
    for (QGraphicsItem* item : qAsConst(m_items))
        group->removeFromGroup(item);
    group->setRotation(0);
    group->resetTransform();
    group->setPos(0, 0);
    for (QGraphicsItem* item : qAsConst(m_items))
        group->addToGroup(item);
}

void IElementFrame::regroupAndFit()
{
    if (!internalGroup())
        return;
    takeItemsBack();
    fit();
}

// Other items stay inside the group that the drag displaced. The frame is fitted to the group and
// the items are added to it again.
void IElementFrame::fitToGroup()
{
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return;
    // Path elements must not stay displaced by the group between drags: photos and the eraser
    // read their geometry as scene coordinates.
    if (holdsPathElement(m_items)) {
        regroupAndFit();
        return;
    }
    const QRectF r = fitRect();
    setPosition(r.topLeft());
    setSize(r.width(), r.height());
    for (QGraphicsItem* item : qAsConst(m_items))
        group->addToGroup(item);
    qDebug() << "default center:" << group->boundingRect().center();
    qDebug() << "new center:" << group->mapFromScene(r.center());
}

// Takes out the items isRotatableItem rejects, so only the others turn. Returns true when at least
// one non-null item stays. When none stay, everything is put back and the caller must not start a
// turn.
bool IElementFrame::prepareRotation()
{
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return false;
    bool anyStayed = false;
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (!isRotatableItem(item))
            group->removeFromGroup(item);
        else if (item)
            anyStayed = true;
    }
    if (anyStayed)
        return true;
    for (QGraphicsItem* item : qAsConst(m_items))
        group->addToGroup(item);
    return false;
}

// After a turn, adds back the items isTextLikeItem accepts, keeping their scene geometry.
void IElementFrame::regroupTextItems()
{
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return;
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (isTextLikeItem(item))
            group->addToGroup(item);
    }
}

void IElementFrame::cacheItems(bool cached)
{
    // Framed items are drawn by the view on every repaint, no longer from the board's layer: a
    // picture of each in device pixels follows moves for free.
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (item)
            item->setCacheMode(cached ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache);
    }
}

void IElementFrame::cacheForTransform()
{
    // Scaling and turning a device picture draws it again; a picture in item coordinates is
    // transformed instead, for the length of the drag.
    for (QGraphicsItem* item : qAsConst(m_items)) {
        if (item && item->cacheMode() == QGraphicsItem::DeviceCoordinateCache)
            item->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    }
}

// Transform notifications

void IElementFrame::beginTransform()
{
    if (!m_transformArmed)
        return;
    m_transformArmed = false;
    m_transformRunning = true;
    Q_EMIT transformBeforeChanged();
}

// The after signal carries the items framed at this moment as a set, so duplicate entries collapse
// into one.
void IElementFrame::endTransform()
{
    if (!m_transformRunning)
        return;
    m_transformRunning = false;
    QSet<QGraphicsItem*> framed;
    for (QGraphicsItem* item : qAsConst(m_items))
        framed.insert(item);
    Q_EMIT transformAfterChanged(framed);
}

void IElementFrame::armTransform()
{
    m_transformArmed = true;
}

void IElementFrame::notifyTransformChanging()
{
    Q_EMIT transformChanging();
}

// Drags

void IElementFrame::mousePressEvent(QMouseEvent* event)
{
    // Mouse input is ignored from a multi-finger TouchBegin until its TouchEnd, as recorded by
    // trackTouch.
    if (m_ignoreMouse)
        return;
    // The position is rounded to whole pixels before entering the shared press, move and release
    // path.
    pressAt(QPointF(rounded(event->localPos())), event->modifiers());
}

void IElementFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_ignoreMouse)
        return;
    moveAt(QPointF(rounded(event->localPos())), event->modifiers());
}

void IElementFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_ignoreMouse)
        return;
    releaseAt(QPointF(rounded(event->localPos())), event->modifiers());
}

// On a locked frame a press only records the hit and unlocks through the badge; no drag starts.
// Otherwise side and corner handles scale when scaling is enabled, and the rotation handle turns
// when some item can turn. Any other press translates when translation is enabled.
void IElementFrame::pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    dropVanishedItems();
    const QPoint p = rounded(point);
    if (m_locked) {
        m_pressCode = hitTest(p);
        if (m_pressCode == LockBadgeHit)
            unlockSelection(true);
        update();
        return;
    }
    m_pressed = true;
    m_pressCode = hitTest(p);
    // Relies on TopLeftHit to LeftHit being consecutive; RotateHit and LockBadgeHit fall outside
    // that range.
    m_scaling = m_scaleEnabled && m_pressCode >= TopLeftHit && m_pressCode <= LeftHit;
    if (m_rotationEnabled && m_pressCode == RotateHit) {
        // With nothing rotatable, m_pressed stays true but no drag flag is set, so moves until
        // release change nothing.
        if (!prepareRotation())
            return;
        m_rotating = true;
    } else {
        m_rotating = false;
        if (!m_scaling && m_translationEnabled)
            m_translating = true;
    }
    if (m_rotating || m_scaling)
        cacheForTransform();
    // Arms the before signal for the drag's first step. m_pressPoint stays fixed for the whole
    // drag, while m_lastPoint follows each move.
    m_transformArmed = true;
    m_pressPoint = p;
    m_lastPoint = p;
}

// Without a press, or during a pinch, a move only updates the cursor. During a drag, scale and
// rotate work from the step since m_lastPoint, and translation from the press point.
void IElementFrame::moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    if (!m_pressed || m_pinching) {
        if (m_locked)
            setCursor(Qt::ArrowCursor);
        else
            updateHandleCursor(rounded(point));
        return;
    }
    const QPoint q = rounded(point);
    FrameInternalItemGroup* group = internalGroup();
    if (m_scaling && group) {
        scaleStep(q);
        update();
    } else if (m_rotating) {
        rotateStep(point);
        update();
    } else if (m_translating) {
        moveStep(q);
    }
    m_lastPoint = q;
}

// Ends whichever drag ran. A scale bakes the group into the items and refits, a turn adds text
// items back before fitting, and a translation only fits. endTransform emits the after signal only
// if a step actually ran.
void IElementFrame::releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    m_pressed = false;
    const bool transformed = m_scaling || m_rotating;
    if (m_scaling) {
        m_scaling = false;
        regroupAndFit();
        endTransform();
    }
    if (m_rotating) {
        m_rotating = false;
        regroupTextItems();
        fitToGroup();
        endTransform();
    }
    if (m_translating) {
        m_translating = false;
        fitToGroup();
        endTransform();
    }
    // Only scale and turn had switched to item caching, so only they return the items to device
    // caching.
    if (transformed && internalGroup())
        cacheItems(true);
    m_lastPoint = rounded(point);
    update();
}

// The widget moves by d each step, so the pointer's local position returns to the press point. d
// is therefore the motion since the previous event, not since the press.
void IElementFrame::moveStep(const QPoint& point)
{
    const QPoint d = point - m_pressPoint;
    move(pos() + d);
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return;
    beginTransform();
    QPointF sceneDelta(d);
    if (IBoard* view = board()) {
        // The difference of two mapped points keeps only the linear part of the inverse viewport
        // transform. At zoom 2, a 10-pixel move shifts the group by 5 scene units.
        const QTransform toScene = view->viewportTransform().inverted();
        sceneDelta = toScene.map(QPointF(d)) - toScene.map(QPointF(0, 0));
    }
    group->setPos(group->pos() + sceneDelta);
    Q_EMIT transformChanging();
}

// Turns the group by the angle between the lines from the widget centre to the last and the
// current point. QLineF angles grow counter-clockwise while setRotation turns clockwise, so the
// angle is subtracted and the group follows the pointer.
void IElementFrame::rotateStep(const QPointF& point)
{
    FrameInternalItemGroup* group = internalGroup();
    if (!group)
        return;
    const QPointF c((width() - 1) / 2, (height() - 1) / 2);
    const qreal a = QLineF(c, m_lastPoint).angleTo(QLineF(c, point));
    beginTransform();
    // The origin is the group's own bounding centre, so the group turns in place.
    group->setTransformOriginPoint(group->boundingRect().center());
    group->setRotation(group->rotation() - a);
    Q_EMIT transformChanging();
}

// Grows the frame by the pointer's step along the handle's axes. It then scales the group by the
// same ratios about its centre and shifts it so the side opposite the handle stays put on screen.
// Corners use the mean of both ratios. Dragging bottom-right by (+10,+30) on a 100x100 frame gives
// 110x130 and sx=sy=1.2.
void IElementFrame::scaleStep(const QPoint& point)
{
    const qreal w0 = m_framedSize.width();
    const qreal h0 = m_framedSize.height();
    const int dx = point.x() - m_lastPoint.x();
    const int dy = point.y() - m_lastPoint.y();
    qreal w = w0;
    qreal h = h0;
    bool keepAspect = false;
    // The sides of the view rectangle that stay in place: -1 left/top, 1 right/bottom, 0 none.
    int keptX = 0;
    int keptY = 0;
    switch (m_pressCode) {
    case TopLeftHit:
        w = w0 - dx, h = h0 - dy, keepAspect = true, keptX = 1, keptY = 1;
        break;
    case TopHit:
        h = h0 - dy, keptY = 1;
        break;
    case TopRightHit:
        w = w0 + dx, h = h0 - dy, keepAspect = true, keptX = -1, keptY = 1;
        break;
    case RightHit:
        w = w0 + dx, keptX = -1;
        break;
    case BottomRightHit:
        w = w0 + dx, h = h0 + dy, keepAspect = true, keptX = -1, keptY = -1;
        break;
    case BottomHit:
        h = h0 + dy, keptY = -1;
        break;
    case BottomLeftHit:
        w = w0 - dx, h = h0 + dy, keepAspect = true, keptX = 1, keptY = -1;
        break;
    case LeftHit:
        w = w0 - dx, keptX = 1;
        break;
    default:
        // Any other press code is not a scale, and nothing changes.
        qWarning() << "not scale...";
        return;
    }
    // Clamped before the ratios are taken, so the ratios match the size that setSize will keep.
    w = std::max(w, minimumSide);
    h = std::max(h, minimumSide);
    qreal sx = w / w0;
    qreal sy = h / h0;
    if (keepAspect)
        sx = sy = (sx + sy) / 2;
    setSize(w, h);

    FrameInternalItemGroup* group = internalGroup();
    auto* view = qobject_cast<QGraphicsView*>(parentWidget());
    if (!group || !view)
        return;
    // The handle's sides are the screen's; on a board turned by 90 or 270 degrees the screen's
    // width is the scene's height.
    const QTransform toView = view->viewportTransform();
    // A quarter turn shows as |m12| exceeding |m11| in the viewport transform.
    const bool turned = std::abs(toView.m12()) > std::abs(toView.m11());
    if (turned)
        std::swap(sx, sy);
    // The group's screen rectangle before scaling, kept for the comparison that follows.
    const QRectF v0 = toView.mapRect(group->sceneBoundingRect());
    beginTransform();
    const QPointF anchor = group->boundingRect().center();
    QTransform t = group->transform();
    t.translate(anchor.x(), anchor.y());
    t.scale(sx, sy);
    t.translate(-anchor.x(), -anchor.y());
    group->setTransform(t);
    Q_EMIT transformChanging();

    // Puts the side opposite the handle back where it was on the screen.
    const QRectF v1 = toView.mapRect(group->sceneBoundingRect());
    // keptX -1 keeps the left edge: the group shifts by how far its left edge moved on screen,
    // mapped back to scene units.
    const qreal cx = keptX < 0 ? v0.left() - v1.left() : keptX > 0 ? v0.right() - v1.right() : 0;
    const qreal cy = keptY < 0 ? v0.top() - v1.top() : keptY > 0 ? v0.bottom() - v1.bottom() : 0;
    const QTransform toScene = toView.inverted();
    group->setPos(group->pos() + toScene.map(QPointF(cx, cy)) - toScene.map(QPointF(0, 0)));
}

// Pinch and touch

bool IElementFrame::event(QEvent* event)
{
    // Gestures go to handlePinch unless the frame is locked; then they are ignored and false is
    // returned. Touch events first update the finger list.
    switch (event->type()) {
    case QEvent::Gesture:
        if (m_locked) {
            event->ignore();
            return false;
        }
        return handlePinch(static_cast<QGestureEvent*>(event));
    case QEvent::TouchBegin:
        trackTouch(event);
        // Taking a multi-finger sequence is what brings its end here, which lets the mouse in
        // again; a single finger is left to Qt, which turns it into mouse events.
        if (m_ignoreMouse) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        trackTouch(event);
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

// Same lock rule as the Gesture case in event.
bool IElementFrame::gestureEvent(QGestureEvent* event)
{
    if (m_locked) {
        event->ignore();
        return false;
    }
    return handlePinch(event);
}

// Keeps the ids of the fingers that are down. A TouchBegin with more than one finger turns mouse
// handling off until the next TouchEnd. A TouchBegin with one finger leaves that flag as it is.
void IElementFrame::trackTouch(QEvent* event)
{
    const auto* touch = static_cast<QTouchEvent*>(event);
    // A sequence whose end went elsewhere leaves no finger behind.
    if (event->type() == QEvent::TouchBegin)
        m_touchIds.clear();
    for (const QTouchEvent::TouchPoint& point : touch->touchPoints()) {
        if (point.state() == Qt::TouchPointReleased)
            m_touchIds.removeAll(point.id());
        else if (!m_touchIds.contains(point.id()))
            m_touchIds.append(point.id());
    }
    if (event->type() == QEvent::TouchBegin && m_touchIds.size() > 1)
        m_ignoreMouse = true;
    else if (event->type() == QEvent::TouchEnd)
        m_ignoreMouse = false;
}

// A finished pinch clears every drag flag, bakes the group back into the items and refits. Any
// other state applies this event's rotation and scale to the group, then resizes the frame to the
// group's shape. Every call returns true.
bool IElementFrame::handlePinch(QGestureEvent* event)
{
    auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture));
    if (!pinch)
        return true;
    // Items deleted since the last gesture are dropped once, when the gesture starts.
    if (pinch->state() == Qt::GestureStarted)
        dropVanishedItems();
    m_pinching = true;
    FrameInternalItemGroup* group = internalGroup();

    if (pinch->state() == Qt::GestureFinished) {
        if (m_rotating) {
            regroupTextItems();
            m_rotating = false;
        }
        m_scaling = m_translating = m_pinching = false;
        // Armed again so the next gesture's first step emits a before signal.
        m_transformArmed = true;
        if (internalGroup())
            cacheItems(true);
        endTransform();
        // The last update's geometry leaves out the view's zoom and rotation.
        if (holdsPathElement(m_items))
            regroupAndFit();
        else
            updateFrame();
        update();
        return true;
    }

    const QPinchGesture::ChangeFlags changed = pinch->changeFlags();
    if (changed & QPinchGesture::RotationAngleChanged) {
        // When nothing can turn, the pinch stops counting as pinching, and any scale change in the
        // same event is skipped as well.
        if (!prepareRotation()) {
            m_pinching = false;
            return true;
        }
        // The step since the previous update is subtracted, as in rotateStep. A jump of
        // pinchRotationJump degrees or more is skipped together with any scale change in this
        // event.
        const qreal d = pinch->lastRotationAngle() - pinch->rotationAngle();
        if (std::abs(d) >= pinchRotationJump)
            return true;
        m_rotating = true;
        if (group) {
            beginTransform();
            group->setTransformOriginPoint(group->boundingRect().center());
            group->setRotation(group->rotation() - d);
            Q_EMIT transformChanging();
        }
    }
    if (changed & QPinchGesture::ScaleFactorChanged) {
        m_scaling = true;
        const qreal f = pinch->lastScaleFactor();
        if (group) {
            // Scales about the group's scene centre and then moves the group so that centre stays
            // where it was in the scene.
            const QPointF c = group->sceneBoundingRect().center();
            beginTransform();
            const QPointF local = group->mapFromScene(c);
            QTransform t = group->transform();
            t.translate(local.x(), local.y());
            t.scale(f, f);
            t.translate(-local.x(), -local.y());
            group->setTransform(t);
            const QRectF r = group->sceneBoundingRect();
            group->setPos(group->pos() + c - r.center());
            Q_EMIT transformChanging();
        }
    }
    // Keeps the frame over the group during the pinch. This uses the same slide scaling as fitRect
    // but without mapRectForRotation.
    if (pinch->state() == Qt::GestureUpdated && group) {
        QRectF r = sceneShapeRect(group);
        if (IBoard* view = board()) {
            qDebug() << "board transform:" << view->transform();
            qDebug() << "board matrix:" << view->transform();
            if (ISlide* slide = view->currentSlide()) {
                const QTransform matrix = slide->viewMatrix();
                r.setWidth(r.width() * slide->viewScale() * matrix.m11());
                r.setHeight(r.height() * slide->viewScale() * matrix.m22());
            }
            setPosition(view->mapFromScene(r.topLeft()));
        }
        setSize(r.width(), r.height());
    }
    // Starting a pinch arms the before signal and switches the items to item caching for the
    // gesture.
    if (pinch->state() == Qt::GestureStarted) {
        m_pinching = true;
        m_transformArmed = true;
        cacheForTransform();
    }
    return true;
}

// Transforms reported as records

void IElementFrame::accumulateMove(const QPoint& delta)
{
    // Move and scale deltas add up between step signals.
    m_moveAccumulator += delta;
}

void IElementFrame::accumulateRotation(const QPoint& point)
{
    // Rotation keeps only the latest point, not a sum.
    m_rotationAccumulator = point;
}

void IElementFrame::accumulateScale(const QPoint& delta)
{
    m_scaleAccumulator += delta;
}

// Each begin clears its own accumulator and starts a fresh running total through
// emitTransformStarted.
void IElementFrame::beginMoveSignals()
{
    m_moveAccumulator = QPoint();
    emitTransformStarted(new TransformStartedParamter { this, MoveTransform });
}

void IElementFrame::beginScaleSignals()
{
    m_scaleAccumulator = QPoint();
    emitTransformStarted(new TransformStartedParamter { this, ScaleTransform });
}

void IElementFrame::beginRotationSignals()
{
    m_rotationAccumulator = QPoint();
    emitTransformStarted(new TransformStartedParamter { this, RotateTransform });
}

// Any running total from an unfinished series is replaced before the signal. The record is deleted
// right after the emission, so receivers must copy what they need during a direct call.
void IElementFrame::emitTransformStarted(TransformStartedParamter* record)
{
    delete m_runningTotal;
    m_runningTotal = new TransformDelta;
    Q_EMIT transformStarted(record);
    delete record;
}

// Takes ownership of step and deletes it after the signal, also when no series is running.
// Rotation and translation add up in the total, scales multiply, and the origin is the latest
// step's. The after rectangle becomes the base for the next step.
void IElementFrame::emitTransformDelta(
    int kind, int handle, TransformDelta* step, const QRectF& before, const QRectF& after)
{
    if (!m_runningTotal) {
        delete step;
        return;
    }
    m_runningTotal->origin = step->origin;
    m_runningTotal->rotation += step->rotation;
    m_runningTotal->scaleX *= step->scaleX;
    m_runningTotal->scaleY *= step->scaleY;
    m_runningTotal->translationX += step->translationX;
    m_runningTotal->translationY += step->translationY;
    m_signalRect = after;
    auto* record = new TransformDeltaParamter { this, kind, step, handle, before, after };
    Q_EMIT transformDelta(record);
    delete record;
    delete step;
}

// Reports the moves gathered since the last step, with the sign negated, and clears them. The
// rectangle stays as it is.
void IElementFrame::moveStepSignal()
{
    auto* step = new TransformDelta;
    step->setTranslation(-m_moveAccumulator.x(), -m_moveAccumulator.y());
    m_moveAccumulator = QPoint();
    emitTransformDelta(MoveTransform, LockBadgeHit, step, m_signalRect, m_signalRect);
}

// The angle is taken at the truncated centre of the signal rectangle, from the direction of the
// viewport origin to the accumulated point, as atan2 of cross and dot, in degrees. Centre
// (100,100) and point (100,0) give vectors (-100,-100) and (0,-100), cross 10000 and dot 10000, so
// 45 degrees.
void IElementFrame::rotationStepSignal()
{
    const QPointF centre = m_signalRect.center();
    const QPointF c(towardZero(centre.x()), towardZero(centre.y()));
    const QPointF toOrigin = QPointF(0, 0) - c;
    const QPointF toPoint = QPointF(m_rotationAccumulator) - c;
    const qreal cross = toOrigin.x() * toPoint.y() - toOrigin.y() * toPoint.x();
    const qreal dot = toOrigin.x() * toPoint.x() + toOrigin.y() * toPoint.y();
    auto* step = new TransformDelta;
    step->setOrigin(c);
    step->setRotation(std::atan2(cross, dot) * 57.29577951308232);
    m_rotationAccumulator = QPoint();
    emitTransformDelta(RotateTransform, RotateHit, step, m_signalRect, m_signalRect);
}

// left and top move the rectangle's near edges, right and bottom the far edges, each clamped so
// the new side is at least 1. The origin is the scale's fixed point: a*w/(a-c) from the left when
// the two edge moves differ, otherwise the centre. For w=100, left 0 and right 20: width 120,
// origin at r.x(), scale 1.2.
void IElementFrame::scaleStepSignal(int left, int top, int right, int bottom, int handle)
{
    const QRectF r = m_signalRect;
    const qreal w = r.width();
    const qreal h = r.height();
    qreal a = left;
    qreal b = top;
    qreal c = right;
    qreal d = bottom;
    if (w - a < 1)
        a = w - 1;
    if (h - b < 1)
        b = h - 1;
    if (w + c < 1)
        c = 1 - w;
    if (h + d < 1)
        d = 1 - h;
    const qreal newWidth = w - a + c;
    const qreal newHeight = h - b + d;
    auto* step = new TransformDelta;
    step->setOrigin(QPointF(towardZero(r.x() + (a == c ? w / 2 : a * w / (a - c))),
        towardZero(r.y() + (b == d ? h / 2 : b * h / (b - d)))));
    step->setScale(newWidth / w, newHeight / h);
    emitTransformDelta(ScaleTransform, handle, step, r, QRectF(r.x() + a, r.y() + b, newWidth, newHeight));
}

void IElementFrame::scaleStepFromAccumulator()
{
    // Only the right and bottom edges move, pulled by the negated accumulated delta, and the step
    // is reported with the LeftHit handle code.
    scaleStepSignal(0, 0, -m_scaleAccumulator.x(), -m_scaleAccumulator.y(), LeftHit);
    m_scaleAccumulator = QPoint();
}

// The running total goes out in the record and is deleted after the emission. Later deltas are
// then dropped until the next begin.
void IElementFrame::endMoveSignals()
{
    emitTransformCompleted(new TransformCompletedParamter { this, MoveTransform, m_runningTotal });
}

void IElementFrame::endScaleSignals()
{
    emitTransformCompleted(new TransformCompletedParamter { this, ScaleTransform, m_runningTotal });
}

void IElementFrame::endRotationSignals()
{
    emitTransformCompleted(new TransformCompletedParamter { this, RotateTransform, m_runningTotal });
}

void IElementFrame::emitTransformCompleted(TransformCompletedParamter* record)
{
    Q_EMIT transformCompleted(record);
    delete record;
    delete m_runningTotal;
    m_runningTotal = nullptr;
}
