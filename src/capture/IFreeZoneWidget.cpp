/*
 * Keeps a rectangular selection on a frameless, translucent overlay and lets the user drag it. A
 * left press records which of the eight handles, the inside or nothing lies under the pointer.
 * Each later move turns the pointer's delta into edge moves through dragBy, which calls the
 * top-left, bottom-right or whole-selection mover. The selection is kept in overlay coordinates,
 * bounded by overlaySize; initGeometry takes that size from the parent or the primary screen, and
 * setSelectionRect accepts only rectangles that fit. Painting dims the four bands around the
 * selection and draws a white frame and handle discs, and a drag repaints only what changedArea
 * returns. The mouse handlers act only while the handles are visible.
 */
#include "capture/IFreeZoneWidget.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QX11Info>

#include <cmath>

namespace {

// The overlay that instance() hands out; it has no parent, so it covers the primary screen.
IFreeZoneWidget* sharedOverlay = nullptr;

// The size initGeometry starts from, and the fallback for a rectangle that does not fit.
const QSize defaultSelection(800, 600);

int minimumExtent()
{
    return static_cast<int>(200 * uiScale);
}

// The side of a handle's square, e.g. 32 at a uiScale of 2.
int handleSize()
{
    return static_cast<int>(16 * uiScale);
}

// The halving of the table of handles: truncated toward zero, the sum formed without overflow.
int half(int a, int b)
{
    // For example, half(1, 4) gives 2 and half(-3, 0) gives -1.
    return static_cast<int>((static_cast<qint64>(a) + b) / 2);
}

} // namespace

// overlaySize stays (-1, -1) only until initGeometry, which runs at the end of this constructor.
IFreeZoneWidget::IFreeZoneWidget(QWidget* parent)
    : QDialog(parent)
    , overlaySize(-1, -1)
    , lastPoint(0, 0)
    , pressed(false)
    , hit(HitNone)
    , selection(QPoint(0, 0), QPoint(0, 0))
    , active(false)
{
    // Move events then arrive without a pressed button, which updateCursor needs to follow the
    // pointer over the handles.
    setAttribute(Qt::WA_MouseTracking);
    // Pixels the overlay does not paint let what lies beneath show through, wherever the window
    // system composites.
    setAttribute(Qt::WA_TranslucentBackground);
    // initGeometry replaces these flags when there is no parent.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The size is taken here, from the parent passed in, and is not taken again if the parent
    // changes later.
    initGeometry();
}

IFreeZoneWidget* IFreeZoneWidget::instance()
{
    if (!sharedOverlay) {
        sharedOverlay = new IFreeZoneWidget(nullptr);
        // The closure deletes the overlay and clears the pointer, so a later call builds a new
        // one.
        IInstanceTeardown::add([] {
            delete sharedOverlay;
            sharedOverlay = nullptr;
        });
    }
    return sharedOverlay;
}

void IFreeZoneWidget::showFrame(const bool& show)
{
    // exec blocks until the dialog is accepted or rejected, so a showFrame(false) from an event
    // handler ends a showFrame(true).
    if (show)
        exec();
    else
        accept();
}

void IFreeZoneWidget::initGeometry()
{
    // Drops any drag in progress, so a press made before the geometry changed cannot carry over.
    active = false;
    pressed = false;
    hit = HitNone;
    if (QWidget* owner = parentWidget()) {
        overlaySize = owner->size();
        setFixedSize(overlaySize);
        move(owner->mapToGlobal(QPoint(0, 0)));
    } else {
        // Without a screen the overlay is 0 x 0, and setSelectionRect then falls back to an
        // invalid selection of all of it.
        QScreen* screen = QGuiApplication::primaryScreen();
        overlaySize = screen ? screen->size() : QSize(0, 0);
        // Stay-on-top replaces Tool here, since a window without a parent has nothing to stay
        // with.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setFixedSize(overlaySize);
        move(0, 0);
    }
    // Example: on a 1920 x 1080 overlay this gives (560,240)-(1359,839).
    setSelectionSize(defaultSelection);
}

void IFreeZoneWidget::resetSelection()
{
    setSelectionSize(overlaySize);
}

void IFreeZoneWidget::setSelectionSize(const QSize& size)
{
    // Centred by halves, each truncated; an odd difference leaves the extra pixel on the right or
    // bottom.
    const int x1 = overlaySize.width() / 2 - size.width() / 2;
    const int y1 = overlaySize.height() / 2 - size.height() / 2;
    setSelectionRect(QRect(QPoint(x1, y1), QPoint(x1 + size.width() - 1, y1 + size.height() - 1)));
}

