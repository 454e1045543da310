/*
 * Tests the pencil path element, a graphics item built from a point list. It covers the item's
 * type and flags, how the points become a stroke, its painted pixels, bounds against the hit
 * shape, the visible and erased regions, cloning, parameter copying between classes, and which
 * property keys are answered. Helpers build a stroke with a fixed ink, paint it alone into a
 * transparent 200 x 200 image, and judge ink by each sampled pixel's alpha.
 */
#include "TestElements.h"

#include "board/paths/IPathElement.h"
#include "board/paths/IPencilPathElement.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QtTest>

#include <memory>

using Points = QVector<QPointF>;
// Pixels, sampled at their centres.
using PixelList = QList<QPoint>;

namespace {

// A fixed colour, so a painted pixel can be compared with it exactly.
const QColor ink(200, 20, 40);

// Builds an element with no parent from the given points. The caller owns it, except in
// boundsAndHitShape, which hands it to a scene.
std::unique_ptr<IPencilPathElement> stroke(const Points& points, int width, int alpha = 255)
{
    auto element = std::make_unique<IPencilPathElement>(nullptr);
    element->setColor(ink);
    element->setAlpha(alpha);
    element->setWidth(width);
    element->buildPath(points);
    return element;
}

// The element painted on its own into a transparent 200 x 200 picture of scene (0, 0).
QImage painted(IPathElement* element)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A default style option and a null widget are all the element's paint receives here.
    QStyleOptionGraphicsItem option;
    element->paint(&painter, &option, nullptr);
    return image;
}

bool inkAt(const QImage& image, const QPoint& pixel)
{
    // More than half coverage counts as ink, so the test does not depend on how antialiased edge
    // pixels round.
    return qAlpha(image.pixel(pixel)) > 128;
}

} // namespace

class PathElementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newElementIsAPathOfItsOwn();
    void strokeShapes_data();
    void strokeShapes();
    void paintKeepsPenAndBrush();
    void boundsAndHitShape();
    void regionDefaultsToTheRoundedBounds();
    void regionReadOffTheGuiThreadIsNotStored();
    void erasingOnlyGrows();
    void copiesPaintAlike_data();
    void copiesPaintAlike();
    void copyingNeedsTheSameClass();
    void onlyResourceAndUserKeysAreAnswered();
};

