#pragma once

#include "board/widgets/IBaseWidget.h"

#include <QImage>
#include <QVariant>

class QToolButton;

// The further-colours pop-up: shows the hue spectrum and reports the colour of the pixel clicked.
class IColorPanel : public IBaseWidget
{
    Q_OBJECT
public:
    // Titled "Color Panel", with a close box, dragged by its title.
    explicit IColorPanel(QWidget* parent = nullptr);
    // Untitled, of a fixed size filled by the spectrum.
    IColorPanel(const QSize& size, QWidget* parent = nullptr);

    // Runs the panel modally until it closes; the argument is not used.
    virtual void showFrame(const bool& show);

    QImage spectrumImage() const;
    QToolButton* spectrumButton() const;

Q_SIGNALS:
    // Always true, with the picked QColor.
    void sgChangeColor(bool picked, QVariant color);

private:
    void buildSpectrum(const QSize& size, const QMargins& margins);
    void onPick();

    QImage m_spectrumImage;
    QToolButton* m_button;
};
