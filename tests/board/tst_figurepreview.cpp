// A figure being dragged out is painted by its preview, which has the views repaint only what
// each move changes: photos still show the figure, the release hands the painting back, and a
// figure that goes in the middle of the drag takes its preview along.
#include "BoardFixture.h"

#include "board/FigurePreview.h"
#include "board/IElement.h"
#include "board/IModeManager.h"
#include "board/figures/IFigureMode.h"
#include "board/paths/ICirclePathElement.h"

#include <QPaintEvent>
#include <QtTest>

namespace {

// Sums the area of every repaint of a widget.
class RepaintArea : public QObject
{
public:
    explicit RepaintArea(QWidget* widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                area += double(rect.width()) * rect.height();
            ++paints;
        }
        return false;
    }

    double area = 0;
    int paints = 0;
};

int previewsOn(const QGraphicsScene* scene)
{
    int count = 0;
    for (const QGraphicsItem* item : scene->items())
        count += item->type() == FigurePreview::Type ? 1 : 0;
    return count;
}

QGraphicsItem* lastElement(const BoardFixture& f)
{
    const QList<IElement*> shown = f.slide->elements();
    return shown.isEmpty() ? nullptr : dynamic_cast<QGraphicsItem*>(shown.last());
}

void chooseTool(BoardFixture& f, int modeType, int figureType)
{
    f.board->setModeType(modeType);
    if (figureType >= 0)
        static_cast<IFigureMode*>(f.board->modeManager()->modes().figure)->setFigureType(figureType);
}

// Presses left of and above the picture's centre and drags past it: the figure being drawn.
QGraphicsItem* startDrag(BoardFixture& f, int modeType, int figureType)
{
    chooseTool(f, modeType, figureType);
    const QPoint centre = f.pictureCentre();
    f.mouse(QEvent::MouseButtonPress, centre - QPoint(200, 120));
    f.mouse(QEvent::MouseMove, centre + QPoint(150, 100), Qt::NoButton);
    return lastElement(f);
}

} // namespace

class tst_FigurePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragIsPaintedByItsPreview_data();
    void dragIsPaintedByItsPreview();
    void moveRepaintsOnlyAroundTheOutline();
    void figureGoingMidDragTakesItsPreview_data();
    void figureGoingMidDragTakesItsPreview();
    void sceneGoingMidDrag_data();
    void sceneGoingMidDrag();
};

void tst_FigurePreview::dragIsPaintedByItsPreview_data()
{
    QTest::addColumn<int>("modeType");
    QTest::addColumn<int>("figureType");
    QTest::addColumn<bool>("previewed");
    // By ModeType: the path figure tool's circle 19, the figure tool 29; figure types: star 23,
    // wave line 32, end arrow line 5, whose arrow head is an item of its own.
    QTest::newRow("path circle") << 19 << -1 << true;
    QTest::newRow("star") << 29 << 23 << true;
    QTest::newRow("wave line") << 29 << 32 << true;
    QTest::newRow("end arrow line paints itself") << 29 << 5 << false;
}

void tst_FigurePreview::dragIsPaintedByItsPreview()
{
    QFETCH(int, modeType);
    QFETCH(int, figureType);
    QFETCH(bool, previewed);

    BoardFixture f;
    QGraphicsItem* figure = startDrag(f, modeType, figureType);
    const QPoint centre = f.pictureCentre();
    QVERIFY(figure);
    QCOMPARE(FigurePreview::of(figure) != nullptr, previewed);
    QCOMPARE(bool(figure->flags() & QGraphicsItem::ItemHasNoContents), previewed);
    QCOMPARE(previewsOn(figure->scene()), previewed ? 1 : 0);

    // A photo taken while dragging shows the figure as it will stay.
    const QImage during = f.board->renderAnnotations(1, 1);
    f.mouse(QEvent::MouseButtonRelease, centre + QPoint(150, 100), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!FigurePreview::of(figure));
    QVERIFY(!(figure->flags() & QGraphicsItem::ItemHasNoContents));
    QCOMPARE(previewsOn(figure->scene()), 0);
    const QImage after = f.board->renderAnnotations(1, 1);
    QVERIFY(!after.isNull());
    QCOMPARE(during, after);
    QVERIFY(after != QImage(after.size(), after.format()));
}

