// The lasso eraser driven through the board's tool switch (tool number 4) by mouse events on
// the picture: what a lasso or a click removes, the lasso line, a switch mid-lasso, and that
// removed elements are announced and then freed.
#include "FrameFixture.h"
#include "InkStrokes.h"
#include "PathStrokes.h"
#include "TestElements.h"

#include "board/IBoardState.h"
#include "board/IModeManager.h"
#include "board/IObjectEraseMode.h"
#include "board/ISceneElementFrame.h"
#include "board/ModeType.h"

#include <QGraphicsPathItem>
#include <QSignalSpy>
#include <QtTest>

#include <utility>

// Lets IElement pointers be stored in QVariant; the list type carried by the removal signal is
// registered in initTestCase.
Q_DECLARE_METATYPE(IElement*)

using Points = QList<QPointF>;

namespace {

// Ids of the tracked elements destroyed so far.
QStringList destroyedIds;

// Gives each element an id once the base is built and, on destruction, appends that id to
// destroyedIds while id() still answers, so tests learn which elements were freed and when.
template<typename Base> class Tracked : public Base
{
public:
    template<typename... Args>
    explicit Tracked(const QString& id, Args&&... args)
        : Base(std::forward<Args>(args)...)
    {
        this->setId(id);
    }
    ~Tracked() override { destroyedIds << this->id(); }
};

// The scene of every case: a stroke along y 60, a large rectangle, a text, a locked rectangle,
// an item of type 65548 and an ink stroke of four segments zigzagging along y 470 to 500, all
// inside the picture (0, 0) to (960, 540).
struct LassoBoard : BoardFixture
{
    // destroyedIds is global, so it is emptied before any element is made; the eraser is chosen
    // last, after the scene is filled.
    LassoBoard()
    {
        destroyedIds.clear();
        auto* stroke = new Tracked<IPencilPathElement>(QStringLiteral("stroke"));
        strokeThrough(stroke, { { 100, 60 }, { 250, 60 }, { 400, 60 } }, 10, QColor(30, 30, 160));
        add(stroke);
        add(new Tracked<RectElement>(QStringLiteral("big"), QRectF(100, 150, 300, 250)));
        auto* text = new Tracked<TestTextElement>(QStringLiteral("text"), QStringLiteral("note"));
        text->setPos(600, 100);
        add(text);
        auto* locked = new Tracked<RectElement>(QStringLiteral("locked"), QRectF(600, 300, 80, 80));
        locked->setLocked(true);
        add(locked);
        add(new Tracked<RectElement>(
            QStringLiteral("reserved"), QRectF(750, 300, 80, 80), static_cast<int>(IElement::ReservedItem12)));
        add(inkStrokeThrough(new Tracked<IInkElement>(QStringLiteral("ink")),
            { { 100, 470 }, { 250, 500 }, { 400, 470 }, { 550, 500 }, { 700, 470 } }, 6, QColor(20, 120, 20)));
        board->setModeType(ZW_IBOARD_ENUM::ObjectErase);
    }

    void add(IElement* element) { slide->addElement(element, true); }

    // The lasso eraser from the board manager's own tool set, the one the tool switch makes
    // current.
    IObjectEraseMode* tool() const { return board->modeManager()->modes().objectErase; }

    QStringList ids() const
    {
        QStringList present;
        for (IElement* element : slide->elements())
            present << element->id();
        return present;
    }

    // Each helper maps scene points to view points first, so the events pass through the view's
    // zoom and rotation like real mouse input. A move holds no button; a release reports the left
    // button with none still held.
    void press(const QPointF& scene) { mouse(QEvent::MouseButtonPress, viewPointOf(scene)); }
    void moveTo(const QPointF& scene) { mouse(QEvent::MouseMove, viewPointOf(scene), Qt::NoButton); }
    void releaseAt(const QPointF& scene)
    {
        mouse(QEvent::MouseButtonRelease, viewPointOf(scene), Qt::LeftButton, Qt::NoButton);
    }

