// The figure tool on a board: one figure per drag, listed and announced once, normalised or
// mirrored on release, and freed when the release takes it away; its cursors; and a figure in a
// photo.
#include "BoardFixture.h"

#include "board/IBoardState.h"
#include "board/IModeManager.h"
#include "board/figures/FigureCursors.h"
#include "board/figures/IFigureMode.h"
#include "board/figures/ILineFigureElement.h"
#include "board/figures/IRectFigureElement.h"
#include "board/figures/IVerticsPolygonFigureElement.h"
#include "board/figures/IWaveLineFigureElement.h"

#include <QGraphicsPathItem>
#include <QtTest>

namespace {

// Tells when the figure it is put into dies: child items die with their parent.
class DeathWatch : public QGraphicsRectItem
{
public:
    // died must outlive the item. It is set in the destructor, which runs when the figure
    // parenting this item is deleted.
    DeathWatch(QGraphicsItem* parent, bool* died)
        : QGraphicsRectItem(parent)
        , m_died(died)
    {
    }
    ~DeathWatch() override { *m_died = true; }

private:
    bool* m_died;
};

IFigureMode* figureModeOf(const BoardFixture& f)
{
    // The figure entry of the mode manager's modes is cast down because figure-specific calls such
    // as setFigureType belong to IFigureMode.
    return static_cast<IFigureMode*>(f.board->modeManager()->modes().figure);
}

// A drag on the board in scene points: press, the moves, release at the last point.
void drag(BoardFixture& f, const QPointF& from, const QList<QPointF>& moves)
{
    // Moves carry no pressed buttons, and the release names the left button with none left down.
    // With no moves, the release lands on the press point.
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(from));
    for (const QPointF& point : moves)
        f.mouse(QEvent::MouseMove, f.viewPointOf(point), Qt::NoButton);
    const QPointF last = moves.isEmpty() ? from : moves.last();
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(last), Qt::LeftButton, Qt::NoButton);
}

QPointF sceneOf(const BoardFixture& f, const QPointF& offset)
{
    // A whole view pixel near the picture's centre, so that scene points map back exactly.
    return f.board->mapToScene(f.pictureCentre()) + offset;
}

IFigureElement* figureAt(ISlide* slide, int index)
{
    return dynamic_cast<IFigureElement*>(slide->elements().at(index));
}

// What the slide announces, with the elements of each announcement.
struct Announcements
{
    explicit Announcements(ISlide* slide)
    {
        // The connections are tied to context, so they end when the Announcements object is
        // destroyed and no signal reaches a freed lambda.
        QObject::connect(slide, &ISlide::sgElementsAddedEvent, &context,
            [this](const QString&, const QList<IElement*>& elements) { added.append(elements); });
        QObject::connect(slide, &ISlide::sgElementsRemovedEvent, &context,
            [this](const QString&, const QList<IElement*>& elements) { removed.append(elements); });
        QObject::connect(slide, &ISlide::sgSlideChangedEvent, &context, [this] { ++changed; });
    }
    QObject context;
    // Each announcement is kept as its own list, so tests can count announcements and see which
    // elements each carried.
    QList<QList<IElement*>> added;
    QList<QList<IElement*>> removed;
    int changed = 0;
};

} // namespace

