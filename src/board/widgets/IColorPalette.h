#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QVariant>
#include <QWidget>

class IColorButton;
class IColorPanel;
class ICustomSlider;

// A thickness slider above a grid of round colour swatches. Keeps the colour and
// thickness in force and reports changes. The transparent swatch opens the spectrum panel.
class IColorPalette : public QWidget
{
    Q_OBJECT
public:
    // Black, red, yellow, green, blue, purple, brown and the transparent further-colours swatch.
    explicit IColorPalette(QWidget* parent = nullptr);
    IColorPalette(const QList<QColor>& colors, const bool& checkable, const QSize& cellSize, QWidget* parent = nullptr);

    virtual void setThicknessRange(const int& minimum, const int& maximum);
    // Moves the slider (reported by sgChangeThickness); `thickness` keeps its value.
    virtual void setSliderValue(const int& value);
    virtual void setColor(const QColor& color);
    virtual QColor color() const;
    virtual void setThickness(const int& thickness);
    virtual int thickness() const;
    // Checks the swatch of `color` (the further-colours swatch when none has it) without
    // reporting the colour; a changed slider value is reported.
    virtual void setColorAndThickness(const QColor& color, const int& thickness);
    virtual void setThicknessVisible(const bool& visible);
    virtual void setColorGridVisible(const bool& visible);

    QList<IColorButton*> buttons() const;
    ICustomSlider* slider() const;
    IColorPanel* colorPanel() const;

public Q_SLOTS:
    virtual void slButtonClick(bool checked, QVariant id);

Q_SIGNALS:
    void sgChangeColor(QColor curCol, QColor preCol);
    void sgChangeThickness(int thickness);

protected:
    virtual void initUi();

private:
    void onPanelColor(bool picked, const QVariant& color);
    // Unchecks every swatch but `kept`: one colour is in force at a time.
    void uncheckAllBut(const IColorButton* kept);
    IColorButton* clickedButton(const QColor& color) const;

    QSize m_cellSize;
    bool m_checkable;
    int m_thickness;
    QColor m_currentColor;
    ICustomSlider* m_slider;
    QWidget* m_colorGrid;
    IColorPanel* m_colorPanel;
    QList<QColor> m_colors;
    QList<IColorButton*> m_buttons;
};
