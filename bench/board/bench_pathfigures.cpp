// Times the path figure tool and its figures on a 1920x1080 board with 200 strokes: one move
// step of a circle and of a line dragged out to about 1000x600 with the repaint of the changed
// area (mean and worst) and the release, beside a plain QGraphicsPathItem reshaped alike; the
// photo road (drawBoardItems at 1080p) with 200 mixed path elements beside 200 strokes; and a
// full frame repaint with 200 path figures beside the strokes alone.
#include "BenchBoard.h"
#include "BenchDrag.h"

#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"
#include "board/paths/ICirclePathElement.h"
#include "board/paths/IEllipsePathElement.h"
#include "board/paths/IIsoscelesTrianglePathElement.h"
#include "board/paths/ILinePathElement.h"
#include "board/paths/IRectanglePathElement.h"
#include "capture/IImageTansformThread.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsPathItem>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int strokeCount = 200;
constexpr int figureCount = 200;

// By ModeType: line 9, circle 19.
void BM_PathFigureMoveStep(benchmark::State& state)
{
    BenchBoard b(strokeCount);
    IBoardState* ink = b.board->boardState();
    ink->setInkColor(QColor(20, 60, 200));
    ink->setInkThickness(4);
    ink->setInkOpacity(160);
    b.board->setModeType(int(state.range(0)));
    const QPointF start(250, 180);
    sendDevice(b, QEvent::MouseButtonPress, start);
    sendDevice(b, QEvent::MouseMove, dragEnd(0));
    repaintChanged(b);
    std::vector<double> steps;
    int step = 1;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        sendDevice(b, QEvent::MouseMove, dragEnd(step++));
        repaintChanged(b);
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    timer.start();
    sendDevice(b, QEvent::MouseButtonRelease, dragEnd(step));
    repaintChanged(b);
    state.counters["release_ms"] = timer.nsecsElapsed() / 1e6;
    reportSteps(state, steps, (state.range(0) == 9 ? "line" : "circle") + std::string(", 200 strokes"));
}
BENCHMARK(BM_PathFigureMoveStep)->Arg(9)->Arg(19)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a plain path item reshaped alike, outlined only (0) or also filled as the
// circle is (1); or like for like, filled and spanning the square the circle takes for the same
// drag, 1000x1000 rather than 1000x600 (2).
void BM_PlainPathItemMoveStep(benchmark::State& state)
{
    BenchBoard b(strokeCount);
    auto* item = new QGraphicsPathItem();
    item->setPen(QPen(QColor(20, 60, 200), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (state.range(0) != 0)
        item->setBrush(QColor(20, 60, 200, 160));
    item->setZValue(1e6);
    b.slide->addItem(item);
    const QPointF start(250, 180);
    const auto reshape = [&](const QPointF& end) {
        QPainterPath path;
        if (state.range(0) == 2) {
            const double side = std::max(end.x() - start.x(), end.y() - start.y());
            path.addEllipse(QRectF(start, QSizeF(side, side)));
        } else {
            path.addEllipse(QRectF(start, end));
        }
        item->setPath(path);
    };
    reshape(dragEnd(0));
    repaintChanged(b);
    std::vector<double> steps;
    int step = 1;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        reshape(dragEnd(step++));
        repaintChanged(b);
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    const char* const kinds[] = { "outline", "filled", "filled circle of the same square" };
    reportSteps(state, steps, std::string("plain QGraphicsPathItem, ") + kinds[state.range(0)] + ", 200 strokes");
}
BENCHMARK(BM_PlainPathItemMoveStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 17-glyph line of text as outlines, in the ink.
IPathElement* makeGlyphs(const QPointF& at)
{
    QPainterPath glyphs;
    QFont font;
    font.setPixelSize(24);
    glyphs.addText(at, font, QStringLiteral("Lumidra photo 17"));
    auto* text = new IPathElement(glyphs, nullptr);
    text->setPathType(IPathElement::TextPath);
    text->setColor(QColor(20, 60, 200));
    text->setAlpha(255);
    return text;
}

// The five figures and glyph lines in turn, 40 to 160 px, over the board, in the ink.
void addPathFigures(BenchBoard& b, int count, bool withGlyphs)
{
    QRandomGenerator random(20240101);
    const int kinds = withGlyphs ? 6 : 5;
    for (int i = 0; i < count; ++i) {
        const QPointF at(random.bounded(1700.0), random.bounded(900.0));
        const QPointF end = at + QPointF(40 + random.bounded(120.0), 40 + random.bounded(120.0));
        IPathElement* element = nullptr;
        switch (i % kinds) {
        case 0:
            element = new ICirclePathElement(at, end);
            break;
        case 1:
            element = new IEllipsePathElement(at, end);
            break;
        case 2:
            element = new IRectanglePathElement(at, end);
            break;
        case 3:
            element = new IIsoscelesTrianglePathElement(at, end);
            break;
        case 4:
            element = new ILinePathElement(at, end);
            break;
        default:
            element = makeGlyphs(at);
            break;
        }
        element->setColor(QColor(20, 60, 200));
        element->setFillColor(QColor(20, 60, 200));
        element->setAlpha(160);
        element->setWidth(4);
        // Rebuilt at the width, as the tool builds them.
        if (auto* shape = dynamic_cast<IShapePathElement*>(element))
            shape->buildPath(at, end);
        else if (auto* line = dynamic_cast<ILinePathElement*>(element))
            line->setPoints(at, end);
        b.slide->addElement(element, false);
    }
    // Painted once, which stores the pens and brushes a photo paints with.
    b.board->viewport()->repaint();
}

// 0: 200 strokes; 1: 200 mixed path elements (strokes, the five figures, glyph lines).
void BM_DrawBoardItems(benchmark::State& state)
{
    const bool mixed = state.range(0) != 0;
    BenchBoard b(mixed ? strokeCount / 7 : strokeCount);
    if (mixed)
        addPathFigures(b, strokeCount - strokeCount / 7, true);
    ImageTask task;
    task.image = QImage(1920, 1080, QImage::Format_RGB32);
    task.image.fill(Qt::white);
    task.scaleX = 1;
    task.scaleY = 1;
    task.items = b.slide->elements();
    IImageTansformThread thread(nullptr, nullptr);
    for (auto _ : state) {
        thread.addTask(task);
        thread.drawBoardItems();
    }
    state.SetLabel(mixed ? "1080p, 200 mixed path elements" : "1080p, 200 strokes");
}
BENCHMARK(BM_DrawBoardItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameRepaintWithPathFigures(benchmark::State& state)
{
    BenchBoard b(strokeCount);
    const int figures = int(state.range(0));
    addPathFigures(b, figures, false);
    size_t frame = 0;
    for (auto _ : state) {
        b.board->setPictureImage(b.frames[++frame % b.frames.size()]);
        b.board->viewport()->repaint();
    }
    state.SetLabel("200 strokes and " + std::to_string(figures) + " path figures, 1920x1080");
}
BENCHMARK(BM_FrameRepaintWithPathFigures)->Arg(0)->Arg(figureCount)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBoardBenchmarks(argc, argv);
}
