/*
 * Tests that the board shows strokes, figures and texts through a cached annotation layer. The
 * layer must repaint only the elements that change, and the viewport must still match the scene
 * rendered directly, within 3 per colour channel. CountingStroke, SlowStroke and CountingText
 * count their paint calls, so a test can tell whether an action made the board draw an element
 * again. shown() grabs the viewport as displayed and directDrawing() renders the scene into an
 * image of the same size, so both images index the same view pixel. Data-driven tests pass the
 * change to make as a std::function, applied after a first grab and before the comparison.
 */
#include "BoardFixture.h"
#include "PathStrokes.h"

#include "board/figures/ILineFigureElement.h"
#include "board/figures/IRectangleFigureElement.h"
#include "board/text/ITextElement.h"

#include <QGraphicsRectItem>
#include <QPainter>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>

using Change = std::function<void(BoardFixture&, QList<IPencilPathElement*>&)>;
// Registering the alias lets QTest::addColumn<Change> and QFETCH carry lambdas as row data. The
// stroke list is passed by reference, so a change can append, remove or replace strokes.
Q_DECLARE_METATYPE(Change)

struct FigureScene;
using FigureChange = std::function<void(BoardFixture&, FigureScene&)>;
// FigureScene is only declared at this point, so the alias can name it before its definition
// further down.
Q_DECLARE_METATYPE(FigureChange)

class CountingText;
using TextChange = std::function<void(BoardFixture&, CountingText*)>;
// A TextChange receives the CountingText the test created, so it can edit, move or turn that text.
Q_DECLARE_METATYPE(TextChange)

namespace {

// Tests compare screen pixels with this colour exactly, for example on the centre of a stroke's
// first segment.
const QColor ink(180, 30, 30);

// A stroke that counts how often it is painted.
class CountingStroke : public IPencilPathElement
{
public:
    // The count grows on every call before the base class draws, so tests compare counts taken
    // before and after an action to see whether the board asked the stroke to draw again.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        IPencilPathElement::paint(painter, option, widget);
    }

    // Only differences between counts are checked, apart from one check that the first grab
    // painted at all.
    int paints = 0;
};

// Builds the stroke through the points in ink, width 12 unless given, adds it to the slide and
// returns it so the test can read its count or change it later.
CountingStroke* addStroke(ISlide* slide, const QVector<QPointF>& points, int width = 12)
{
    auto* stroke = new CountingStroke;
    strokeThrough(stroke, points, width, ink);
    slide->addElement(stroke, false);
    return stroke;
}

// Grabbing the viewport makes it paint what it currently displays; many calls discard the image
// and only use it to force that paint. ARGB32 gives pixel() and qRed() a known format in every
// comparison.
QImage shown(const BoardFixture& f)
{
    return f.board->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of a colour channel, inside the picture, between what the view shows
// and the scene drawn item by item into a picture of the viewport.
// The scene drawn item by item into a picture of the viewport, bypassing the layer.
QImage directDrawing(const BoardFixture& f, const QSize& size)
{
    QImage direct(size, QImage::Format_ARGB32);
    // The fill is transparent, so any area the render leaves uncovered stays distinct from drawn
    // pixels.
    direct.fill(Qt::transparent);
    QPainter painter(&direct);
    // Using the view's own render hints keeps antialiasing alike on both sides, so matching
    // drawings differ by only a few levels.
    painter.setRenderHints(f.board->renderHints());
    // The viewport rectangle, in view coordinates, is mapped onto the whole image, which has the
    // grab's size, so pixel (x, y) of both images is the same view point.
    f.board->render(&painter, QRectF(direct.rect()), f.board->viewport()->rect());
    return direct;
}

// Returns the largest per-channel difference, ignoring alpha. For example, screen (180, 30, 30)
// against direct (178, 33, 30) gives 3, which the tests still accept.
int differenceFromDirectDrawing(const BoardFixture& f)
{
    const QImage screen = shown(f);
    const QImage direct = directDrawing(f, screen.size());
    // The picture is the background rectangle in view coordinates, shrunk by 2 pixels on each side
    // to skip its antialiased border. It is cut to the screen, so pixel() stays in bounds when
    // zooming pushes the picture past the view.
    const QRect picture
        = f.board->mapFromScene(f.board->backgroundRect()).boundingRect().adjusted(2, 2, -2, -2) & screen.rect();
    int largest = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        for (int x = picture.left(); x <= picture.right(); ++x) {
            const QRgb a = screen.pixel(x, y);
            const QRgb b = direct.pixel(x, y);
            largest = qMax(
                largest, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
        }
    }
    return largest;
}

// Pixels of the picture that show something although the scene draws nothing within four
// pixels of them: what a layer resampled step after step may not show, however blurred.
int strayPixels(const BoardFixture& f)
{
    const QImage screen = shown(f);
    const QImage direct = directDrawing(f, screen.size());
    const QRect picture
        = f.board->mapFromScene(f.board->backgroundRect()).boundingRect().adjusted(2, 2, -2, -2) & screen.rect();
    // The direct drawing's colour at the picture's centre serves as the background that every
    // pixel is compared with.
    const QRgb background = direct.pixel(picture.center());
    // Two colours count as the same when no channel differs by more than 3; alpha is ignored.
    const auto same = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
    };
    int stray = 0;
    // The scan starts and stops near pixels inside the picture, so the neighbourhood lookups at x
    // + dx and y + dy never leave it.
    constexpr int near = 4;
    for (int y = picture.top() + near; y <= picture.bottom() - near; ++y) {
        for (int x = picture.left() + near; x <= picture.right() - near; ++x) {
            if (same(screen.pixel(x, y), background))
                continue;
            bool drawnNear = false;
            // Searches the 9 by 9 square around the pixel in the direct drawing and stops at the
            // first pixel that is not background.
            for (int dy = -near; dy <= near && !drawnNear; ++dy) {
                for (int dx = -near; dx <= near && !drawnNear; ++dx)
                    drawnNear = !same(direct.pixel(x + dx, y + dy), background);
            }
            // A pixel counts only when the screen shows something there and all 81 direct pixels
            // around it are background. A blur 3 pixels outside a stroke passes; ink left 10
            // pixels inside an erased region does not.
            stray += drawnNear ? 0 : 1;
        }
    }
    return stray;
}