void tst_FigurePreview::moveRepaintsOnlyAroundTheOutline()
{
    BoardFixture f;
    chooseTool(f, 19, -1);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QPoint centre = f.pictureCentre();
    f.mouse(QEvent::MouseButtonPress, centre - QPoint(250, 250));
    f.mouse(QEvent::MouseMove, centre + QPoint(200, 200), Qt::NoButton);
    QGraphicsItem* circle = lastElement(f);
    QVERIFY(circle);
    RepaintArea repaints(f.board->viewport());
    QTRY_VERIFY(repaints.paints > 0);
    repaints.area = 0;
    repaints.paints = 0;

    f.mouse(QEvent::MouseMove, centre + QPoint(208, 205), Qt::NoButton);
    QTRY_VERIFY(repaints.paints > 0);
    const QRectF shown = f.board->mapFromScene(circle->sceneBoundingRect()).boundingRect();
    QVERIFY2(repaints.area < 0.5 * shown.width() * shown.height(),
        qPrintable(QStringLiteral("%1 of the circle's %2 x %3 repainted")
                       .arg(repaints.area)
                       .arg(shown.width())
                       .arg(shown.height())));
    f.mouse(QEvent::MouseButtonRelease, centre + QPoint(208, 205), Qt::LeftButton, Qt::NoButton);
}

void tst_FigurePreview::figureGoingMidDragTakesItsPreview_data()
{
    QTest::addColumn<int>("modeType");
    QTest::addColumn<int>("figureType");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("path circle taken off its slide") << 19 << -1 << false;
    QTest::newRow("star deleted") << 29 << 23 << true;
}

void tst_FigurePreview::figureGoingMidDragTakesItsPreview()
{
    QFETCH(int, modeType);
    QFETCH(int, figureType);
    QFETCH(bool, deleted);

    BoardFixture f;
    QGraphicsItem* figure = startDrag(f, modeType, figureType);
    const QPoint centre = f.pictureCentre();
    QVERIFY(figure && FigurePreview::of(figure));
    QGraphicsScene* scene = figure->scene();

    f.slide->removeElement(dynamic_cast<IElement*>(figure), false);
    if (deleted)
        delete figure;
    else
        QVERIFY(!FigurePreview::of(figure));
    QCOMPARE(previewsOn(scene), 0);
    // The drag goes on over nothing, then ends.
    f.mouse(QEvent::MouseMove, centre + QPoint(170, 110), Qt::NoButton);
    f.board->viewport()->repaint();
    f.mouse(QEvent::MouseButtonRelease, centre + QPoint(170, 110), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(previewsOn(scene), 0);
    if (!deleted)
        delete figure;
}

void tst_FigurePreview::sceneGoingMidDrag_data()
{
    QTest::addColumn<bool>("previewFirst");
    QTest::newRow("figure listed first") << false;
    QTest::newRow("preview listed first") << true;
}

void tst_FigurePreview::sceneGoingMidDrag()
{
    QFETCH(bool, previewFirst);

    auto* scene = new QGraphicsScene;
    auto* circle = new ICirclePathElement(QPointF(10, 10), QPointF(200, 120));
    circle->setBeingDrawn(true);
    scene->addItem(circle);
    FigurePreview::show(circle);
    FigurePreview* preview = FigurePreview::of(circle);
    QVERIFY(preview);
    // The scene deletes its items in the order it lists them.
    if (previewFirst)
        preview->setZValue(circle->zValue() - 1);
    delete scene;
    QVERIFY(!FigurePreview::of(circle));
}

QTEST_MAIN(tst_FigurePreview)
#include "tst_figurepreview.moc"
