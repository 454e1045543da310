#pragma once

#include <QGraphicsView>
#include <QSizeF>

class QGraphicsItem;

// The board view: the live camera picture under the user's annotations.
class IBoard : public QGraphicsView
{
    Q_OBJECT
public:
    IBoard(int id, QWidget* parent);
    ~IBoard() override;

    // The camera resolution, kept for the board's zoom percentage.
    void setCameraResolution(const QSizeF& size);
    QSizeF cameraResolution() const;

    // Margins of the board area around the picture, used to centre it.
    void setMargins(int pictureMargin, int left, int right, int top, int bottom);

    // Replaces the camera picture item; the board owns it from then on.
    virtual void setBackgroundItem(QGraphicsItem* item);
    virtual QGraphicsItem* backgroundItem() const;

    // Centres the camera picture in the board area left free by the margins and, unless the
    // main window is full screen, by the task bar. Without a picture item nothing moves.
    void centerPicture();

private:
    QSizeF m_cameraResolution;
    QGraphicsItem* m_backgroundItem;
    int m_pictureMargin;
    int m_leftMargin;
    int m_rightMargin;
    int m_topMargin;
    int m_bottomMargin;
};