// Sets pen width 6 and the given colours and z order, then adds the figure to the slide. Unlike
// FigureScene's stroke, its z value is left to the element.
template<typename Figure> Figure* addFigure(ISlide* slide, double z, const QColor& pen, const QColor& fill)
{
    auto* figure = new Figure;
    figure->setPenColor(pen);
    figure->setPenWidth(6);
    figure->setFillColor(fill);
    figure->setZOrder(z);
    slide->addElement(figure, false);
    return figure;
}

} // namespace

// A stroke slow enough to end a slice of the sharp redraw; once armed, its first paint runs a
// change from the event loop, which the redraw's next pass follows.
class SlowStroke : public CountingStroke
{
public:
    // The stroke paints and counts first. When it is not armed, it behaves exactly like a
    // CountingStroke.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        CountingStroke::paint(painter, option, widget);
        if (!armed)
            return;
        // Longer than a slice: what follows is painted in later passes.
        QThread::msleep(8);
        if (onPaint) {
            // singleShot with 0 defers the change until control returns to the event loop, so it
            // runs between passes of the redraw rather than inside this paint. Clearing onPaint
            // makes it run only once, although the stroke keeps painting.
            QTimer::singleShot(0, onPaint);
            onPaint = nullptr;
        }
    }

    // The stroke starts unarmed, so the setup paints and the zoom steps are not slowed.
    bool armed = false;
    // Only the first slow stroke in the test gets a callback; the others only add the delay.
    std::function<void()> onPaint;
};

// A text that counts how often it is painted.
class CountingText : public ITextElement
{
public:
    explicit CountingText(const QString& text)
        : ITextElement(text)
    {
    }
    // Counts the same way as CountingStroke, so tests can tell whether a text was drawn again or
    // reused from the layer.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        ITextElement::paint(painter, option, widget);
    }

    int paints = 0;
};

namespace {

// A fixed font family and a 40-pixel size make the text's size independent of the screen's
// resolution. The text is dark blue at the given position, and it is returned so the test can edit
// or move it.
CountingText* addText(ISlide* slide, const QString& content, const QPointF& at)
{
    auto* text = new CountingText(content);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(40);
    text->setFont(font);
    text->setDefaultTextColor(Qt::darkBlue);
    text->setPos(at);
    slide->addElement(text, false);
    return text;
}

} // namespace

// Strokes, figures and a figure still drawn by the view itself, interleaved in z order.
struct FigureScene
{
    // The z orders run from 1 to 4: stroke, box, the figure still being drawn, then the arrow, so
    // each kind of element has neighbours of other kinds above and below it.
    explicit FigureScene(ISlide* slide)
    {
        lowStroke = addStroke(slide, { { 100, 100 }, { 500, 140 }, { 700, 300 } }, 20);
        lowStroke->setZOrder(1);
        // The stroke gets the same value as its z order and as its z value, so both orderings
        // agree with the figures' z orders.
        lowStroke->setZValue(1);
        // Its fill has alpha 200, so the stroke beneath shows through. A wrong drawing order then
        // changes blended colours, not just which element covers which.
        box = addFigure<IRectangleFigureElement>(slide, 2, Qt::darkBlue, QColor(250, 200, 40, 200));
        box->setGeometry(QRectF(200, 80, 300, 200));
        inProgress = addFigure<IRectangleFigureElement>(slide, 3, Qt::black, QColor(40, 200, 250));
        inProgress->setGeometry(QRectF(350, 150, 200, 150));
        inProgress->setBeingDrawn(true);
        // A line gets an invalid QColor as its fill.
        arrow = addFigure<ILineFigureElement>(slide, 4, Qt::darkMagenta, QColor());
        arrow->setLine(QPointF(150, 320), QPointF(600, 120));
        arrow->setEndDecoration(ILineFigureElement::ArrowDecoration);
    }

