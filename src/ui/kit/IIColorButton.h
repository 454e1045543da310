#pragma once

#include <QColor>
#include <QSize>
#include <QToolButton>
#include <QVariant>

// A round colour swatch. The transparent colour shows a five-colour wheel; a checked swatch
// wears a ring in its own colours. Clicks are reported with the swatch's id.
class IIColorButton : public QToolButton
{
    Q_OBJECT
public:
    // `size` is in reference pixels and scaled by the UI scale.
    IIColorButton(const QVariant& id, const QColor& color, const bool& checkable, const QSize& size, QWidget* parent);

    virtual QColor color() const;
    virtual QSize buttonSize() const;
    virtual bool isButtonChecked() const;
    virtual QVariant buttonId() const;
    virtual void setButtonChecked(const bool& checked);
    // Unscaled.
    virtual void setButtonSize(const QSize& size);
    virtual void setColor(const QColor& color);
    // Fills the part of the ring between `radius` and `radius - ringWidth` around the painter's
    // origin from `startAngle` over `spanAngle` degrees.
    virtual void drawRingSegment(
        QPainter* painter, int radius, int startAngle, int spanAngle, int ringWidth, const QColor& color);
    // Fills the pie of `radius` around the painter's origin; `ringWidth` is unused.
    virtual void drawSector(
        QPainter* painter, int radius, int startAngle, int spanAngle, int ringWidth, const QColor& color);
    virtual void initButton();

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize fixedButtonSize;
    QColor swatchColor;
    bool checked;
    bool checkableSwatch;
    QVariant id;
};
