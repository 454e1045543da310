#pragma once

#include <QImage>
#include <QLabel>

class QMouseEvent;

// A picture window of its own: frameless, a tool window that stays above the others even with a
// parent, closed by the user with a left double-click. Not shown by the constructor.
class IFullScreenCamera : public QLabel
{
    Q_OBJECT
public:
    explicit IFullScreenCamera(QWidget* parent = nullptr);

    // Keeps the picture; what the window shows stays as it is.
    virtual void setImage(const QImage& picture);
    // Paints the kept picture over a copy of `picture` turned by `angle` degrees; keeps nothing.
    virtual void composeRotated(const QImage& picture, const double& angle);

signals:
    void sgShutDown();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage image;
};