    CountingStroke* lowStroke;
    IRectangleFigureElement* box;
    IRectangleFigureElement* inProgress;
    ILineFigureElement* arrow;
};

// Each private slot is a test case. A slot ending in _data supplies the rows that the slot of the
// same name runs once each.
class AnnotationLayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cameraFramesDoNotRepaintStrokes();
    void onlyChangedStrokesArePaintedAgain();
    void layerMatchesDirectDrawing_data();
    void layerMatchesDirectDrawing();
    void zoomBurstEndsSharp_data();
    void zoomBurstEndsSharp();
    void zoomBurstEndsSharpOverTextsAndFigures();
    void changesDuringTheSharpRedrawAreShown_data();
    void changesDuringTheSharpRedrawAreShown();
    void clippedStrokesMatchTheirGeometry_data();
    void clippedStrokesMatchTheirGeometry();
    void figuresKeepTheDrawingOrder_data();
    void figuresKeepTheDrawingOrder();
    void finishedFiguresAreNotPaintedAgain();
    void textsMatchDirectDrawing_data();
    void textsMatchDirectDrawing();
    void typingLeavesTheLayerAlone();
};

// After the first paint, a new camera frame must reuse the layer: the stroke is not painted again,
// yet it still shows over the frame.
void AnnotationLayerTest::cameraFramesDoNotRepaintStrokes()
{
    BoardFixture f;
    CountingStroke* stroke = addStroke(f.slide, { { 100, 100 }, { 300, 100 }, { 300, 300 } });
    shown(f);
    const int painted = stroke->paints;
    QVERIFY(painted > 0);

    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1920, 1080), Qt::blue));
    // Two grabs: any repaint the new frame triggers has happened by the second, which is the one
    // checked.
    shown(f);
    const QImage screen = shown(f);

    QCOMPARE(stroke->paints, painted);
    // (200, 100) lies on the first segment; (200, 200) lies inside the corner, away from the
    // stroke, where the blue frame shows.
    QCOMPARE(screen.pixelColor(f.viewPointOf({ 200, 100 })), ink);
    QCOMPARE(screen.pixelColor(f.viewPointOf({ 200, 200 })), QColor(Qt::blue));

    // A photo draws every stroke itself.
    f.board->renderAnnotations(1, 1);
    QCOMPARE(stroke->paints, painted + 1);
}

void AnnotationLayerTest::onlyChangedStrokesArePaintedAgain()
{
    BoardFixture f;
    CountingStroke* left = addStroke(f.slide, { { 100, 100 }, { 200, 100 }, { 200, 200 } });
    CountingStroke* right = addStroke(f.slide, { { 600, 100 }, { 700, 100 }, { 700, 200 } });
    shown(f);
    const int leftPaints = left->paints;
    const int rightPaints = right->paints;

    // The region spans x 140 to 170 and y 80 to 120, so it cuts the left stroke's top segment at y
    // 100. (150, 100) must then show green, and (120, 100) keeps its ink.
    left->addErasedRegion(QRegion(140, 80, 30, 40));
    const QImage screen = shown(f);

    QVERIFY(left->paints > leftPaints);
    // The right stroke lies at x 600 to 700, far from the erased region, and must not be drawn
    // again.
    QCOMPARE(right->paints, rightPaints);
    QCOMPARE(screen.pixelColor(f.viewPointOf({ 150, 100 })), QColor(Qt::green));
    QCOMPARE(screen.pixelColor(f.viewPointOf({ 120, 100 })), ink);
}