bool IFreeZoneWidget::fits(const QRect& rect) const
{
    // Wholly inside means the intersection with the overlay's own rectangle is the rectangle
    // itself; an empty or inverted one never fits.
    return rect.isValid() && rect.intersected(QRect(QPoint(0, 0), overlaySize)) == rect;
}

void IFreeZoneWidget::setSelectionRect(const QRect& rect)
{
    QRect taken = rect;
    if (!fits(taken)) {
        const QPoint corner(overlaySize.width() / 2 - defaultSelection.width() / 2,
            overlaySize.height() / 2 - defaultSelection.height() / 2);
        taken = QRect(corner, defaultSelection);
        // An overlay too small for the default gets a selection of all of it: falling back to
        // the same misfit again would never end.
        if (!fits(taken))
            taken = QRect(QPoint(0, 0), overlaySize);
    }
    selection = taken;
    update();
}

QRect IFreeZoneWidget::selectionRect() const
{
    return selection;
}

QRect IFreeZoneWidget::frameRect() const
{
    // Every handle, hit test and cursor area is computed from this rectangle, so it is the one
    // place to change what the frame is.
    return selection;
}

QRect IFreeZoneWidget::globalSelectionRect() const
{
    // Keeps the selection's right-minus-left, e.g. (560,240)-(1359,839) on an overlay at global
    // (100,0) becomes (660,240)-(1459,839).
    const QPoint g = mapToGlobal(selection.topLeft());
    return QRect(g, QPoint(g.x() + selection.right() - selection.left(), g.y() + selection.bottom() - selection.top()));
}

int IFreeZoneWidget::hitCode() const
{
    return hit;
}

void IFreeZoneWidget::setHandlesVisible(const bool& on)
{
    active = on;
    update();
}

bool IFreeZoneWidget::isHandlesVisible() const
{
    return active;
}

QRect IFreeZoneWidget::handleRect(const QPoint& centre) const
{
    const int h = handleSize();
    // A square centred on the point, so half of each handle lies outside the selection.
    return QRect(centre.x() - h / 2, centre.y() - h / 2, h, h);
}

QRect IFreeZoneWidget::topLeftHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(r.left(), r.top()));
}

QRect IFreeZoneWidget::topHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(half(r.left(), r.right()), r.top()));
}

QRect IFreeZoneWidget::topRightHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(r.right(), r.top()));
}

QRect IFreeZoneWidget::bottomLeftHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(r.left(), r.bottom()));
}

QRect IFreeZoneWidget::bottomHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(half(r.left(), r.right()), r.bottom()));
}

QRect IFreeZoneWidget::bottomRightHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(r.right(), r.bottom()));
}

QRect IFreeZoneWidget::leftHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(r.left(), half(r.top(), r.bottom())));
}

QRect IFreeZoneWidget::rightHandleRect() const
{
    const QRect r = frameRect();
    return handleRect(QPoint(r.right(), half(r.top(), r.bottom())));
}

void IFreeZoneWidget::moveTopLeft(const QPoint& delta)
{
    const int m = minimumExtent();
    const int x = selection.left() + delta.x();
    // A refused axis is not clamped: with m 200, left 560 and right 1359, a delta of +700 leaves
    // left at 560 instead of stopping it at 1159.
    if (x >= 0 && selection.right() - x >= m)
        selection.setLeft(x);
    const int y = selection.top() + delta.y();
    if (y >= 0 && selection.bottom() - y >= m)
        selection.setTop(y);
}

void IFreeZoneWidget::moveBottomRight(const QPoint& delta)
{
    const int m = minimumExtent();
    const int x = selection.right() + delta.x();
    // The same all-or-nothing test for the bottom-right corner, against the overlay's far edges.
    if (x <= overlaySize.width() && x - selection.left() >= m)
        selection.setRight(x);
    const int y = selection.bottom() + delta.y();
    if (y <= overlaySize.height() && y - selection.top() >= m)
        selection.setBottom(y);
}

void IFreeZoneWidget::moveSelection(const QPoint& delta)
{
    const int x = selection.left() + delta.x();
    // The size is kept; an axis that would cross an edge does not move at all, even part of the
    // way.
    if (x >= 0 && x <= overlaySize.width() - (selection.right() - selection.left()))
        selection.moveLeft(x);
    const int y = selection.top() + delta.y();
    if (y >= 0 && y <= overlaySize.height() - (selection.bottom() - selection.top()))
        selection.moveTop(y);
}

