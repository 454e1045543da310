#pragma once

#include <QColor>
#include <QToolButton>
#include <QVariant>

class QPainter;

// A round colour swatch with a ring while checked. The transparent colour paints a five-colour
// wheel and stands for the choice of further colours. A click never unchecks it.
class IColorButton : public QToolButton
{
    Q_OBJECT
public:
    // `size` is unscaled; the swatch applies the board scale factor.
    IColorButton(
        const QVariant& id, const QColor& color, const bool& checkable, const QSize& size, QWidget* parent = nullptr);

    virtual QColor color() const;
    virtual QSize buttonSize() const;
    virtual bool isButtonChecked() const;
    virtual QVariant buttonId() const;
    virtual void setButtonChecked(const bool& checked);
    // Unlike the constructor, takes the size as it is.
    virtual void setButtonSize(const QSize& size);
    virtual void setColor(const QColor& color);
    // Fills the annulus of outer radius `outerRadius` and width `ringWidth` between the angles
    // (degrees, counter-clockwise from three o'clock) around the painter's origin.
    virtual void drawRingSegment(
        QPainter* painter, int outerRadius, int startAngle, int spanAngle, int ringWidth, const QColor& color);
    // Fills the pie sector around the painter's origin; `width` is not used.
    virtual void drawSector(
        QPainter* painter, int radius, int startAngle, int spanAngle, int width, const QColor& color);

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

protected:
    virtual void initButton();
    void paintEvent(QPaintEvent* event) override;

private:
    void onClicked(bool checked);

    QSize m_fixedSize;
    QColor m_swatchColor;
    bool m_checked;
    bool m_checkable;
    QVariant m_id;
};