    // A lasso through scene points; one point is a click.
    void lasso(const Points& points)
    {
        press(points.first());
        for (const QPointF& p : points.mid(1))
            moveTo(p);
        releaseAt(points.last());
    }
};

// Collects every path item on the slide; qgraphicsitem_cast matches by type(), so a visible lasso
// line shows up here.
QList<QGraphicsPathItem*> lassosOn(ISlide* slide)
{
    QList<QGraphicsPathItem*> found;
    for (QGraphicsItem* item : slide->items()) {
        if (auto* path = qgraphicsitem_cast<QGraphicsPathItem*>(item))
            found << path;
    }
    return found;
}

// Makes comparisons independent of removal order; expected lists are written in alphabetical
// order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class ObjectEraseModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void removing_data();
    void removing();
    void lassoLine_data();
    void lassoLine();
    void switchMidLassoDropsItUnused();
    void framedElementsAreLetGoBeforeTheyAreFreed();
    void aSlideDeletedUnderALassoTakesItAlong();
};

void ObjectEraseModeTest::initTestCase()
{
    qRegisterMetaType<QList<IElement*>>();
}

// Lasso points are in scene coordinates; removed ids are sorted. The locked rectangle and the
// reserved item lie inside the fifth row's lasso yet stay. The ink zigzags between y 470 and 500
// at width 6, so its edge comes no higher than y 467, and the last lasso, reaching only y 462,
// misses it.
void ObjectEraseModeTest::removing_data()
{
    QTest::addColumn<Points>("lasso");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<double>("zoom");

    QTest::newRow("a lasso crossing the stroke removes it")
        << Points { { 250, 30 }, { 280, 95 }, { 220, 95 } } << QStringList { "stroke" } << 1.0;
    QTest::newRow("a lasso wholly inside a large element removes it")
        << Points { { 200, 250 }, { 300, 250 }, { 300, 300 }, { 200, 300 } } << QStringList { "big" } << 1.0;
    QTest::newRow("a click on empty board removes nothing") << Points { { 800, 200 } } << QStringList() << 1.0;
    QTest::newRow("a click on a text removes the text") << Points { { 610, 110 } } << QStringList { "text" } << 1.0;
    QTest::newRow("locked and 65548 items stay, the text inside the lasso goes")
        << Points { { 580, 80 }, { 880, 80 }, { 880, 420 }, { 580, 420 } } << QStringList { "text" } << 1.0;
    QTest::newRow("a drag back to its start is a click there")
        << Points { { 560, 60 }, { 720, 60 }, { 720, 180 }, { 560, 180 }, { 560, 60 } } << QStringList() << 1.0;
    QTest::newRow("a lasso crossing one ink segment removes the whole stroke")
        << Points { { 160, 440 }, { 200, 440 }, { 180, 530 } } << QStringList { "ink" } << 1.0;
    QTest::newRow("a click on one ink segment removes the whole stroke")
        << Points { { 625, 486 } } << QStringList { "ink" } << 1.0;
    QTest::newRow("a lasso around everything") << Points { { 20, 20 }, { 940, 20 }, { 940, 530 }, { 20, 530 } }
                                               << QStringList { "big", "ink", "stroke", "text" } << 1.0;
    QTest::newRow("at zoom 2, a lasso crossing one ink segment removes the whole stroke")
        << Points { { 160, 440 }, { 200, 440 }, { 180, 530 } } << QStringList { "ink" } << 2.0;
    QTest::newRow("at zoom 2, a click on one ink segment removes the whole stroke")
        << Points { { 625, 486 } } << QStringList { "ink" } << 2.0;
    QTest::newRow("at zoom 2, a lasso just above the ink removes nothing")
        << Points { { 160, 440 }, { 240, 440 }, { 200, 462 } } << QStringList() << 2.0;
}