int IFreeZoneWidget::hitTest(const QPoint& p)
{
    // The order must match HitTopLeft through HitRight, since the loop below indexes this array by
    // hit code.
    const QRect handles[] = { topLeftHandleRect(), topHandleRect(), topRightHandleRect(), bottomLeftHandleRect(),
        bottomHandleRect(), bottomRightHandleRect(), leftHandleRect(), rightHandleRect() };
    // Handles come after the inside test and override it, so a point on a handle counts as the
    // handle; the first matching handle wins.
    hit = frameRect().contains(p) ? HitInside : HitNone;
    for (int code = HitTopLeft; code <= HitRight; ++code) {
        if (handles[code].contains(p)) {
            hit = code;
            break;
        }
    }
    return hit;
}

void IFreeZoneWidget::updateCursor(const QPoint& p)
{
    // Handles are checked before the frame: they overlap its inside, and otherwise their inner
    // halves would show the move cursor.
    const std::pair<QRect, Qt::CursorShape> areas[] = { { topLeftHandleRect(), Qt::SizeFDiagCursor },
        { bottomRightHandleRect(), Qt::SizeFDiagCursor }, { topRightHandleRect(), Qt::SizeBDiagCursor },
        { bottomLeftHandleRect(), Qt::SizeBDiagCursor }, { topHandleRect(), Qt::SizeVerCursor },
        { bottomHandleRect(), Qt::SizeVerCursor }, { leftHandleRect(), Qt::SizeHorCursor },
        { rightHandleRect(), Qt::SizeHorCursor }, { frameRect(), Qt::SizeAllCursor } };
    for (const auto& area : areas) {
        if (area.first.contains(p)) {
            setCursor(area.second);
            return;
        }
    }
    setCursor(Qt::ArrowCursor);
}

void IFreeZoneWidget::dragBy(int code, const QPoint& delta)
{
    // Each hit code maps to its edges: top and left go through moveTopLeft, bottom and right
    // through moveBottomRight, one axis each where only one edge moves. HitNone moves nothing.
    switch (code) {
    case HitTopLeft:
        moveTopLeft(delta);
        break;
    case HitTop:
        moveTopLeft(QPoint(0, delta.y()));
        break;
    case HitTopRight:
        moveTopLeft(QPoint(0, delta.y()));
        moveBottomRight(QPoint(delta.x(), 0));
        break;
    case HitBottomLeft:
        moveTopLeft(QPoint(delta.x(), 0));
        moveBottomRight(QPoint(0, delta.y()));
        break;
    case HitBottom:
        moveBottomRight(QPoint(0, delta.y()));
        break;
    case HitBottomRight:
        moveBottomRight(delta);
        break;
    case HitLeft:
        moveTopLeft(QPoint(delta.x(), 0));
        break;
    case HitRight:
        moveBottomRight(QPoint(delta.x(), 0));
        break;
    case HitInside:
        moveSelection(delta);
        break;
    default:
        break;
    }
}

bool IFreeZoneWidget::needsBackground() const
{
    return QX11Info::isPlatformX11() && !QX11Info::isCompositingManagerRunning();
}

void IFreeZoneWidget::showEvent(QShowEvent* event)
{
    // Cleared first, so a showing that does not need a background paints none that was grabbed
    // before.
    background = QPixmap();
    if (needsBackground()) {
        if (QWidget* owner = parentWidget()) {
            background = owner->grab();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Window 0 grabs the whole primary screen, matching the overlay's size when there is
            // no parent.
            background = screen->grabWindow(0);
        }
    }
    QDialog::showEvent(event);
}

void IFreeZoneWidget::hideEvent(QHideEvent* event)
{
    // Stale once hidden: the next showing grabs afresh.
    background = QPixmap();
    QDialog::hideEvent(event);
}

void IFreeZoneWidget::mousePressEvent(QMouseEvent* event)
{
    if (active && event->button() == Qt::LeftButton) {
        lastPoint = event->localPos().toPoint();
        pressed = true;
        // Records the hit that every move until release is applied to; lastPoint is the anchor for
        // the first delta.
        hitTest(lastPoint);
    }
    QDialog::mousePressEvent(event);
}

void IFreeZoneWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (active && event->button() == Qt::LeftButton) {
        pressed = false;
        // Nothing moves before the next press; the cursor stays an arrow until the next move,
        // which runs updateCursor.
        hit = HitNone;
        setCursor(Qt::ArrowCursor);
    }
    QDialog::mouseReleaseEvent(event);
}

void IFreeZoneWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
}

void IFreeZoneWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->localPos().toPoint();
    if (active && pressed) {
        const QRect before = selection;
        dragBy(hit, position - lastPoint);
        // The anchor advances even when a move was refused, so the refused part is dropped, not
        // stored up, and the edge falls behind the pointer.
        lastPoint = position;
        // Only what changed: on a 4K screen a full repaint per mouse move lags behind the pointer.
        if (selection != before)
            update(changedArea(before, selection));
    } else if (active) {
        updateCursor(position);
    }
    QDialog::mouseMoveEvent(event);
}

QRegion IFreeZoneWidget::decorationArea(const QRect& rect) const
{
    // The frame's pen straddles the selection's outline; antialiasing touches one pixel more.
    const int k = static_cast<int>(std::ceil(uiScale / 2)) + 2;
    const QRect outline(rect.left(), rect.top(), rect.width(), rect.height());
    // A band 2k wide centred on the outline: the rectangle grown by k, less the rectangle shrunk
    // by k.
    QRegion area = QRegion(outline.adjusted(-k, -k, k, k)).subtracted(QRegion(outline.adjusted(k, k, -k, -k)));
    const int h = handleSize();
    const QPoint centres[] = { rect.topLeft(), QPoint(half(rect.left(), rect.right()), rect.top()), rect.topRight(),
        rect.bottomLeft(), QPoint(half(rect.left(), rect.right()), rect.bottom()), rect.bottomRight(),
        QPoint(rect.left(), half(rect.top(), rect.bottom())), QPoint(rect.right(), half(rect.top(), rect.bottom())) };
    for (const QPoint& c : centres)
        area += QRect(c.x() - h / 2 - 1, c.y() - h / 2 - 1, h + 2, h + 2);
    return area;
}

QRegion IFreeZoneWidget::changedArea(const QRect& from, const QRect& to) const
{
    // The pixels inside one rectangle but not the other change their dimming; moving right by 10
    // yields two 10-pixel strips.
    const QRegion dimming = QRegion(from).xored(QRegion(to));
    return dimming + decorationArea(from) + decorationArea(to);
}

void IFreeZoneWidget::paintEvent(QPaintEvent* event)
{
    // While inactive nothing is painted, so the translucent overlay shows only what lies beneath.
    if (!active)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);

    const QRect whole(QPoint(0, 0), size());
    const QRect clear(selection.left(), selection.top(), selection.right() - selection.left() + 1,
        selection.bottom() - selection.top() + 1);
    const QColor dim(0, 0, 0, 100);
    for (const QRect& dirty : event->region()) {
        if (!background.isNull()) {
            const qreal ratio = background.devicePixelRatio();
            // The pixmap is in device pixels: at a ratio of 2, a dirty (10,10,5,5) reads
            // (20,20,10,10) from it.
            const QRectF source(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio);
            painter.drawPixmap(QRectF(dirty), background, source);
        }
        // The surroundings, as the four bands around the selection: the same pixels as the
        // overlay less the selection, without rasterising a path the size of the screen.
        const QRect bands[] = { QRect(whole.left(), whole.top(), whole.width(), clear.top()),
            QRect(QPoint(whole.left(), clear.bottom() + 1), whole.bottomRight()),
            QRect(QPoint(whole.left(), clear.top()), QPoint(clear.left() - 1, clear.bottom())),
            QRect(QPoint(clear.right() + 1, clear.top()), QPoint(whole.right(), clear.bottom())) };
        for (const QRect& band : bands) {
            const QRect part = band.intersected(dirty);
            if (!part.isEmpty())
                painter.fillRect(part, dim);
        }
    }

    QPen frame(Qt::white);
    frame.setWidthF(uiScale);
    frame.setStyle(Qt::SolidLine);
    painter.setPen(frame);
    painter.setBrush(QColor(0, 0, 0, 1));
    // The frame and the discs are drawn whole each time; the painter is clipped to the repainted
    // region, so only the part inside it changes.
    painter.drawRects(&selection, 1);

    drawSelection(&painter);
}

void IFreeZoneWidget::drawSelection(QPainter* painter)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    // The same order as in hitTest; the discs fill their squares with no outline.
    const QRect handles[] = { topLeftHandleRect(), topHandleRect(), topRightHandleRect(), bottomLeftHandleRect(),
        bottomHandleRect(), bottomRightHandleRect(), leftHandleRect(), rightHandleRect() };
    for (const QRect& handle : handles)
        painter->drawEllipse(handle);
}
