/*
 * Implements the frameless base dialog, which paints its own background and optional title band
 * and turns mouse events on that band into dragging and a close box. A press either arms the close
 * box or starts a drag. A move follows the mouse only while dragging and while the close box is
 * not armed. A release closes the dialog only if the pointer is still inside the close box. All
 * title behaviour is skipped while the title is empty, and the band and close-box geometry come
 * from the PopupGeometry helpers scaled by uiScale, uiScaleX and uiScaleY.
 */
#include "ui/kit/ICustomWidget.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PopupGeometry.h"
#include "ui/kit/UiMetrics.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const char* const closeIcon = ":/root/root/close.svg";

} // namespace

ICustomWidget::ICustomWidget(QWidget* parent)
    : ICustomWidget(QString(), false, parent)
{
}

ICustomWidget::ICustomWidget(const QString& title, QWidget* parent)
    : ICustomWidget(title, false, parent)
{
}

// The other constructors delegate here. initWidget then resets the same flags and sets the window
// flags, so of these initialisers only titleText, closeButtonVisible and pressPosition keep their
// effect.
ICustomWidget::ICustomWidget(const QString& title, const bool& closeButton, QWidget* parent)
    : QDialog(parent)
    , titleAlignment(0)
    , titleText(title)
    , titleFontSize(12)
    , closeButtonVisible(closeButton)
    , closeArmed(false)
    , dragging(false)
    , closeLocked(false)
    , movable(false)
    , roundedBackground(false)
    , pressPosition(0, 0)
{
    initWidget();
}

void ICustomWidget::setTitleAlignment(int alignment)
{
    // Passes the current title and size through unchanged, so that only the alignment changes.
    setTitleInfo(titleText, titleFontSize, alignment);
}

void ICustomWidget::setTitle(const QString& title)
{
    setTitleInfo(title, titleFontSize, 0);
}

void ICustomWidget::setTitleFontSize(const int& size)
{
    setTitleInfo(titleText, size, 0);
}

// Every title setter funnels through here, so a single repaint covers the text, size and
// alignment.
void ICustomWidget::setTitleInfo(const QString& title, const int& size, int alignment)
{
    titleText = title;
    titleFontSize = size;
    titleAlignment = alignment;
    update();
}

void ICustomWidget::setMovable(const bool& movable)
{
    this->movable = movable;
}

void ICustomWidget::setCloseButtonVisible(const bool& visible)
{
    closeButtonVisible = visible;
    update();
}

void ICustomWidget::setCloseLocked(const bool& locked)
{
    closeLocked = locked;
    update();
}

bool ICustomWidget::isCloseLocked() const
{
    return closeLocked;
}

void ICustomWidget::setRoundedBackground(const bool& rounded)
{
    roundedBackground = rounded;
    update();
}

void ICustomWidget::initWidget()
{
    closeLocked = false;
    movable = false;
    closeArmed = false;
    roundedBackground = false;
    dragging = false;
    titleFontSize = 12;
    titleAlignment = 0;
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // This call replaces the flags set two lines above, leaving a frameless tool window; the
    // translucent background lets the rounded corners painted in paintEvent show through.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void ICustomWidget::mousePressEvent(QMouseEvent* event)
{
    // Only left presses on a titled dialog are handled here; all other presses go straight to
    // QDialog.
    if (!titleText.isEmpty() && event->button() == Qt::LeftButton) {
        if (closeButtonVisible && !closeLocked
            && closeBoxRect(width(), uiScale, uiScaleX, uiScaleY).contains(QPointF(event->pos()))) {
            closeArmed = true;
            update();
        }
        // A press on the close box of a movable pop-up also starts a drag; moves wait for the
        // close box to be released.
        if (movable && event->y() <= titleBandHeight(uiScaleY)) {
            dragging = true;
            pressPosition = event->pos();
        }
    }
    // The press is passed on in every case, so QDialog still sees it.
    QDialog::mousePressEvent(event);
}

void ICustomWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!titleText.isEmpty()) {
        // Releasing outside the close box just disarms it, which lets the user cancel a close by
        // sliding off the box.
        if (closeArmed) {
            if (closeBoxRect(width(), uiScale, uiScaleX, uiScaleY).contains(QPointF(event->pos())))
                close();
            closeArmed = false;
            update();
        }
        // Any release on a titled dialog ends a drag, wherever the press began.
        dragging = false;
    }
    QDialog::mouseReleaseEvent(event);
}

void ICustomWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!titleText.isEmpty() && movable && dragging && !closeArmed) {
        // The window follows the mouse, so the press position stays where it is in the widget.
        move(pos() + (event->pos() - pressPosition));
        // The flag is checked first so that setCloseLocked, which repaints, runs only on the first
        // move that follows a lock.
        if (closeLocked)
            setCloseLocked(false);
    }
    QDialog::mouseMoveEvent(event);
}

void ICustomWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped, so QDialog never rejects the dialog on it; every other key
    // goes through.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ICustomWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);

    int radius = 0;
    // The rounded look uses a vertical gradient from opaque dark grey to a partly transparent
    // near-black, with corners of 10*uiScale; otherwise the background is flat opaque grey with
    // square corners (radius 0).
    if (roundedBackground) {
        QLinearGradient gradient(0, 0, 0, height() - 1);
        gradient.setColorAt(0, QColor(50, 50, 50, 255));
        gradient.setColorAt(1, QColor(10, 10, 10, 180));
        painter.setBrush(gradient);
        radius = static_cast<int>(10 * uiScale);
    } else {
        painter.setBrush(QColor(52, 52, 52));
    }
    painter.drawRoundedRect(QRect(0, 0, width(), height()), radius, radius, Qt::AbsoluteSize);

    // Without a title, only the background is painted.
    if (titleText.isEmpty())
        return;

    // Round the band's corners, then square off its lower half.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int bandHeight = titleBandPaintHeight(uiScaleY);
    painter.drawRoundedRect(QRectF(0, 0, width(), bandHeight), 10 * uiScale, 10 * uiScale);
    // halfBand is both the top and the height of the black fill; e.g. uiScaleY 2 fills rows 30 to
    // 59 across the full width.
    const int halfBand = static_cast<int>(15 * uiScaleY);
    painter.fillRect(QRect(0, halfBand, width(), halfBand), Qt::black);

    int flags = 0;
    // An unknown alignment code leaves flags at 0, which skips the text but still draws the close
    // box.
    switch (titleAlignment) {
    case 0:
        flags = Qt::AlignVCenter | Qt::AlignLeft;
        break;
    case 1:
        flags = Qt::AlignCenter;
        break;
    case 2:
        flags = Qt::AlignVCenter | Qt::AlignRight;
        break;
    default:
        break;
    }
    if (flags) {
        QFont font(QStringLiteral("微软雅黑"));
        // Weight 75 is bold on Qt 5's font-weight scale.
        font.setWeight(75);
        font.setPointSize(scaledFontSize(titleFontSize, uiScale));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(titleTextRect(width(), uiScale, uiScaleY), flags, titleText);
    }

    if (closeButtonVisible) {
        // The icon is loaded from resources on every paint. closeArmed is passed to
        // closeBoxPaintRect, so the drawn box can depend on whether it is armed.
        QSvgRenderer renderer(QString::fromLatin1(closeIcon));
        renderer.render(&painter, closeBoxPaintRect(width(), uiScale, uiScaleX, uiScaleY, closeArmed));
    }
}

void ICustomWidget::closeEvent(QCloseEvent* event)
{
    Q_EMIT sgClose();
    QDialog::closeEvent(event);
}
