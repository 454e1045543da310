#pragma once

#include <QGraphicsView>
#include <QSizeF>

// The board view: the live camera picture under the user's annotations.
class IBoard : public QGraphicsView
{
    Q_OBJECT
public:
    IBoard(int id, QWidget* parent);

    // The camera resolution, kept for the board's zoom percentage.
    void setCameraResolution(const QSizeF& size);
    QSizeF cameraResolution() const;

private:
    QSizeF m_cameraResolution;
};