void AnnotationLayerTest::layerMatchesDirectDrawing_data()
{
    QTest::addColumn<Change>("change");
    // After a zoom the layer is resampled and drawn sharp again once the steps stop.
    QTest::addColumn<bool>("settles");

    // Rows where settles is false must match right after the change. Rows with a zoom may show a
    // resampled layer at first, and are checked again until it matches.
    QTest::newRow("first paint") << Change([](BoardFixture&, QList<IPencilPathElement*>&) {}) << false;
    QTest::newRow("pan by whole pixels") << Change([](BoardFixture& f, QList<IPencilPathElement*>&) {
        f.board->translateBy(37, -23);
    }) << false;
    // Zoomed in, a pan brings strokes from outside the view into the strips it uncovers.
    QTest::newRow("pan by whole pixels, zoomed") << Change([](BoardFixture& f, QList<IPencilPathElement*>&) {
        // Each grab between steps makes the pan act on a layer already drawn at the new zoom.
        f.board->zoomBy(2);
        shown(f);
        f.board->translateBy(40, 20);
        shown(f);
        f.board->translateBy(-25, -60);
    }) << true;
    QTest::newRow("pan by a fraction of a pixel") << Change([](BoardFixture& f, QList<IPencilPathElement*>&) {
        // A zoom of 1.1 comes first, so the pan of 13, 7 no longer lands on whole view pixels.
        f.board->zoomBy(1.1);
        shown(f);
        f.board->translateBy(13, 7);
    }) << true;
    QTest::newRow("zoom") << Change([](BoardFixture& f, QList<IPencilPathElement*>&) { f.board->zoomBy(2); }) << true;
    QTest::newRow("turn") << Change([](BoardFixture& f, QList<IPencilPathElement*>&) { f.board->rotateBy(90); })
                          << false;
    QTest::newRow("erase") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        // Spans x 180 to 220 and y 60 to 140, so it crosses the first stroke's top segment at y
        // 100.
        strokes[0]->addErasedRegion(QRegion(180, 60, 40, 80));
    }) << false;
    QTest::newRow("remove") << Change([](BoardFixture& f, QList<IPencilPathElement*>& strokes) {
        // The element is removed from the slide before the test deletes it, and takeAt keeps the
        // deleted pointer out of the list.
        f.slide->removeElement(strokes[1], false);
        delete strokes.takeAt(1);
    }) << false;
    QTest::newRow("add") << Change([](BoardFixture& f, QList<IPencilPathElement*>& strokes) {
        strokes << addStroke(f.slide, { { 420, 420 }, { 520, 380 }, { 620, 450 } }, 20);
    }) << false;
    QTest::newRow("recolour and widen") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[0]->setColor(Qt::darkMagenta);
        strokes[1]->setWidth(30);
    }) << false;
    QTest::newRow("move") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[1]->setPos(40, -30);
    }) << false;
    QTest::newRow("hide") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[0]->setVisible(false);
    }) << false;
    QTest::newRow("another slide") << Change([](BoardFixture& f, QList<IPencilPathElement*>& strokes) {
        auto* other = new ISlide(nullptr);
        // The strokes checked from now on belong to the new slide.
        f.board->appendSlide(other, true);
        strokes = { addStroke(other, { { 150, 400 }, { 400, 150 }, { 420, 160 } }) };
    }) << false;
}

void AnnotationLayerTest::layerMatchesDirectDrawing()
{
    QFETCH(Change, change);
    BoardFixture f;
    QList<IPencilPathElement*> strokes { addStroke(f.slide, { { 100, 100 }, { 300, 100 }, { 300, 300 } }),
        addStroke(f.slide, { { 150, 250 }, { 500, 200 }, { 800, 400 } }, 16) };
    // An alpha of 120 makes the second stroke blend with the items around it, so a wrong order or
    // a double draw shows up as a colour difference.
    strokes[1]->setAlpha(120);
    // Items on both sides of the strokes in the drawing order.
    auto* below = f.slide->addRect(QRectF(250, 50, 100, 300), Qt::NoPen, QBrush(Qt::yellow));
    // One item is placed far below the strokes and one above them, so both layer boundaries are
    // crossed.
    below->setZValue(-9500000);
    auto* above = f.slide->addRect(QRectF(420, 150, 120, 150), Qt::NoPen, QBrush(QColor(0, 0, 255, 160)));
    above->setZValue(-5000);
    shown(f);

    change(f, strokes);

    QFETCH(bool, settles);
    // QTRY_VERIFY_WITH_TIMEOUT repeats the grab and the comparison for up to 10 seconds while the
    // event loop runs, giving the sharp redraw time to finish.
    if (settles)
        QTRY_VERIFY_WITH_TIMEOUT(differenceFromDirectDrawing(f) <= 3, 10000);
    else
        QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

void AnnotationLayerTest::zoomBurstEndsSharp_data()
{
    QTest::addColumn<Change>("duringBurst");
    QTest::newRow("steps only") << Change([](BoardFixture&, QList<IPencilPathElement*>&) {});
    QTest::newRow("stroke added meanwhile") << Change([](BoardFixture& f, QList<IPencilPathElement*>& strokes) {
        strokes << addStroke(f.slide, { { 600, 80 }, { 700, 60 }, { 760, 120 } }, 10);
    });
    QTest::newRow("stroke erased meanwhile") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[0]->addErasedRegion(QRegion(180, 60, 40, 80));
    });
}

