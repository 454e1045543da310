/*
 * Keeps a colour and a thickness in force behind a grid of swatches and a slider. Swatch clicks
 * arrive in slButtonClick, which either reports a new colour through sgChangeColor as new and
 * previous colour, or opens the spectrum panel for the transparent swatch. A colour picked in that
 * panel comes back through onPanelColor. setColor and setThickness both go through
 * setColorAndThickness, which checks swatches without reporting a colour, and slider moves are
 * forwarded unchanged as sgChangeThickness.
 */
#include "board/widgets/IColorPalette.h"

#include "app/SettingsVariables.h"
#include "board/widgets/IColorButton.h"
#include "board/widgets/IColorPanel.h"
#include "board/widgets/ICustomSlider.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

bool isFurtherColors(const QColor& color)
{
    return color == QColor(Qt::transparent);
}

// Whether a swatch of `swatch` stands for `color`. RGB only, as text colours carry the ink
// opacity as alpha; but the transparent further-colours swatch is not black.
bool sameChoice(const QColor& swatch, const QColor& color)
{
    // rgb() reports every colour as opaque, so transparent and black give the same value; only two
    // further-colours values match each other.
    if (isFurtherColors(swatch) || isFurtherColors(color))
        return isFurtherColors(swatch) && isFurtherColors(color);
    // Example: black ink at half opacity still matches the black swatch.
    return swatch.rgb() == color.rgb();
}

QList<QColor> defaultColors()
{
    return { Qt::black, Qt::red, Qt::yellow, QColor(0, 176, 78), QColor(0, 108, 185), QColor(112, 48, 160),
        QColor(102, 50, 0), Qt::transparent };
}

} // namespace

// Eight swatches, four to a row, so they fill grid rows 1 and 2 in 40 by 40 cells.
IColorPalette::IColorPalette(QWidget* parent)
    : IColorPalette(defaultColors(), true, QSize(40, 40), parent)
{
}

IColorPalette::IColorPalette(const QList<QColor>& colors, const bool& checkable, const QSize& cellSize, QWidget* parent)
    : QWidget(parent)
    , m_cellSize(cellSize)
    , m_checkable(checkable)
    , m_thickness(0)
    , m_slider(nullptr)
    , m_colorGrid(nullptr)
    , m_colorPanel(nullptr)
    , m_colors(colors)
{
    initUi();
}

void IColorPalette::setThicknessRange(const int& minimum, const int& maximum)
{
    m_slider->setRange(minimum, maximum);
}

void IColorPalette::setSliderValue(const int& value)
{
    m_slider->setValue(value, true, true);
}

void IColorPalette::setColor(const QColor& color)
{
    setColorAndThickness(color, m_thickness);
}

QColor IColorPalette::color() const
{
    return m_currentColor;
}

void IColorPalette::setThickness(const int& thickness)
{
    setColorAndThickness(m_currentColor, thickness);
}

int IColorPalette::thickness() const
{
    return m_thickness;
}

// Every matching swatch is checked, then all others are unchecked. With no match and no
// further-colours swatch last, checked stays null and every swatch ends unchecked.
void IColorPalette::setColorAndThickness(const QColor& color, const int& thickness)
{
    IColorButton* checked = nullptr;
    for (IColorButton* button : qAsConst(m_buttons)) {
        if (sameChoice(button->color(), color)) {
            button->setButtonChecked(true);
            checked = button;
        }
    }
    if (!checked && !m_buttons.isEmpty() && isFurtherColors(m_buttons.last()->color())) {
        checked = m_buttons.last();
        checked->setButtonChecked(true);
    }
    uncheckAllBut(checked);
    m_currentColor = color;
    m_thickness = thickness;
    // QSlider signals only a real change, so an unchanged thickness reports nothing.
    m_slider->setValue(thickness, true, true);
}

void IColorPalette::setThicknessVisible(const bool& visible)
{
    m_slider->setVisible(visible);
    adjustSize();
}

void IColorPalette::setColorGridVisible(const bool& visible)
{
    m_colorGrid->setVisible(visible);
    adjustSize();
}

QList<IColorButton*> IColorPalette::buttons() const
{
    return m_buttons;
}

ICustomSlider* IColorPalette::slider() const
{
    return m_slider;
}