// Checks the fixed type and path-type ids, the z order and the flags. The id must be 36 characters
// with no braces, the length of a braceless UUID text, and must differ between two new elements.
void PathElementTest::newElementIsAPathOfItsOwn()
{
    IPencilPathElement a;
    IPencilPathElement b;
    QCOMPARE(a.type(), 65551);
    QCOMPARE(a.pathType(), int(IPathElement::PencilPath));
    QCOMPARE(a.zOrder(), -9000000.0);
    QVERIFY(a.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(!(a.flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(a.flags() & QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(a.id().size(), 36);
    QVERIFY(!a.id().contains(QLatin1Char('{')));
    QVERIFY(a.id() != b.id());
}

void PathElementTest::strokeShapes_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<PixelList>("inked");
    QTest::addColumn<PixelList>("clear");

    // Press and release alone: a dot of the width on the press point; the release is ignored.
    QTest::newRow("two points make a dot")
        << Points { { 50, 50 }, { 120, 120 } } << PixelList { { 50, 50 }, { 53, 50 }, { 50, 46 } }
        << PixelList { { 57, 50 }, { 50, 57 }, { 120, 120 }, { 85, 85 } };
    // A corner at (80, 50): the round join fills the rounded corner beyond a bevel's cut but
    // not a mitre's square tip, and the round cap reaches past the first point.
    QTest::newRow("three points make a round polyline")
        << Points { { 20, 50 }, { 80, 50 }, { 80, 110 } }
        << PixelList { { 50, 50 }, { 50, 53 }, { 80, 80 }, { 82, 46 }, { 16, 50 } }
        << PixelList { { 50, 57 }, { 84, 45 }, { 13, 50 }, { 20, 110 } };
    // A single point leaves the image clear, even at that point.
    QTest::newRow("one point draws nothing") << Points { { 50, 50 } } << PixelList {} << PixelList { { 50, 50 } };
}

void PathElementTest::strokeShapes()
{
    QFETCH(Points, points);
    QFETCH(PixelList, inked);
    QFETCH(PixelList, clear);

    // Width 10 gives a radius of 5: (53, 50) lies 3 from the dot's centre and is inked, while (57,
    // 50) lies 7 away and is clear.
    const auto element = stroke(points, 10);
    const QImage image = painted(element.get());
    for (const QPoint& p : inked)
        QVERIFY2(inkAt(image, p), qPrintable(QStringLiteral("no ink at %1, %2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : clear)
        QVERIFY2(!inkAt(image, p), qPrintable(QStringLiteral("ink at %1, %2").arg(p.x()).arg(p.y())));
    // With the default alpha of 255, the first inked pixel must hold exactly the ink, at full
    // opacity.
    if (!inked.isEmpty())
        QCOMPARE(QColor(image.pixel(inked.first())), ink);
}

// The pen and brush are read after a paint. A polyline keeps a round-capped, round-joined pen with
// no brush; a dot swaps to a solid brush with no pen. In both cases the alpha is folded into the
// colour.
void PathElementTest::paintKeepsPenAndBrush()
{
    const auto line = stroke({ { 10, 10 }, { 60, 10 }, { 60, 60 } }, 7, 100);
    painted(line.get());
    QCOMPARE(line->pen().width(), 7);
    QCOMPARE(line->pen().capStyle(), Qt::RoundCap);
    QCOMPARE(line->pen().joinStyle(), Qt::RoundJoin);
    QCOMPARE(line->pen().color(), QColor(ink.red(), ink.green(), ink.blue(), 100));
    QCOMPARE(line->brush().style(), Qt::NoBrush);

    const auto dot = stroke({ { 10, 10 }, { 10, 10 } }, 7, 100);
    painted(dot.get());
    QCOMPARE(dot->pen().style(), Qt::NoPen);
    QCOMPARE(dot->brush().style(), Qt::SolidPattern);
    QCOMPARE(dot->brush().color(), QColor(ink.red(), ink.green(), ink.blue(), 100));
}

void PathElementTest::boundsAndHitShape()
{
    QGraphicsScene scene;
    auto* element = stroke({ { 20, 20 }, { 120, 20 }, { 120, 80 } }, 6).release();
    scene.addItem(element);
    // The point bounds (20, 20, 100, 60), grown by the full width 6 on every side, give (14, 14,
    // 112, 72).
    QCOMPARE(element->boundingRect(), QRectF(14, 14, 112, 72));
    QCOMPARE(element->shape().boundingRect(), QRectF(20, 20, 100, 60));
    // Inside the box, far from any ink, the stroke is still hit; on the grown margin it is not.
    QCOMPARE(scene.itemAt(QPointF(40, 70), QTransform()), static_cast<QGraphicsItem*>(element));
    QCOMPARE(scene.itemAt(QPointF(17, 50), QTransform()), static_cast<QGraphicsItem*>(nullptr));
}

void PathElementTest::regionDefaultsToTheRoundedBounds()
{
    // Bounds (-2.5, 8, 34.5, 4): halves go away from zero, also below zero.
    const auto element = stroke({ { -0.5, 10 }, { 15, 10 }, { 30, 10 } }, 2);
    // While no region is stored, an erase, even an empty one, returns true and stores the rounded
    // bounds. Later empty erases return false and leave the region unchanged.
    QVERIFY(element->addErasedRegion(QRegion()));

    // x runs from -3 to 32 and so covers -2.5 to 32; the width of 34.5 grows to 35.
    QCOMPARE(element->region(), QRegion(-3, 8, 35, 4));
    QVERIFY(!element->addErasedRegion(QRegion()));
    QCOMPARE(element->region(), QRegion(-3, 8, 35, 4));

    // A region that was set is kept, and the paint stays inside it.
    const auto clipped = stroke({ { 10, 50 }, { 150, 50 }, { 151, 50 } }, 10);
    clipped->setRegion(QRegion(0, 40, 80, 20));
    const QImage image = painted(clipped.get());
    // The set region ends at x = 80, so ink shows at 70 but not at 90.
    QVERIFY(inkAt(image, QPoint(70, 50)));
    QVERIFY(!inkAt(image, QPoint(90, 50)));
}

void PathElementTest::regionReadOffTheGuiThreadIsNotStored()
{
    const auto element = stroke({ { 10, 10 }, { 60, 10 }, { 60, 60 } }, 4);
    QRegion seen;
    // The lambda captures by reference, and the wait below finishes the thread before seen and
    // element are used again; a 10 s timeout fails the test instead of hanging it.
    std::unique_ptr<QThread> reader(QThread::create([&] { seen = element->region(); }));
    reader->start();
    QVERIFY(reader->wait(10000));

    // The bounds of (10, 10) to (60, 60), grown by width 4, are (6, 6, 58, 58).
    QCOMPARE(seen, QRegion(6, 6, 58, 58));
    // Nothing stored yet: an empty erase still counts as erasing everything.
    QVERIFY(element->addErasedRegion(QRegion()));
    QCOMPARE(element->region(), seen);
    QVERIFY(!element->addErasedRegion(QRegion()));
}

void PathElementTest::erasingOnlyGrows()
{
    const auto element = stroke({ { 10, 50 }, { 100, 50 }, { 190, 50 } }, 10);
    element->setRegion(QRegion(0, 40, 200, 20));

    // The erase is expected to print this debug message; the test fails if it never appears.
    QTest::ignoreMessage(QtDebugMsg, "delete path item");
    // Erasing the middle band returns false while ink remains on both sides.
    QVERIFY(!element->addErasedRegion(QRegion(80, 0, 40, 100)));
    const QImage once = painted(element.get());
    QVERIFY(inkAt(once, QPoint(50, 50)));
    QVERIFY(!inkAt(once, QPoint(100, 50)));
    QVERIFY(inkAt(once, QPoint(150, 50)));

    QVERIFY(!element->addErasedRegion(QRegion(0, 0, 60, 100)));
    const QImage twice = painted(element.get());
    QVERIFY(!inkAt(twice, QPoint(100, 50)));
    QVERIFY(!inkAt(twice, QPoint(50, 50)));
    // Erased regions accumulate as a union of every call.
    QCOMPARE(element->erasedRegion(), QRegion(0, 0, 60, 100) + QRegion(80, 0, 40, 100));

    // An erase covering all of the set region (0, 40, 200, 20) returns true.
    QVERIFY(element->addErasedRegion(QRegion(0, 30, 200, 40)));
}

void PathElementTest::copiesPaintAlike_data()
{
    QTest::addColumn<Points>("points");
    // The dot row's two points differ, so the copy has to keep the dot form without building from
    // scratch.
    QTest::newRow("dot") << Points { { 60, 60 }, { 10, 10 } };
    QTest::newRow("polyline") << Points { { 20, 20 }, { 150, 40 }, { 60, 170 } };
}

void PathElementTest::copiesPaintAlike()
{
    QFETCH(Points, points);
    const auto original = stroke(points, 16, 180);
    original->setOpacity(0.5);
    original->setRegion(QRegion(0, 0, 200, 120));
    original->addErasedRegion(QRegion(40, 0, 30, 200));
    // Added after buildPath: points() must match the original, while strokePoints() on the copy
    // still equals only the points first given.
    original->appendPoint(QPointF(55, 60));
    original->setLocked(true);
    original->setUserIntAndData(7, QStringLiteral("note"));

    // clone() returns a base pointer; the cast checks that the class is kept, and unique_ptr takes
    // ownership.
    std::unique_ptr<IPencilPathElement> copy(dynamic_cast<IPencilPathElement*>(original->clone()));
    QVERIFY(copy);
    QVERIFY(copy->id() != original->id());
    QCOMPARE(copy->color(), original->color());
    QCOMPARE(copy->alpha(), 180);
    QCOMPARE(copy->width(), 16);
    QCOMPARE(copy->opacity(), 0.5);
    QCOMPARE(copy->points(), original->points());
    QCOMPARE(copy->erasedRegion(), original->erasedRegion());
    QCOMPARE(copy->strokePoints(), points);
    QVERIFY(copy->isLocked());
    QCOMPARE(copy->zOrder(), original->zOrder());
    QCOMPARE(copy->userData(), QVariant(QStringLiteral("note")));
    // The visible region is not copied: the copy falls back on its own bounds, and paints the
    // same where the original's region reached.
    copy->setRegion(original->region());
    QCOMPARE(painted(copy.get()), painted(original.get()));
}

// Parameters pass from a pencil element to a plain one (width stays 0) or from a plain one to a
// TestPathElement (the lock stays off) without effect. From a plain element to a pencil element
// they do pass. A plain element's clone reports the same type id as the pencil element.
void PathElementTest::copyingNeedsTheSameClass()
{
    const auto pencil = stroke({ { 10, 10 }, { 60, 10 }, { 60, 60 } }, 9);
    IPathElement plain;
    pencil->copyItemParameters(&plain);
    QCOMPARE(plain.width(), 0);

    TestPathElement other;
    IPathElement source;
    source.setWidth(4);
    source.setLocked(true);
    source.copyItemParameters(&other);
    QVERIFY(!other.isLocked());

    IPencilPathElement target;
    source.copyItemParameters(&target);
    QCOMPARE(target.width(), 4);
    QVERIFY(target.isLocked());

    std::unique_ptr<IPathElement> copy(dynamic_cast<IPathElement*>(source.clone()));
    QVERIFY(copy);
    QCOMPARE(copy->type(), 65551);
    QCOMPARE(copy->width(), 4);
}

// Only resource and user keys are answered. Id, lock and item type read back as an empty QVariant,
// and setting the lock through setProperty leaves it unchanged. The user int is converted from the
// string "12" to the integer 12, and the resource name keeps the file's .png suffix.
void PathElementTest::onlyResourceAndUserKeysAreAnswered()
{
    IPencilPathElement element;
    element.setLocked(true);
    QCOMPARE(element.property(IElement::KeyId), QVariant());
    QCOMPARE(element.property(IElement::KeyLocked), QVariant());
    QCOMPARE(element.property(IElement::KeyItemType), QVariant());
    element.setProperty(IElement::KeyLocked, false);
    QVERIFY(element.isLocked());

    element.setProperty(IElement::KeyUserInt, QStringLiteral("12"));
    QCOMPARE(element.property(IElement::KeyUserInt), QVariant(12));
    element.setProperty(IElement::KeyResourceFile, QStringLiteral("/pictures/sheet.png"));
    QCOMPARE(element.property(IElement::KeyResourceFile), QVariant(QStringLiteral("/pictures/sheet.png")));
    QVERIFY(element.property(IElement::KeyResourceName).toString().endsWith(QLatin1String(".png")));
}

// Creates the application object and runs every private slot.
QTEST_MAIN(PathElementTest)
#include "tst_pathelement.moc"
