/*
 * Draws a round colour button and keeps a checked flag of its own beside Qt's. A click goes
 * through onClicked, which updates the flag and reports it with the button's id. setButtonChecked
 * sets both flags for callers that manage a group. Painting has four cases, swatch or wheel, each
 * checkable or not. Non-checkable buttons get a black rim, and checkable ones an inset fill with a
 * ring in the outer band while checked.
 */
#include "board/widgets/IColorButton.h"

#include "app/SettingsVariables.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The wheel of further colours: five sectors of 72 degrees.
const Qt::GlobalColor wheelColors[] = { Qt::red, Qt::blue, Qt::yellow, Qt::magenta, Qt::green };

// The path starts at the centre, so the arc closes into a pie slice rather than a chord.
QPainterPath sectorPath(int radius, int startAngle, int spanAngle)
{
    QPainterPath path(QPointF(0, 0));
    path.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), startAngle, spanAngle);
    return path;
}

} // namespace

IColorButton::IColorButton(
    const QVariant& id, const QColor& color, const bool& checkable, const QSize& size, QWidget* parent)
    : QToolButton(parent)
    , m_fixedSize(size)
    , m_swatchColor(color)
    , m_checked(false)
    , m_checkable(checkable)
    , m_id(id)
{
    initButton();
}

QColor IColorButton::color() const
{
    return m_swatchColor;
}

QSize IColorButton::buttonSize() const
{
    return m_fixedSize;
}

bool IColorButton::isButtonChecked() const
{
    return m_checked;
}

QVariant IColorButton::buttonId() const
{
    return m_id;
}

void IColorButton::setButtonChecked(const bool& checked)
{
    m_checked = checked;
    QAbstractButton::setChecked(checked);
    update();
}

void IColorButton::setButtonSize(const QSize& size)
{
    m_fixedSize = size;
    setFixedSize(size);
}

void IColorButton::setColor(const QColor& color)
{
    m_swatchColor = color;
    update();
}

void IColorButton::drawRingSegment(
    QPainter* painter, int outerRadius, int startAngle, int spanAngle, int ringWidth, const QColor& color)
{
    painter->setBrush(color);
    QPainterPath inner;
    // The inner disc is cut from the sector, leaving the band between outerRadius - ringWidth and
    // outerRadius, e.g. radius 18 to 20 for outer 20 and width 2.
    inner.addEllipse(QRectF(-outerRadius + ringWidth, -outerRadius + ringWidth, 2 * outerRadius - 2 * ringWidth,
        2 * outerRadius - 2 * ringWidth));
    painter->drawPath(sectorPath(outerRadius, startAngle, spanAngle).subtracted(inner));
}

void IColorButton::drawSector(
    QPainter* painter, int radius, int startAngle, int spanAngle, int /*width*/, const QColor& color)
{
    painter->setBrush(color);
    painter->drawPath(sectorPath(radius, startAngle, spanAngle));
}

void IColorButton::initButton()
{
    setAttribute(Qt::WA_TranslucentBackground);
    const double s = boardUiScale;
    // Scaled once here, e.g. 30×30 at scale 1.5 becomes 45×45.
    m_fixedSize = QSize(int(m_fixedSize.width() * s), int(m_fixedSize.height() * s));
    setFixedSize(m_fixedSize);
    if (m_checkable)
        setCheckable(true);
    connect(this, &QAbstractButton::clicked, this, &IColorButton::onClicked);
}

void IColorButton::paintEvent(QPaintEvent* /*event*/)
{
    const int w = width();
    const int h = height();
    // p is the scaled rim and ring width, e.g. 3 at scale 1.5.
    const int p = int(2 * boardUiScale);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    if (m_swatchColor == QColor(Qt::transparent)) {
        if (!m_checkable) {
            painter.setBrush(Qt::black);
            painter.drawEllipse(rect());
        }
        painter.translate(w / 2, h / 2);
        // A checkable wheel leaves 2p for the ring, and a plain one p for the black rim. At width
        // 40 and p 2, the checkable wheel has radius 16 and its ring runs from 18 to 20.
        const int radius = m_checkable ? w / 2 - 2 * p : w / 2 - p;
        for (int i = 0; i < 5; ++i)
            drawSector(&painter, radius, 72 * i, 72, 0, wheelColors[i]);
        if (m_checkable && m_checked) {
            for (int i = 0; i < 5; ++i)
                drawRingSegment(&painter, w / 2, 72 * i, 72, p, wheelColors[i]);
        }
        return;
    }

    if (!m_checkable) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(rect());
        painter.setBrush(m_swatchColor);
        painter.drawEllipse(rect().adjusted(p, p, -p, -p));
        return;
    }
    painter.setBrush(m_swatchColor);
    // Insetting the swatch by 2p leaves a gap p wide between it and the ring drawn at the outer
    // edge.
    painter.drawEllipse(QRect(2 * p, 2 * p, w - 4 * p, h - 4 * p));
    if (m_checked) {
        painter.translate(w / 2, h / 2);
        drawRingSegment(&painter, w / 2, 0, 360, p, m_swatchColor);
    }
}

void IColorButton::onClicked(bool checked)
{
    // A click on a checked swatch leaves it checked; Qt's own state is left unchecked.
    if (!(m_checked && !checked)) {
        m_checked = checked;
        update();
    }
    // Fires on every click, even when the checked state did not change.
    Q_EMIT sgButtonClick(m_checked, m_id);
}