void ObjectEraseModeTest::removing()
{
    QFETCH(Points, lasso);
    QFETCH(QStringList, removed);
    QFETCH(double, zoom);

    LassoBoard f;
    // Zoom is applied before the lasso; since the helpers map scene points to the view, the same
    // lasso hits the same elements.
    if (zoom != 1.0)
        f.board->zoomBy(zoom);
    const QStringList before = f.ids();
    QSignalSpy announced(f.slide, &ISlide::sgElementsRemovedEvent);
    QStringList destroyedAtAnnouncement;
    // Records what had been freed at each announcement; an empty record shows no element was freed
    // before its removal was announced.
    connect(f.slide, &ISlide::sgElementsRemovedEvent, this,
        [&destroyedAtAnnouncement] { destroyedAtAnnouncement << destroyedIds; });

    f.lasso(lasso);

    // Removed ids are those present before and missing after.
    QStringList gone = before;
    for (const QString& id : f.ids())
        gone.removeOne(id);
    QCOMPARE(sorted(gone), removed);
    QCOMPARE(announced.count(), removed.size());
    // Freed, but only after each removal was announced.
    QCOMPARE(sorted(destroyedIds), removed);
    QVERIFY(destroyedAtAnnouncement.isEmpty());
    QVERIFY(lassosOn(f.slide).isEmpty());
    QVERIFY(!f.tool()->lassoItem());
    QVERIFY(!f.board->boardState()->isDrawing());
    // A removed stroke takes all its segments along.
    int segments = 0;
    for (QGraphicsItem* item : f.slide->items())
        segments += item->type() == IElement::PolygonInkItem ? 1 : 0;
    QCOMPARE(segments, removed.contains(QStringLiteral("ink")) ? 0 : 4);
}

// The lasso pen width is the plain width divided by the zoom, 3.5 at zoom 1 and 1.75 at zoom 2, so
// the line looks equally thick on screen; rotation leaves the width alone.
void ObjectEraseModeTest::lassoLine_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("width");

    QTest::newRow("plain view") << 1.0 << 0 << 3.5;
    QTest::newRow("zoom 2 keeps its screen width") << 2.0 << 0 << 1.75;
    QTest::newRow("turned 90 degrees") << 1.0 << 90 << 3.5;
    QTest::newRow("turned 180 degrees at zoom 2") << 2.0 << 180 << 1.75;
    QTest::newRow("turned 270 degrees") << 1.0 << 270 << 3.5;
}

// Starts at the picture centre mapped to the scene, so the press lands on the picture however the
// view is turned. While dragging, the lasso line is one red dotted unfilled item at z 11111111,
// above the elements, and the board reports drawing.
void ObjectEraseModeTest::lassoLine()
{
    QFETCH(double, zoom);
    QFETCH(int, rotation);
    QFETCH(double, width);

    LassoBoard f;
    if (rotation)
        f.board->rotateBy(rotation);
    if (zoom != 1.0)
        f.board->zoomBy(zoom);
    const QPointF start = f.board->mapToScene(f.pictureCentre());

    f.press(start);
    f.moveTo(start + QPointF(20, 10));
    QCOMPARE(lassosOn(f.slide).size(), 1);
    QGraphicsPathItem* lasso = f.tool()->lassoItem();
    QCOMPARE(lassosOn(f.slide).first(), lasso);
    QVERIFY(lasso->isVisible());
    QCOMPARE(lasso->pen().widthF(), width);
    QCOMPARE(lasso->pen().color(), QColor(255, 0, 0));
    QCOMPARE(lasso->pen().style(), Qt::DotLine);
    QCOMPARE(lasso->brush().style(), Qt::NoBrush);
    QCOMPARE(lasso->zValue(), 11111111.0);
    QVERIFY(f.board->boardState()->isDrawing());
    // The line follows the pointer, in scene coordinates.
    QVERIFY(lasso->path().boundingRect().contains(start + QPointF(10, 5)));

    // Releasing ends the lasso and takes its line off the slide.
    f.releaseAt(start + QPointF(20, 10));
    QVERIFY(lassosOn(f.slide).isEmpty());
}

