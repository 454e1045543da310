#pragma once

#include <QWidget>

// Paints the hue spectrum, white fading in at the top and black at the bottom. One hidden
// instance serves every colour panel; it is resized and grabbed, never shown.
class IColorImage : public QWidget
{
    Q_OBJECT
public:
    // Created on first use; released with the other single instances before the application ends.
    static IColorImage* instance();

    explicit IColorImage(QWidget* parent = nullptr);

    virtual QImage renderImage(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
};
