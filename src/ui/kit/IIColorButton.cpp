/*
 * Paints a round colour swatch by hand and reports each click together with the swatch's id. The
 * constructor scales the requested size by uiScale and fixes the button at that size. paintEvent
 * picks one of four looks, depending on whether the colour is transparent and whether the swatch
 * is checkable. It uses drawSector for the pies of the wheel and drawRingSegment for the ring of a
 * checked swatch. The width from swatchRingWidth sets both the rim and the inset of the fill.
 */
#include "ui/kit/IIColorButton.h"

#include "app/SettingsVariables.h"
#include "ui/kit/ColorSwatchGeometry.h"

#include <QPainter>
#include <QPainterPath>

IIColorButton::IIColorButton(
    const QVariant& id, const QColor& color, const bool& checkable, const QSize& size, QWidget* parent)
    : QToolButton(parent)
    , fixedButtonSize(size)
    , swatchColor(color)
    , checked(false)
    , checkableSwatch(checkable)
    , id(id)
{
    initButton();
}

QColor IIColorButton::color() const
{
    return swatchColor;
}

QSize IIColorButton::buttonSize() const
{
    return fixedButtonSize;
}

bool IIColorButton::isButtonChecked() const
{
    return checked;
}

QVariant IIColorButton::buttonId() const
{
    return id;
}

// Updates both the flag that paintEvent reads and the QToolButton's own state; neither call emits
// sgButtonClick.
void IIColorButton::setButtonChecked(const bool& checked)
{
    this->checked = checked;
    setChecked(checked);
}

void IIColorButton::setButtonSize(const QSize& size)
{
    fixedButtonSize = size;
    setFixedSize(size);
}

void IIColorButton::setColor(const QColor& color)
{
    swatchColor = color;
    update();
}

void IIColorButton::drawRingSegment(
    QPainter* painter, int radius, int startAngle, int spanAngle, int ringWidth, const QColor& color)
{
    // The path starts at the centre, so arcTo yields a full pie. Subtracting the inner ellipse,
    // inset by ringWidth on every side, leaves only the band; with a span of 360 the result is a
    // whole annulus.
    const QRectF outer(-radius, -radius, 2 * radius, 2 * radius);
    QPainterPath segment;
    segment.moveTo(0, 0);
    segment.arcTo(outer, startAngle, spanAngle);
    QPainterPath inner;
    inner.addEllipse(outer.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth));
    painter->setBrush(color);
    painter->drawPath(segment.subtracted(inner));
}

void IIColorButton::drawSector(QPainter* painter, int radius, int startAngle, int spanAngle, int, const QColor& color)
{
    painter->setBrush(color);
    // QPainter pie angles are in sixteenths of a degree, hence the factor of 16; arcTo above takes
    // plain degrees.
    painter->drawPie(QRectF(-radius, -radius, 2 * radius, 2 * radius), startAngle * 16, spanAngle * 16);
}

void IIColorButton::initButton()
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Scaling happens only here, so fixedButtonSize holds scaled pixels from then on; e.g. 24x24
    // at uiScale 1.5 becomes 36x36.
    fixedButtonSize = QSize(
        static_cast<int>(fixedButtonSize.width() * uiScale), static_cast<int>(fixedButtonSize.height() * uiScale));
    setFixedSize(fixedButtonSize);
    if (checkableSwatch)
        setCheckable(true);
    // For a checkable swatch, clicked carries the new check state, and false otherwise, so the
    // stored flag follows the widget.
    connect(this, &QToolButton::clicked, this, [this](bool clickedChecked) {
        checked = clickedChecked;
        update();
        Q_EMIT sgButtonClick(checked, id);
    });
}

void IIColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const int w = width();
    const int h = height();
    // The radius comes from the width alone; the height is used only to place the centre.
    const int radius = w / 2;
    const int ring = swatchRingWidth(uiScale);

    if (swatchColor == QColor(Qt::transparent)) {
        if (!checkableSwatch) {
            painter.setBrush(Qt::black);
            painter.drawEllipse(rect());
        }
        painter.translate(w / 2, h / 2);
        // A checkable wheel leaves room for its outer ring; e.g. width 36 at uiScale 1.5 gives
        // radius 18 and ring 3, so the wheel radius is 12 here, against 15 for a non-checkable
        // swatch.
        const int wheelRadius = checkableSwatch ? radius - 2 * ring : radius - ring;
        const auto sectors = colorWheelSectors();
        for (const ColorWheelSector& sector : sectors)
            drawSector(&painter, wheelRadius, sector.startAngle, sector.spanAngle, ring, sector.color);
        // The checked ring repeats the five sector colours outside the wheel.
        if (checkableSwatch && checked) {
            for (const ColorWheelSector& sector : sectors)
                drawRingSegment(&painter, radius, sector.startAngle, sector.spanAngle, ring, sector.color);
        }
        return;
    }

    // A non-checkable swatch is a black disc with the colour inset by one ring width, so the black
    // shows as a rim.
    if (!checkableSwatch) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(rect());
        painter.setBrush(swatchColor);
        painter.drawEllipse(QRect(QPoint(ring, ring), QPoint(w - 1 - ring, h - 1 - ring)));
        return;
    }

    // A checkable swatch insets its colour by two ring widths, which leaves a one-ring gap inside
    // the full-radius ring drawn when it is checked.
    painter.setBrush(swatchColor);
    painter.drawEllipse(QRect(2 * ring, 2 * ring, w - 4 * ring, h - 4 * ring));
    if (checked) {
        painter.translate(w / 2, h / 2);
        drawRingSegment(&painter, radius, 0, 360, ring, swatchColor);
    }
}
