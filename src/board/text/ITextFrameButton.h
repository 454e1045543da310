#pragma once

#include <QGraphicsPixmapItem>
#include <QObject>

class QGraphicsSceneMouseEvent;

// A handle of the text frame: a picture item that reports the left button's press, moves and
// release to the frame.
class ITextFrameButton : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    ITextFrameButton(bool clickOnPress, QGraphicsItem* parent);
    ITextFrameButton(const QString& iconPath, bool clickOnPress, QGraphicsItem* parent);

    int type() const override;
    // Opacity 0.0001 rather than 0, so a hidden handle keeps its place and its cursor.
    void setHiddenByOpacity(bool hidden);
    // The picture at factor times its size; an SVG is rendered anew rather than stretched.
    void setPixmapScaled(const QString& path, double factor);
    bool isPressed() const;

Q_SIGNALS:
    void clicked(bool checked = false);
    void mousePress(QGraphicsSceneMouseEvent* event);
    void mouseMove(QGraphicsSceneMouseEvent* event);
    void mouseRelease(QGraphicsSceneMouseEvent* event);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void initButton();

    bool m_pressed;
    bool m_clickOnPress;
};