class tst_FigureMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragMakesOneFigure_data()
    {
        QTest::addColumn<int>("modeType");
        QTest::addColumn<int>("figureType");
        // Each mode type maps to the figure type the finished figure must report; the four line
        // modes all give figure type 1.
        QTest::newRow("dot line") << 11 << 1;
        QTest::newRow("end arrow line") << 13 << 1;
        QTest::newRow("start arrow line") << 15 << 1;
        QTest::newRow("double arrow line") << 17 << 1;
        QTest::newRow("parallelogram") << 23 << 17;
        QTest::newRow("triangle") << 25 << 19;
        QTest::newRow("pentagon") << 26 << 20;
        QTest::newRow("hexagon") << 27 << 21;
        QTest::newRow("octagon") << 28 << 22;
        QTest::newRow("star") << 29 << 23;
        QTest::newRow("wave line") << 30 << 32;
        QTest::newRow("cube") << 32 << 24;
        QTest::newRow("cone") << 33 << 25;
        QTest::newRow("cylinder") << 34 << 26;
        QTest::newRow("dihedral") << 36 << 28;
        QTest::newRow("hemisphere") << 37 << 29;
        QTest::newRow("triangular pyramid") << 38 << 30;
        QTest::newRow("ball") << 39 << 31;
    }
    void dragMakesOneFigure()
    {
        QFETCH(int, modeType);
        QFETCH(int, figureType);
        BoardFixture f;
        IBoardState* state = f.board->boardState();
        // Colour and thickness are set on the board state before the drag, and the new figure's
        // pen must take them.
        state->setFigureForeground(QColor(10, 20, 200));
        state->setFigureThickness(6);
        f.board->setModeType(modeType);
        QCOMPARE(f.board->currentMode(), static_cast<IModeBase*>(figureModeOf(f)));
        Announcements spy(f.slide);

        const QPointF start = sceneOf(f, QPointF(-40, -30));
        // The figure joins the slide's elements at the press, before any move, but the added
        // announcement waits until the release.
        f.mouse(QEvent::MouseButtonPress, f.viewPointOf(start));
        QCOMPARE(f.slide->elements().size(), 1);
        QCOMPARE(spy.added.count(), 0);
        IFigureElement* figure = figureAt(f.slide, 0);
        QVERIFY(figure);
        QVERIFY(figure->isBeingDrawn());
        f.mouse(QEvent::MouseMove, f.viewPointOf(start + QPointF(30, 20)), Qt::NoButton);
        f.mouse(QEvent::MouseMove, f.viewPointOf(start + QPointF(80, 60)), Qt::NoButton);
        f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(start + QPointF(80, 60)), Qt::LeftButton, Qt::NoButton);

        // After the release the same figure stays, listed once among the slide's elements and once
        // among its items. There is one added announcement naming it and no removal.
        QCOMPARE(f.slide->elements().size(), 1);
        QCOMPARE(figureAt(f.slide, 0), figure);
        QCOMPARE(f.slide->items().count(static_cast<QGraphicsItem*>(figure)), 1);
        QCOMPARE(spy.added.count(), 1);
        QCOMPARE(spy.added.first(), QList<IElement*> { figure });
        QCOMPARE(spy.removed.count(), 0);
        QCOMPARE(figure->type(), int(IElement::FigureItem));
        QCOMPARE(figure->figureType(), figureType);
        QVERIFY(!figure->isBeingDrawn());
        QCOMPARE(figure->pen().color(), QColor(10, 20, 200));
        QCOMPARE(figure->pen().widthF(), 6.0);
        // After a drag of 80 by 60, the scene box must be wider than 40.
        QVERIFY(figure->sceneBoundingRect().width() > 40);
        // The board state leaves drawing mode once the figure is finished.
        QVERIFY(!state->isDrawing());
    }

    void clickLeavesNothing_data()
    {
        QTest::addColumn<int>("modeType");
        QTest::newRow("line") << 13;
        QTest::newRow("star") << 29;
        QTest::newRow("hexagon") << 27;
        QTest::newRow("wave line") << 30;
        QTest::newRow("cube") << 32;
    }
    void clickLeavesNothing()
    {
        QFETCH(int, modeType);
        BoardFixture f;
        f.board->setModeType(modeType);
        Announcements spy(f.slide);
        bool died = false;
        const QPointF at = sceneOf(f, QPointF());
        // A press and a release at one point create a figure at the press and take it away at the
        // release.
        f.mouse(QEvent::MouseButtonPress, f.viewPointOf(at));
        QCOMPARE(f.slide->elements().size(), 1);
        // The watch is parented to the new figure, so its destructor reports when the figure
        // itself is deleted.
        new DeathWatch(dynamic_cast<QGraphicsItem*>(f.slide->elements().first()), &died);
        f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(at), Qt::LeftButton, Qt::NoButton);
        QVERIFY(f.slide->elements().isEmpty());
        QCOMPARE(spy.removed.count(), 1);
        // The added announcement may or may not have come, but exactly one removal must, and the
        // mode must drop its current element.
        QVERIFY(spy.added.count() <= 1);
        QVERIFY(died);
        QVERIFY(!figureModeOf(f)->currentElement());
    }

    void lineDraggedBackOntoItsStart()
    {
        BoardFixture f;
        f.board->setModeType(17);
        Announcements spy(f.slide);
        bool died = false;
        const QPointF start = sceneOf(f, QPointF());
        f.mouse(QEvent::MouseButtonPress, f.viewPointOf(start));
        new DeathWatch(dynamic_cast<QGraphicsItem*>(f.slide->elements().first()), &died);
        // Moving out and back to the start leaves a zero-length line, so it is removed like a
        // click and never announced as added.
        f.mouse(QEvent::MouseMove, f.viewPointOf(start + QPointF(50, 20)), Qt::NoButton);
        f.mouse(QEvent::MouseMove, f.viewPointOf(start), Qt::NoButton);
        f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(start), Qt::LeftButton, Qt::NoButton);
        QVERIFY(f.slide->elements().isEmpty());
        QCOMPARE(spy.removed.count(), 1);
        QCOMPARE(spy.added.count(), 0);
        QVERIFY(died);
    }

    void trianglesDraggedUpLeftAreMirrored_data()
    {
        QTest::addColumn<int>("figureType");
        QTest::newRow("isosceles triangle") << 18;
        QTest::newRow("parallelogram") << 17;
    }
    void trianglesDraggedUpLeftAreMirrored()
    {
        QFETCH(int, figureType);
        BoardFixture f;
        f.board->setModeType(23);
        // The mode is switched to the figure type of this row after selecting mode 23.
        figureModeOf(f)->setFigureType(figureType);
        const QPointF start = sceneOf(f, QPointF());
        f.mouse(QEvent::MouseButtonPress, f.viewPointOf(start));
        // A drag 70 left and 40 up from the press point.
        f.mouse(QEvent::MouseMove, f.viewPointOf(start + QPointF(-70, -40)), Qt::NoButton);
        auto* figure = dynamic_cast<IRectFigureElement*>(figureAt(f.slide, 0));
        QVERIFY(figure);
        const QRectF before = figure->sceneBoundingRect();
        f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(start + QPointF(-70, -40)), Qt::LeftButton, Qt::NoButton);
        // On release the geometry starts at the top-left corner with a positive size of 70 by 40.
        // The item is mirrored, so the scene box stays where it was during the drag.
        QCOMPARE(figure->geometry(), QRectF(start + QPointF(-70, -40), QSizeF(70, 40)));
        const QRectF after = figure->sceneBoundingRect();
        QVERIFY(std::abs(after.left() - before.left()) < 1e-9);
        QVERIFY(std::abs(after.top() - before.top()) < 1e-9);
        QVERIFY(std::abs(after.width() - before.width()) < 1e-9);
        QVERIFY(std::abs(after.height() - before.height()) < 1e-9);
        // Mirrored on both axes.
        QCOMPARE(figure->sceneTransform().m11(), -1.0);
        QCOMPARE(figure->sceneTransform().m22(), -1.0);
    }

    void rectangleNormalisation_data()
    {
        QTest::addColumn<QPointF>("dragBy");
        QTest::addColumn<QRectF>("geometry");
        // Expected rectangles are relative to the press point. A drag with negative width and
        // height ends with the corner moved and the sizes positive. A drag along the press row or
        // column, with zero height or width, keeps its negative size.
        QTest::newRow("up and left") << QPointF(-50, -20) << QRectF(-50, -20, 50, 20);
        QTest::newRow("up") << QPointF(30, -20) << QRectF(0, -20, 30, 20);
        QTest::newRow("left") << QPointF(-30, 20) << QRectF(-30, 0, 30, 20);
        QTest::newRow("left along the press row") << QPointF(-30, 0) << QRectF(0, 0, -30, 0);
        QTest::newRow("up along the press column") << QPointF(0, -30) << QRectF(0, 0, 0, -30);
    }
    void rectangleNormalisation()
    {
        QFETCH(QPointF, dragBy);
        QFETCH(QRectF, geometry);
        BoardFixture f;
        f.board->setModeType(29);
        figureModeOf(f)->setFigureType(IFigureElement::Rectangle);
        const QPointF start = sceneOf(f, QPointF());
        drag(f, start, { start + dragBy });
        auto* figure = dynamic_cast<IRectFigureElement*>(figureAt(f.slide, 0));
        QVERIFY(figure);
        // int() drops any fraction of the start point before offsetting the expected rectangle.
        QCOMPARE(figure->geometry(), geometry.translated(int(start.x()), int(start.y())));
    }

    void circleDraggedRightAndUp()
    {
        BoardFixture f;
        f.board->setModeType(29);
        figureModeOf(f)->setFigureType(IFigureElement::Circle);
        const QPointF start = sceneOf(f, QPointF());
        // A drag 30 right and 10 up gives a circle of side 30, the larger distance, placed above
        // the press point with its top at start y minus 30.
        drag(f, start, { start + QPointF(30, -10) });
        auto* figure = dynamic_cast<IRectFigureElement*>(figureAt(f.slide, 0));
        QCOMPARE(figure->pos(), start + QPointF(0, -30));
        QCOMPARE(figure->geometry(), QRectF(start + QPointF(0, -30), QSizeF(30, 30)));
    }

    void polygonMirroring_data()
    {
        QTest::addColumn<QPointF>("dragBy");
        QTest::addColumn<double>("m11");
        // Only a leftward drag mirrors a polygon horizontally. No row mirrors it vertically, so
        // m22 stays 1.
        QTest::newRow("to the left") << QPointF(-60, 50) << -1.0;
        QTest::newRow("up and left") << QPointF(-60, -50) << -1.0;
        QTest::newRow("only upward") << QPointF(60, -50) << 1.0;
        QTest::newRow("down and right") << QPointF(60, 50) << 1.0;
    }
    void polygonMirroring()
    {
        QFETCH(QPointF, dragBy);
        QFETCH(double, m11);
        BoardFixture f;
        f.board->setModeType(26);
        const QPointF start = sceneOf(f, QPointF());
        drag(f, start, { start + dragBy });
        auto* polygon = dynamic_cast<IVerticsPolygonFigureElement*>(figureAt(f.slide, 0));
        QVERIFY(polygon);
        const QRectF before = polygon->mapRectToScene(polygon->boundingRect());
        QCOMPARE(polygon->sceneTransform().m11(), m11);
        QCOMPARE(polygon->sceneTransform().m22(), 1.0);
        QVERIFY(std::abs(polygon->sceneBoundingRect().left() - before.left()) < 1e-9);
    }

    void noFigureMakesNothing()
    {
        BoardFixture f;
        f.board->setModeType(29);
        // With NoFigure, the drag produces no element and no announcement, and the board is left
        // out of drawing.
        figureModeOf(f)->setFigureType(IFigureElement::NoFigure);
        Announcements spy(f.slide);
        const QPointF start = sceneOf(f, QPointF());
        drag(f, start, { start + QPointF(40, 40) });
        QVERIFY(f.slide->elements().isEmpty());
        QCOMPARE(spy.added.count(), 0);
        QCOMPARE(spy.removed.count(), 0);
        QVERIFY(!f.board->boardState()->isDrawing());
    }

    void waveFollowsTheThickness()
    {
        BoardFixture f;
        f.board->boardState()->setFigureThickness(3);
        f.board->setModeType(30);
        const QPointF start = sceneOf(f, QPointF(-50, 0));
        drag(f, start, { start + QPointF(100, 0) });
        auto* wave = dynamic_cast<IWaveLineFigureElement*>(figureAt(f.slide, 0));
        QVERIFY(wave);
        // The wave width follows the board's figure thickness of 3, and the wave runs from the
        // press point to the release point.
        QCOMPARE(wave->waveWidth(), 3.0);
        QCOMPARE(wave->startPoint(), start);
        QCOMPARE(wave->endPoint(), start + QPointF(100, 0));
        QVERIFY(!wave->path().isEmpty());
    }

    void cursors_data()
    {
        QTest::addColumn<int>("figureType");
        QTest::addColumn<bool>("hasCursor");
        QTest::newRow("star") << 23 << true;
        QTest::newRow("hemisphere") << 29 << true;
        QTest::newRow("line") << 1 << true;
        QTest::newRow("triangle of three vertices") << 19 << false;
        QTest::newRow("no figure") << 16 << false;
        QTest::newRow("27") << 27 << false;
    }
    void cursors()
    {
        QFETCH(int, figureType);
        QFETCH(bool, hasCursor);
        BoardFixture f;
        // A 7x7 marker cursor is set first, so a figure type with no cursor of its own shows up as
        // the marker staying in place.
        const QCursor marker(QPixmap(7, 7), 3, 3);
        f.board->viewport()->setCursor(marker);
        IFigureMode* mode = figureModeOf(f);
        mode->setFigureType(figureType);
        mode->activate();
        const QPixmap shown = f.board->viewport()->cursor().pixmap();
        if (hasCursor) {
            // With a cursor file, the viewport shows that file's picture after activate.
            QCOMPARE(shown.size(), QPixmap(figureCursorFile(figureType)).size());
            QCOMPARE(shown.toImage(), QPixmap(figureCursorFile(figureType)).toImage());
        } else {
            QCOMPARE(shown.size(), QSize(7, 7));
        }
    }

    void everyCursorLoads()
    {
        int withCursor = 0;
        // Every type from 0 to 40 that has a cursor file must load it and mark its centre pixel.
        // Types without a file are skipped, but at least one file must exist.
        for (int type = 0; type <= 40; ++type) {
            const QString file = figureCursorFile(type);
            if (file.isEmpty())
                continue;
            ++withCursor;
            const QPixmap pixmap(file);
            QVERIFY2(!pixmap.isNull(), qPrintable(file));
            // The hot spot is the middle: the picture marks it.
            QVERIFY(qAlpha(pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2)) > 0);
        }
        QVERIFY(withCursor > 0);
        QVERIFY(figureCursorFile(11).isEmpty());
        QVERIFY(figureCursorFile(12).isEmpty());
        QVERIFY(figureCursorFile(33).isEmpty());
    }

    void photoHoldsAFigureWithItsArrowHead()
    {
        BoardFixture f;
        IBoardState* state = f.board->boardState();
        state->setFigureForeground(QColor(200, 0, 0));
        state->setFigureThickness(5);
        // Mode 13, the end arrow line in the table above, draws in red at width 5 across 200
        // points through two moves.
        f.board->setModeType(13);
        const QPointF start = sceneOf(f, QPointF(-100, 0));
        drag(f, start, { start + QPointF(100, 0), start + QPointF(200, 0) });
        auto* line = dynamic_cast<ILineFigureElement*>(figureAt(f.slide, 0));
        QVERIFY(line);
        // The end decoration may not exist right at release, so the check polls for up to five
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(line->endDecorationItem(), 5000);

        // At scale 1, the photo's pixel (0, 0) lies at the background rectangle's top left, so a
        // scene point maps to a pixel by subtracting that corner.
        const QImage photo = f.board->renderAnnotations(1, 1);
        const QPointF origin = f.board->backgroundRect().topLeft();
        const auto inked = [&](const QPointF& scene) {
            const QPoint p = (scene - origin).toPoint();
            // A pixel counts as inked only if it is nearly opaque and strongly red, as the pen
            // colour (200, 0, 0) is.
            return qAlpha(photo.pixel(p)) > 200 && qRed(photo.pixel(p)) > 150;
        };
        const QPointF end = start + QPointF(200, 0);
        QVERIFY(inked(start + QPointF(100, 0)));
        // The head reaches 16 beyond the end and 8 to either side of the line.
        QVERIFY(inked(end + QPointF(6, 0)));
        QVERIFY(inked(end + QPointF(1, 5)));
        // 20 beyond the end is past the head's reach of 16, so that pixel must stay empty.
        QVERIFY(!inked(end + QPointF(20, 0)));
    }
};

QTEST_MAIN(tst_FigureMode)
#include "tst_figuremode.moc"