// Five zoom steps of 1.1 each, about 1.61 in all, must only resample the layer. The stroke named
// apart must not be drawn again, even when a stroke is added or erased at step 2. The picture must
// then turn sharp and match the direct drawing.
void AnnotationLayerTest::zoomBurstEndsSharp()
{
    QFETCH(Change, duringBurst);
    BoardFixture f;
    // A thin stroke shows any resampling at its antialiased edges.
    CountingStroke* thin = addStroke(f.slide, { { 100, 100 }, { 300, 130 }, { 330, 300 } }, 2);
    // Away from what changes during the burst.
    CountingStroke* apart = addStroke(f.slide, { { 150, 250 }, { 500, 200 }, { 800, 400 } }, 16);
    QList<IPencilPathElement*> strokes { thin, apart };
    shown(f);
    const int painted = apart->paints;

    // Wheel notches in quick succession: each step only resamples what is drawn.
    for (int step = 0; step < 5; ++step) {
        f.board->zoomBy(1.1);
        shown(f);
        if (step == 2) {
            duringBurst(f, strokes);
            shown(f);
        }
    }
    // Only the sharp redraw that comes later may paint apart again.
    QCOMPARE(apart->paints, painted);
    QVERIFY(!f.board->isAnnotationLayerSharp());
    // Blurred, but where the scene draws, and nothing erased shows.
    QCOMPARE(strayPixels(f), 0);

    QTRY_VERIFY_WITH_TIMEOUT(f.board->isAnnotationLayerSharp(), 10000);
    // Sampled along the thin stroke and over the whole picture: as the scene draws itself at
    // the final zoom.
    const QImage screen = shown(f);
    const QImage direct = directDrawing(f, screen.size());
    // The first three points lie on the segment from (100, 100) to (300, 130): at x 150, y is 100
    // + 30 × 50 / 200 = 107.5, then 115 and 122.5. (315, 215) is the midpoint of the segment from
    // (300, 130) to (330, 300).
    for (const QPointF& along : { QPointF(150, 107.5), QPointF(200, 115), QPointF(250, 122.5), QPointF(315, 215) }) {
        // Five pixels across the 2-pixel stroke cover its antialiased edges, where resampling
        // would show.
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint at = f.viewPointOf(along) + QPoint(0, dy);
            const QColor a = screen.pixelColor(at);
            const QColor b = direct.pixelColor(at);
            QVERIFY2(qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3,
                qPrintable(QStringLiteral("%1,%2: %3 vs %4").arg(at.x()).arg(at.y()).arg(a.name(), b.name())));
        }
    }
    QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

void AnnotationLayerTest::zoomBurstEndsSharpOverTextsAndFigures()
{
    BoardFixture f;
    // Layers split by the figure still being drawn; a text, which is drawn on the GUI thread
    // and copied in, between figures with decorations.
    FigureScene figures(f.slide);
    // Half a step above the box's z value, the text lies between the box and the next figure in
    // the drawing order.
    addText(f.slide, QStringLiteral("Zoom"), QPointF(260, 120))->setZValue(figures.box->zValue() + 0.5);
    shown(f);
    // The same five steps as in zoomBurstEndsSharp, so the layer is resampled, not sharp, when the
    // loop ends.
    for (int step = 0; step < 5; ++step) {
        f.board->zoomBy(1.1);
        shown(f);
    }
    QVERIFY(!f.board->isAnnotationLayerSharp());
    QTRY_VERIFY_WITH_TIMEOUT(f.board->isAnnotationLayerSharp(), 10000);
    QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

void AnnotationLayerTest::changesDuringTheSharpRedrawAreShown_data()
{
    // Strokes 0 and 1 come before the slow strokes in the drawing order, 2 after them: the
    // change lands when 0 and 1 are painted into the new layers and 2 is not yet.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QPointF>("gone");
    // A null point means that the row has nothing to check for that column.
    QTest::addColumn<QPointF>("inked");
    QTest::newRow("stroke added") << Change([](BoardFixture& f, QList<IPencilPathElement*>& strokes) {
        strokes << addStroke(f.slide, { { 120, 420 }, { 260, 430 }, { 300, 480 } }, 12);
    }) << QPointF() << QPointF(190, 425);
    QTest::newRow("painted stroke erased") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[0]->addErasedRegion(QRegion(180, 80, 40, 50));
    }) << QPointF(200, 100) << QPointF(120, 100);
    QTest::newRow("stroke still to paint erased") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[2]->addErasedRegion(QRegion(580, 330, 40, 40));
    }) << QPointF(600, 350) << QPointF(680, 350);
    QTest::newRow("painted stroke removed") << Change([](BoardFixture& f, QList<IPencilPathElement*>& strokes) {
        f.slide->removeElement(strokes[1], false);
        delete strokes.takeAt(1);
    }) << QPointF(400, 250) << QPointF();
    QTest::newRow("stroke recoloured") << Change([](BoardFixture&, QList<IPencilPathElement*>& strokes) {
        strokes[0]->setColor(Qt::darkMagenta);
    }) << QPointF() << QPointF();
}

