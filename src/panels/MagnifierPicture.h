#pragma once

#include <QLabel>
#include <QPixmap>

// The magnifier's picture: shows the last grab at twice its size. The grab is drawn scaled
// straight into the window (each pixel a 2 x 2 block), so a move costs no scaled copy, and once
// there is a picture it covers its whole area, so a move repaints only this label and not the
// panel behind it.
class MagnifierPicture : public QLabel
{
    Q_OBJECT
public:
    explicit MagnifierPicture(QWidget* parent = nullptr);

    void setGrab(const QPixmap& grab);
    QPixmap lastGrab() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap current;
};
