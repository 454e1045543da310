#pragma once

// A 1920x1080 board as the main window sets it up, with a live picture of the same size and
// freehand strokes made the way the pencil makes them.

#include "board/DrawingUtilities.h"
#include "board/IBoard.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"
#include "board/paths/IPencilPathElement.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPolygon>
#include <QRandomGenerator>
#include <QRegion>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <vector>

// A wandering stroke of 40 segments, 5 px wide, with the visible region the preview gives it.
inline IPencilPathElement* makeStroke(QRandomGenerator& random, const QSizeF& area)
{
    const int width = 5;
    QVector<QPointF> points;
    QPointF point(random.bounded(area.width()), random.bounded(area.height()));
    points << point;
    QRegion region;
    for (int i = 0; i < 40; ++i) {
        const QPointF next = point + QPointF(random.bounded(30.0) - 15, random.bounded(30.0) - 15);
        region += QRegion(capsulePolygon(QLineF(point, next), width + 10.0).toPolygon(), Qt::OddEvenFill);
        points << next;
        point = next;
    }
    auto* stroke = new IPencilPathElement(nullptr);
    stroke->setAlpha(255);
    stroke->setColor(QColor(220, 30, 30));
    stroke->setWidth(width);
    stroke->setRegion(region);
    stroke->buildPath(points);
    return stroke;
}

// Counts the paint events that reach the view, to be sure a repaint really painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct BenchBoard
{
    explicit BenchBoard(int strokes)
    {
        const QSize size(1920, 1080);
        window.resize(size);
        board = new IBoard(0, &window);
        board->setFixedSize(size);
        board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
        slide = new ISlide(nullptr);
        board->appendSlide(slide, true);
        auto* picture = new IPixmapItem(size);
        picture->setZValue(-9999999);
        board->setBackgroundItem(picture);
        for (const QColor& color : { QColor(40, 90, 160), QColor(160, 120, 40) }) {
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(color);
            frames.push_back(frame);
        }
        board->setPictureImage(frames.front());
        QRandomGenerator random(20230623);
        for (int i = 0; i < strokes; ++i)
            slide->addElement(makeStroke(random, QSizeF(size)), false);
        board->viewport()->installEventFilter(&counter);
        window.show();
        QApplication::processEvents();
        // Shown and sized now: the picture fills the view exactly.
        board->centerPicture();
        board->viewport()->repaint();
    }

    ~BenchBoard()
    {
        delete board;
        delete slide;
    }

    BenchBoard(const BenchBoard&) = delete;
    BenchBoard& operator=(const BenchBoard&) = delete;

    QWidget window;
    IBoard* board = nullptr;
    ISlide* slide = nullptr;
    std::vector<QImage> frames;
    PaintCounter counter;
};

// Runs the benchmarks with a widget application, offscreen unless the caller chose a platform.
inline int runBoardBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