// Three zoom steps, by 1.1, 1.1 and 1 / 1.21, bring the scale back to where it began, yet they
// leave the layer resampled. The slow strokes then stretch the sharp redraw over several passes,
// and the first one starts the change between passes.
void AnnotationLayerTest::changesDuringTheSharpRedrawAreShown()
{
    QFETCH(Change, change);
    QFETCH(QPointF, gone);
    QFETCH(QPointF, inked);
    BoardFixture f;
    // Three points each: two make a dot.
    QList<IPencilPathElement*> strokes { addStroke(f.slide, { { 100, 100 }, { 200, 100 }, { 300, 100 } }),
        addStroke(f.slide, { { 350, 250 }, { 400, 250 }, { 450, 250 } }) };
    QList<SlowStroke*> slow;
    for (int i = 0; i < 3; ++i) {
        auto* one = new SlowStroke;
        // The slow strokes lie at y 150, 190 and 230, from x 700 to 850, apart from the points the
        // rows check.
        const double y = 150.0 + 40 * i;
        strokeThrough(one, { { 700.0, y }, { 780.0, y }, { 850.0, y } }, 8, Qt::darkBlue);
        f.slide->addElement(one, false);
        slow << one;
    }
    strokes << addStroke(f.slide, { { 560, 350 }, { 630, 350 }, { 700, 350 } });
    for (int i = 0; i < strokes.size(); ++i)
        strokes[i]->setZValue(i < 2 ? 1 + i : 10);
    for (int i = 0; i < slow.size(); ++i)
        slow[i]->setZValue(5 + i);
    shown(f);

    for (int step = 0; step < 3; ++step) {
        f.board->zoomBy(step == 2 ? 1 / 1.21 : 1.1);
        shown(f);
    }
    QVERIFY(!f.board->isAnnotationLayerSharp());
    bool changed = false;
    bool duringRedraw = false;
    slow.first()->onPaint = [&] {
        // Records whether the change really ran while the redraw was unfinished; it is checked
        // below, so a redraw that ended early cannot pass unseen.
        duringRedraw = !f.board->isAnnotationLayerSharp();
        change(f, strokes);
        changed = true;
    };
    for (SlowStroke* one : qAsConst(slow))
        one->armed = true;

    // Both the change and the sharp redraw that follows it must have happened.
    QTRY_VERIFY_WITH_TIMEOUT(changed && f.board->isAnnotationLayerSharp(), 10000);
    QVERIFY(duringRedraw);
    // Disarmed, the slow strokes no longer delay the grabs that follow.
    for (SlowStroke* one : qAsConst(slow))
        one->armed = false;
    const QImage screen = shown(f);
    if (!gone.isNull())
        QCOMPARE(screen.pixelColor(f.viewPointOf(gone)), QColor(Qt::green));
    if (!inked.isNull())
        QCOMPARE(screen.pixelColor(f.viewPointOf(inked)), ink);
    QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

void AnnotationLayerTest::clippedStrokesMatchTheirGeometry_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("turn");
    QTest::newRow("zoom 1") << 1.0 << 0.0;
    QTest::newRow("zoom 1.25") << 1.25 << 0.0;
    QTest::newRow("zoom 2") << 2.0 << 0.0;
    // Turning the view as well makes the clip edges slant in view pixels.
    QTest::newRow("zoom 1.25, turned 90") << 1.25 << 90.0;
}

void AnnotationLayerTest::clippedStrokesMatchTheirGeometry()
{
    QFETCH(double, zoom);
    QFETCH(double, turn);
    BoardFixture f;
    // One stroke cut along a slanted edge (a region of many rectangles, as at the picture's
    // edge), one with two holes erased.
    auto* cut = addStroke(f.slide, { { 100, 140 }, { 330, 160 }, { 420, 300 } }, 20);
    // The slanted side of the polygon becomes many small rectangles in the QRegion.
    cut->setRegion(QRegion(QPolygon({ QPoint(60, 60), QPoint(300, 60), QPoint(420, 340), QPoint(60, 340) })));
    auto* erased = addStroke(f.slide, { { 150, 260 }, { 300, 380 }, { 520, 360 } }, 16);
    erased->addErasedRegion(QRegion(200, 280, 50, 60));
    erased->addErasedRegion(QRegion(QRect(380, 330, 25, 70), QRegion::Ellipse));
    shown(f);
    // The view is turned before it is zoomed.
    if (turn != 0)
        f.board->rotateBy(turn);
    if (zoom != 1)
        f.board->zoomBy(zoom);
    shown(f);
    // The reference below is drawn sharp, so the check waits for the sharp layer.
    QTRY_VERIFY_WITH_TIMEOUT(f.board->isAnnotationLayerSharp(), 10000);
    const QImage screen = shown(f);

    // The geometry: each stroke drawn through a path clip of its visible region, and the edges
    // of those clips, where antialiasing and rounding to whole pixels may differ.
    QImage geometry(screen.size(), QImage::Format_ARGB32);
    // Green matches what earlier tests read where no stroke covers the picture.
    geometry.fill(Qt::green);
    QImage edges(screen.size(), QImage::Format_ARGB32);
    edges.fill(Qt::black);
    // QImage shares its data implicitly, so painting into one copy leaves the other green.
    QImage unclipped = geometry;
    const QTransform view = f.board->viewportTransform();
    for (IPencilPathElement* stroke :
        { static_cast<IPencilPathElement*>(cut), static_cast<IPencilPathElement*>(erased) }) {
        QPainterPath visible;
        visible.addRegion(stroke->region().subtracted(stroke->erasedRegion()));
        // The reference draws each path with round caps and joins at the stroke's own width.
        const QPen pen(ink, stroke->width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        for (QImage* target : { &geometry, &unclipped }) {
            QPainter painter(target);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(view);
            if (target == &geometry)
                painter.setClipPath(visible);
            painter.setPen(pen);
            painter.drawPath(stroke->path());
        }
        QPainter outline(&edges);
        outline.setTransform(view);
        // A width of 3 / zoom in scene units makes the outline about 3 view pixels wide at every
        // zoom.
        outline.setPen(QPen(Qt::white, 3 / zoom));
        outline.drawPath(visible);
    }

    const QRect picture
        = f.board->mapFromScene(f.board->backgroundRect()).boundingRect().adjusted(2, 2, -2, -2) & screen.rect();
    const auto differs = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) > 3 || qAbs(qGreen(a) - qGreen(b)) > 3 || qAbs(qBlue(a) - qBlue(b)) > 3;
    };
    int clipped = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        for (int x = picture.left(); x <= picture.right(); ++x) {
            const QRgb expected = geometry.pixel(x, y);
            // Counts off-edge pixels where the clip removed ink that the unclipped drawing has, so
            // a clip that had no effect cannot pass.
            if (qRed(edges.pixel(x, y)) == 0 && differs(unclipped.pixel(x, y), expected))
                ++clipped;
            // Any pixel that differs from the clipped reference must lie on a clip edge, where the
            // red channel of the white outline is above 0.
            if (differs(screen.pixel(x, y), expected))
                QVERIFY2(qRed(edges.pixel(x, y)) > 0,
                    qPrintable(QStringLiteral("%1,%2: %3, clipped to the geometry %4")
                                   .arg(x)
                                   .arg(y)
                                   .arg(QColor(screen.pixel(x, y)).name(), QColor(expected).name())));
        }
    }
    // The clips hide a good part of the strokes: the comparison saw them work.
    QVERIFY2(clipped > 500 * zoom * zoom, qPrintable(QString::number(clipped)));
}