IColorPanel* IColorPalette::colorPanel() const
{
    return m_colorPanel;
}

// Only a click that checks counts. Clicking the swatch already in force changes nothing, except
// that the further-colours one reopens the panel.
void IColorPalette::slButtonClick(bool checked, QVariant id)
{
    if (!checked)
        return;
    const QColor color = id.value<QColor>();
    if (sameChoice(color, m_currentColor)) {
        if (isFurtherColors(m_currentColor))
            m_colorPanel->showFrame(true);
        return;
    }

    // Found before the loop below, so uncheckAllBut keeps it checked.
    IColorButton* clicked = clickedButton(color);
    IColorButton* current = nullptr;
    for (IColorButton* button : qAsConst(m_buttons)) {
        if (sameChoice(button->color(), m_currentColor)) {
            current = button;
            break;
        }
    }
    uncheckAllBut(clicked);
    // The colour in force had a swatch. Example: with black in force, a red click emits (red,
    // black); the previous colour sent is the swatch's, without the ink's alpha. For the
    // further-colours swatch the transparent colour is recorded, and the panel's pick then arrives
    // through onPanelColor.
    if (current) {
        m_currentColor = color;
        if (isFurtherColors(color))
            m_colorPanel->showFrame(true);
        else
            Q_EMIT sgChangeColor(color, current->color());
        return;
    }
    // The colour in force came from the panel.
    if (isFurtherColors(color)) {
        // m_currentColor keeps the panel's colour until a pick replaces it.
        m_colorPanel->showFrame(true);
        (clicked ? clicked : m_buttons.last())->setButtonChecked(true);
        return;
    }
    const QColor previous = m_currentColor;
    m_currentColor = color;
    Q_EMIT sgChangeColor(color, previous);
}

void IColorPalette::initUi()
{
    const double s = boardUiScale;
    m_colorPanel = new IColorPanel(parentWidget());
    m_colorPanel->hide();

    m_colorGrid = new QWidget(this);
    auto* grid = new QGridLayout(m_colorGrid);
    const int margin = int(5 * s);
    grid->setContentsMargins(margin, margin, margin, margin);
    // Index 5 lands at row 1 + 5 / 4 = 2, column 5 % 4 = 1.
    for (int i = 0; i < m_colors.size(); ++i) {
        const QColor& color = m_colors.at(i);
        auto* button = new IColorButton(QVariant::fromValue(color), color, m_checkable, m_cellSize);
        connect(button, &IColorButton::sgButtonClick, this, &IColorPalette::slButtonClick);
        m_buttons.append(button);
        // The first grid row stays empty.
        grid->addWidget(button, 1 + i / 4, i % 4, Qt::AlignCenter);
    }

    // Horizontal, size factor 1.
    m_slider = new ICustomSlider(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider);
    layout->addWidget(m_colorGrid);
    adjustSize();

    connect(m_slider, &ICustomSlider::sgValueChanged, this, &IColorPalette::sgChangeThickness);
    connect(m_colorPanel, &IColorPanel::sgChangeColor, this, &IColorPalette::onPanelColor);

    // With no swatches m_currentColor stays an invalid QColor.
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setButtonChecked(true);
        m_currentColor = m_buttons.first()->color();
    }
    // Starts where the slider is, so setColor leaves the slider alone.
    m_thickness = m_slider->value();
}

// Emitted before storing, so the previous colour is still the one being replaced.
void IColorPalette::onPanelColor(bool /*picked*/, const QVariant& color)
{
    const QColor picked = color.value<QColor>();
    Q_EMIT sgChangeColor(picked, m_currentColor);
    m_currentColor = picked;
}

void IColorPalette::uncheckAllBut(const IColorButton* kept)
{
    for (IColorButton* button : qAsConst(m_buttons)) {
        if (button != kept && button->isButtonChecked())
            button->setButtonChecked(false);
    }
}

IColorButton* IColorPalette::clickedButton(const QColor& color) const
{
    // sender() is set only when this runs from a signal; a direct call looks the swatch up by its
    // colour.
    if (auto* button = qobject_cast<IColorButton*>(sender()))
        return button;
    for (IColorButton* button : m_buttons) {
        if (sameChoice(button->color(), color))
            return button;
    }
    return nullptr;
}
