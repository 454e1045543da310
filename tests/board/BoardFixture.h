/*
 * Builds a board inside a shown top-level widget with one slide and a picture background, then
 * gives it a solid green 1920x1080 frame. It records every slide the board reports deleted, so
 * that the destructor can free those together with the slides still shown, each one once. The
 * helpers map scene points to viewport points and send mouse events to the viewport.
 */
#pragma once

// A board set up as the main window sets it up, with a static picture standing in for the
// camera. The board never destroys its slides; the fixture does.

#include "board/IBoard.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QSet>
#include <QWidget>

struct BoardFixture
{
    explicit BoardFixture(const QSize& viewSize = QSize(1280, 720), const QSize& pictureBox = QSize(960, 540))
    {
        window.resize(viewSize);
        board = new IBoard(0, &window);
        board->setFixedSize(viewSize);
        // -2^30 on each axis with a span of 2^31-1 makes a scene rectangle centred near the
        // origin, wide enough that test coordinates fall inside it.
        board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
        QObject::connect(board, &IBoard::sgAfterSlideDelete, [this](ISlide* slide) { removed.insert(slide); });
        slide = new ISlide(nullptr);
        board->appendSlide(slide, true);
        picture = new IPixmapItem(pictureBox);
        // The very low z value keeps the picture beneath every element.
        picture->setZValue(-9999999);
        board->setBackgroundItem(picture);
        board->setBoardAreaSize(QSizeF(1920, 1080));
        board->setCameraResolution(QSizeF(1920, 1080));
        window.show();
        board->setPictureImage(cameraFrame(QSize(1920, 1080), Qt::green));
    }

    ~BoardFixture()
    {
        // A set ensures that a slide both reported deleted and still listed is freed only once.
        QSet<ISlide*> slides = removed;
        for (ISlide* shown : board->slides())
            slides.insert(shown);
        // The board is deleted first; the slides, which it leaves alive, are freed after it.
        delete board;
        qDeleteAll(slides);
    }

    BoardFixture(const BoardFixture&) = delete;
    BoardFixture& operator=(const BoardFixture&) = delete;

    static QImage cameraFrame(const QSize& size, const QColor& color)
    {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(color);
        return frame;
    }

    // The viewport point that shows a scene point.
    QPoint viewPointOf(const QPointF& scenePoint) const { return board->mapFromScene(scenePoint); }

    QPoint pictureCentre() const { return viewPointOf(board->backgroundRect().center()); }

    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton,
        Qt::MouseButtons buttons = Qt::LeftButton) const
    {
        // pos is in viewport coordinates; the global position is mapped from it.
        QMouseEvent event(
            type, QPointF(pos), QPointF(board->viewport()->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(board->viewport(), &event);
    }

    QWidget window;
    IBoard* board = nullptr;
    ISlide* slide = nullptr;
    IPixmapItem* picture = nullptr;
    // Slides the board reported deleted; the fixture still has to free them.
    QSet<ISlide*> removed;
};