// Switching tools mid-lasso drops the line and the drawing state without erasing. After returning,
// the earlier lasso over the stroke is gone, so a stray release keeps the stroke, and a fresh
// lasso frees only "big".
void ObjectEraseModeTest::switchMidLassoDropsItUnused()
{
    LassoBoard f;
    f.press({ 250, 30 });
    f.moveTo({ 280, 95 });
    f.moveTo({ 220, 95 });
    QCOMPARE(lassosOn(f.slide).size(), 1);

    // The release of that lasso goes to the next tool.
    f.board->setModeType(ZW_IBOARD_ENUM::PathErase);
    QVERIFY(lassosOn(f.slide).isEmpty());
    QVERIFY(!f.board->boardState()->isDrawing());
    f.releaseAt({ 220, 95 });
    f.board->setModeType(ZW_IBOARD_ENUM::ObjectErase);
    QVERIFY(lassosOn(f.slide).isEmpty());

    // Back in the tool, a stray release does nothing and a new lasso takes only what it touches.
    f.releaseAt({ 220, 95 });
    QVERIFY(f.ids().contains(QStringLiteral("stroke")));
    f.lasso({ { 200, 250 }, { 300, 250 }, { 300, 300 } });
    QCOMPARE(destroyedIds, QStringList { "big" });
    QVERIFY(f.ids().contains(QStringLiteral("stroke")));
}

// The rectangle is selected into the element frame, which parents it, and the text is attached to
// the scene element frame; erasing both must empty and hide each frame before the elements are
// freed.
void ObjectEraseModeTest::framedElementsAreLetGoBeforeTheyAreFreed()
{
    LassoBoard f;
    IElementFrame* frame = f.board->elementFrame();
    ISceneElementFrame* textFrame = f.board->sceneElementFrame();
    QGraphicsItem* big = nullptr;
    QGraphicsItem* text = nullptr;
    for (IElement* element : f.slide->elements()) {
        if (element->id() == QLatin1String("big"))
            big = itemOf(element);
        else if (element->id() == QLatin1String("text"))
            text = itemOf(element);
    }
    QVERIFY(big && text);
    frame->setSelectedItems({ big }, true);
    QVERIFY(frame->isVisible());
    QVERIFY(big->parentItem());
    textFrame->attachItem(text);
    textFrame->setFrameVisible(true);

    // Round the rectangle and the text.
    f.lasso({ { 200, 250 }, { 300, 250 }, { 680, 90 }, { 680, 130 }, { 300, 300 } });

    QCOMPARE(sorted(destroyedIds), QStringList({ "big", "text" }));
    QVERIFY(frame->items().isEmpty());
    QVERIFY(!frame->isVisible());
    QVERIFY(!textFrame->item());
    QVERIFY(!textFrame->isFrameVisible());
    // The frame's group is left empty and usable: framing another element works.
    QGraphicsItem* other = itemOf(f.slide->elements().first());
    frame->setSelectedItems({ other }, true);
    QCOMPARE(frame->items(), QList<QGraphicsItem*> { other });
}

// The slide is deleted while a lasso line is still on it, so the line goes with the slide; the
// tool must then drop its own pointer without freeing the line again, and a new lasso on the next
// current slide must leave no line behind.
void ObjectEraseModeTest::aSlideDeletedUnderALassoTakesItAlong()
{
    LassoBoard f;
    f.press({ 200, 250 });
    f.moveTo({ 300, 250 });
    QVERIFY(f.tool()->lassoItem());
    ISlide* shown = f.slide;
    f.board->deleteSlide(shown);
    f.removed.remove(shown);
    delete shown;

    // Leaving the tool must not free the lasso a second time.
    f.board->setModeType(ZW_IBOARD_ENUM::PathErase);
    QVERIFY(!f.tool()->lassoItem());
    f.board->setModeType(ZW_IBOARD_ENUM::ObjectErase);
    // A complete lasso on the new current slide must still finish and clear its line.
    f.lasso({ { 100, 100 }, { 200, 100 }, { 200, 200 } });
    QVERIFY(lassosOn(f.board->currentSlide()).isEmpty());
}

QTEST_MAIN(ObjectEraseModeTest)
#include "tst_objecterasemode.moc"
