/*
 * A frameless, translucent tool dialog that paints its own rounded panel and, when it has a title,
 * a title band 30 scaled pixels high with an optional close box. Press, move and release work
 * together. A press in the close box arms it, and a release still inside the box closes the
 * dialog. A press in the band of a movable widget starts a drag that follows the pointer. With an
 * empty title none of this mouse handling applies. Every close emits sgClose.
 */
#include "board/widgets/IBaseWidget.h"

#include "app/SettingsVariables.h"
#include "board/widgets/BoardFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Widget-local points are rounded to whole pixels for hit tests and drag offsets.
QPoint roundedPoint(const QPointF& point)
{
    return QPoint(qRound(point.x()), qRound(point.y()));
}

} // namespace

IBaseWidget::IBaseWidget(QWidget* parent)
    : IBaseWidget(QString(), false, parent)
{
}

IBaseWidget::IBaseWidget(const QString& title, QWidget* parent)
    : IBaseWidget(title, false, parent)
{
}

IBaseWidget::IBaseWidget(const QString& title, const bool& closeButton, QWidget* parent)
    : QDialog(parent)
    , m_titleAlignment(0)
    , m_title(title)
    , m_titleFontSize(10)
    , m_closeButtonVisible(closeButton)
    , m_closePressed(false)
    , m_dragging(false)
    , m_closeLocked(false)
    , m_movable(false)
{
    initWidget();
}

IBaseWidget::~IBaseWidget() = default;

void IBaseWidget::setTitleAlignment(int alignment)
{
    setTitleInfo(m_title, m_titleFontSize, alignment);
}

void IBaseWidget::setTitle(const QString& title)
{
    setTitleInfo(title, m_titleFontSize, 0);
}

void IBaseWidget::setTitleFontSize(const int& size)
{
    setTitleInfo(m_title, size, 0);
}

void IBaseWidget::setTitleInfo(const QString& title, const int& fontSize, int alignment)
{
    m_title = title;
    m_titleFontSize = fontSize;
    m_titleAlignment = alignment;
    update();
}

void IBaseWidget::setMovable(const bool& movable)
{
    m_movable = movable;
}

void IBaseWidget::setCloseButtonVisible(const bool& visible)
{
    m_closeButtonVisible = visible;
    update();
}

void IBaseWidget::setCloseLocked(const bool& locked)
{
    m_closeLocked = locked;
    update();
}

bool IBaseWidget::isCloseLocked() const
{
    return m_closeLocked;
}

QString IBaseWidget::title() const
{
    return m_title;
}

int IBaseWidget::titleAlignment() const
{
    return m_titleAlignment;
}

int IBaseWidget::titleFontSize() const
{
    return m_titleFontSize;
}

QRectF IBaseWidget::closeButtonRect() const
{
    // At scale factors of 1 the box is 16×16, 10 pixels from the right edge and centred in the
    // 30-high band, so at width 300 it spans x 274 to 290 and y 7 to 23.
    const int side = int(16 * boardUiScaleX);
    return QRectF(width() - 10 * boardUiScale - side, (30 * boardUiScaleY - side) / 2, side, side);
}

void IBaseWidget::initWidget()
{
    m_closeLocked = false;
    m_movable = false;
    m_closePressed = false;
    m_dragging = false;
    m_titleFontSize = 10;
    m_titleAlignment = 0;
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void IBaseWidget::paintEvent(QPaintEvent* /*event*/)
{
    const double s = boardUiScale;
    const double sY = boardUiScaleY;
    const int w = width();
    const int h = height();
    const int k = int(s);
    const double radius = 10 * s;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);
    painter.setBrush(QColor(230, 230, 230));
    // A grey rounded rectangle under a lighter one inset by int(scale) leaves a border about one
    // scaled pixel wide.
    painter.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRoundedRect(QRectF(k, k, int(w - 2 * s), int(h - 2 * s)), radius, radius);
    if (m_title.isEmpty())
        return;

    const QColor band(197, 228, 249);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(k, k, int(w - 2 * s), int(30 * sY)), radius, radius);
    // Squares off the band's lower corners.
    painter.fillRect(QRect(int(s), int(15 * sY + s), int(w - 2 * s), int(15 * sY)), band);

    // Weight 75 is Qt's bold weight.
    painter.setFont(boardFont(m_titleFontSize, 75));
    painter.setPen(Qt::black);
    const QRectF textRect(10 * s, s, w - 20 * s, 30 * sY);
    static const Qt::Alignment alignments[]
        = { Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter };
    if (m_titleAlignment >= 0 && m_titleAlignment <= 2)
        painter.drawText(textRect, int(alignments[m_titleAlignment]), m_title);

    if (m_closeButtonVisible) {
        QRectF box = closeButtonRect();
        if (m_closePressed) {
            // A pressed box shifts down and right by a tenth of its width, e.g. 1 pixel for a
            // 16-pixel box.
            const int shift = int(box.width()) / 10;
            box.translate(shift, shift);
        }
        QSvgRenderer(QStringLiteral(":/itemframe/redclose.svg")).render(&painter, box);
    }
}

void IBaseWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_title.isEmpty() && event->button() == Qt::LeftButton) {
        const QPoint point = roundedPoint(event->localPos());
        // A locked close box ignores presses, so it can never be armed.
        if (m_closeButtonVisible && !m_closeLocked && closeButtonRect().contains(point)) {
            m_closePressed = true;
            update();
        }
        // Drags start only within the top 30 scaled pixels. A press on the close box of a movable
        // widget arms both, but moves are ignored while the box is armed.
        if (m_movable && point.y() <= 30 * boardUiScaleY) {
            m_dragging = true;
            m_pressPoint = point;
        }
    }
    QWidget::mousePressEvent(event);
}

void IBaseWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_title.isEmpty()) {
        if (m_closePressed) {
            if (closeButtonRect().contains(roundedPoint(event->localPos())))
                close();
            m_closePressed = false;
            update();
        }
        m_dragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void IBaseWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_title.isEmpty() && m_movable && m_dragging && !m_closePressed) {
        // The window moves with the pointer, so the local position minus the press point is the
        // distance still to go. Pressed at (50, 10) and moved to local (55, 12), the window shifts
        // by (5, 2).
        move(pos() + (roundedPoint(event->localPos()) - m_pressPoint));
        // Dragging the window unlocks its close box.
        if (m_closeLocked)
            setCloseLocked(false);
    }
    QWidget::mouseMoveEvent(event);
}

void IBaseWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        // A pop-up without a close box is shown and hidden by its owner (the text tool bar by its
        // text frame): hidden by the dialog's own Escape it would stay hidden while the owner takes
        // it for shown.
        if (!m_title.isEmpty() && m_closeButtonVisible && !m_closeLocked)
            close();
        // Returning here keeps QDialog's own Escape handling from ever running.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void IBaseWidget::closeEvent(QCloseEvent* event)
{
    // Emitted for every close, whether it comes from the box, Escape or a close() call elsewhere.
    Q_EMIT sgClose();
    QDialog::closeEvent(event);
}