void AnnotationLayerTest::figuresKeepTheDrawingOrder_data()
{
    QTest::addColumn<FigureChange>("change");
    QTest::newRow("first paint") << FigureChange([](BoardFixture&, FigureScene&) {});
    // The box grows over more of the stroke and the figure still being drawn.
    QTest::newRow("figure reshaped") << FigureChange(
        [](BoardFixture&, FigureScene& s) { s.box->setGeometry(QRectF(150, 60, 420, 260)); });
    QTest::newRow("figure moved") << FigureChange([](BoardFixture&, FigureScene& s) { s.box->setPos(260, 200); });
    QTest::newRow("arrow turned") << FigureChange([](BoardFixture& f, FigureScene& s) {
        s.arrow->setLine(QPointF(150, 320), QPointF(650, 420));
        shown(f);
    });
    QTest::newRow("arrow head changed") << FigureChange([](BoardFixture& f, FigureScene& s) {
        s.arrow->setStartDecoration(ILineFigureElement::DotDecoration);
        s.arrow->setEndDecoration(ILineFigureElement::NoDecoration);
        shown(f);
    });
    QTest::newRow("fill and pen changed") << FigureChange([](BoardFixture&, FigureScene& s) {
        s.box->setFillColor(QColor(20, 160, 20, 120));
        s.box->setPenWidth(12);
    });
    // The middle figure is no longer drawn by the view, so it must keep its place between the box
    // and the arrow.
    QTest::newRow("figure between finished")
        << FigureChange([](BoardFixture&, FigureScene& s) { s.inProgress->setBeingDrawn(false); });
    QTest::newRow("figure in progress reshaped")
        << FigureChange([](BoardFixture&, FigureScene& s) { s.inProgress->setGeometry(QRectF(100, 200, 500, 100)); });
    QTest::newRow("figure removed") << FigureChange([](BoardFixture& f, FigureScene& s) {
        f.slide->removeElement(s.box, false);
        delete s.box;
    });
    QTest::newRow("stroke over the figures") << FigureChange([](BoardFixture& f, FigureScene&) {
        // Z order 10 puts the new stroke above every figure in the scene.
        CountingStroke* top = addStroke(f.slide, { { 120, 300 }, { 400, 100 }, { 680, 330 } }, 14);
        top->setZOrder(10);
        top->setZValue(10);
    });
}

// Every row must match the direct drawing right after its change, without waiting for a later
// redraw.
void AnnotationLayerTest::figuresKeepTheDrawingOrder()
{
    QFETCH(FigureChange, change);
    BoardFixture f;
    FigureScene scene(f.slide);
    shown(f);

    change(f, scene);

    QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

void AnnotationLayerTest::finishedFiguresAreNotPaintedAgain()
{
    BoardFixture f;
    CountingStroke* stroke = addStroke(f.slide, { { 100, 100 }, { 300, 100 }, { 300, 300 } });
    // The fill is fully transparent, so only the blue outline of the figure shows.
    auto* figure = addFigure<IRectangleFigureElement>(f.slide, 5, Qt::blue, QColor(0, 0, 0, 0));
    figure->setGeometry(QRectF(250, 80, 100, 100));
    shown(f);
    const int painted = stroke->paints;
    // A figure dragged out is drawn by the view: its moves leave the strokes' layer alone.
    figure->setBeingDrawn(true);
    // The grab after the switch may paint the stroke again, so counting restarts from here.
    shown(f);
    const int afterLeaving = stroke->paints;
    for (int i = 1; i <= 3; ++i) {
        figure->setGeometry(QRectF(250, 80, 100 + 10 * i, 100));
        shown(f);
    }
    QCOMPARE(stroke->paints, afterLeaving);
    // A figure dragged out must not be painted again with each move; only its finish may draw the
    // others again.
    QVERIFY(afterLeaving >= painted);
    figure->setBeingDrawn(false);
    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1920, 1080), Qt::blue));
    shown(f);
    // The count is taken after the figure has finished and a frame has been shown.
    const int settled = stroke->paints;
    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1920, 1080), Qt::green));
    const QImage screen = shown(f);
    QCOMPARE(stroke->paints, settled);
    // The final geometry is 100 + 10 × 3 = 130 wide, so its right edge lies at x 250 + 130 = 380.
    // The blue pen, not the green frame, must show there, drawn from the layer without painting
    // the stroke.
    QCOMPARE(screen.pixelColor(f.viewPointOf({ 380, 130 })), QColor(Qt::blue));
}

void AnnotationLayerTest::textsMatchDirectDrawing_data()
{
    QTest::addColumn<TextChange>("change");
    QTest::newRow("idle text") << TextChange([](BoardFixture&, CountingText*) {});
    QTest::newRow("text being edited") << TextChange([](BoardFixture& f, CountingText* text) {
        // A grab between making the text editable and typing lets the board react to the switch
        // first.
        text->setEditable(true);
        shown(f);
        text->textCursor().insertText(QStringLiteral(" typed"));
    });
    QTest::newRow("edited text finished") << TextChange([](BoardFixture& f, CountingText* text) {
        text->setEditable(true);
        shown(f);
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" and more typed"));
        shown(f);
        // Finishing the edit after typing must show the typed text in the picture.
        text->finishEditing();
    });
    QTest::newRow("idle text rewritten") << TextChange(
        [](BoardFixture&, CountingText* text) { text->setPlainText(QStringLiteral("x")); });
    // A larger font changes the text's size.
    QTest::newRow("font enlarged") << TextChange([](BoardFixture&, CountingText* text) { text->setFontPointSize(60); });
    QTest::newRow("moved") << TextChange([](BoardFixture&, CountingText* text) { text->setPos(300, 350); });
    QTest::newRow("turned") << TextChange([](BoardFixture&, CountingText* text) { text->setRotation(90); });
    QTest::newRow("dragged then dropped") << TextChange([](BoardFixture& f, CountingText* text) {
        // The moves happen while the text is dragged, with a grab after each; the drop comes last.
        text->setBeingDragged(true);
        for (int i = 1; i <= 3; ++i) {
            text->moveBy(40, 30);
            shown(f);
        }
        text->setBeingDragged(false);
    });
}

void AnnotationLayerTest::textsMatchDirectDrawing()
{
    QFETCH(TextChange, change);
    BoardFixture f;
    // A wide stroke under the text makes the drawing order matter where the two overlap.
    addStroke(f.slide, { { 100, 100 }, { 500, 140 }, { 700, 300 } }, 20);
    CountingText* text = addText(f.slide, QStringLiteral("Layered words"), { 120, 90 });
    shown(f);

    change(f, text);

    QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

void AnnotationLayerTest::typingLeavesTheLayerAlone()
{
    BoardFixture f;
    CountingStroke* stroke = addStroke(f.slide, { { 100, 100 }, { 500, 140 }, { 700, 300 } }, 20);
    CountingText* idle = addText(f.slide, QStringLiteral("Idle"), { 100, 300 });
    CountingText* edited = addText(f.slide, QStringLiteral("Edited"), { 150, 80 });
    shown(f);
    // Idle texts lie in the layer: a camera frame paints neither them nor the strokes.
    int idlePaints = idle->paints;
    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1920, 1080), Qt::blue));
    shown(f);
    // Only the idle text's count is checked here; the stroke's count is checked later.
    QCOMPARE(idle->paints, idlePaints);

    edited->setEditable(true);
    shown(f);
    // The counts are taken after the text has become editable, so only the typing is measured.
    const int strokePaints = stroke->paints;
    idlePaints = idle->paints;
    const int editedPaints = edited->paints;
    QTextCursor cursor = edited->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Five characters, each followed by a grab. The stroke and the idle text must keep their
    // counts, while the edited text is painted again.
    for (const QChar typed : QStringLiteral("words")) {
        cursor.insertText(typed);
        shown(f);
    }
    QCOMPARE(stroke->paints, strokePaints);
    QCOMPARE(idle->paints, idlePaints);
    QVERIFY(edited->paints > editedPaints);

    // Finished, the text joins the layer with what was typed.
    edited->finishEditing();
    shown(f);
    const int settled = edited->paints;
    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1920, 1080), Qt::green));
    shown(f);
    // After finishing, a green camera frame must show the edited text without painting it again.
    QCOMPARE(edited->paints, settled);
    QVERIFY(differenceFromDirectDrawing(f) <= 3);
}

// QTEST_MAIN supplies main. Including the moc output is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(AnnotationLayerTest)
#include "tst_annotationlayer.moc"
