/*
 * Tests a frame's internal item group. Adding and removing elements must leave their scene
 * placement unchanged, whatever turn, scale and position the group and the element have, while the
 * element's own rotation and scale values stay as set. The group's bounding rect follows its
 * children and becomes null once emptied. Null items, the group itself, non-elements and adds into
 * a group scaled to zero are refused with warnings. The type-based item rules are checked,
 * including on null, and a pencil stroke leaving a scaled group has that placement written into
 * its points, width and erased region.
 */
#include "FrameFixture.h"
#include "PathStrokes.h"

#include "board/FrameItemRules.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QtTest>

namespace {

// Maps the local bounding rect through the item's scene transform into four corners, so a turned
// item gives a turned quadrilateral rather than an axis-aligned box.
QPolygonF sceneCorners(QGraphicsItem* item)
{
    return item->mapToScene(item->boundingRect());
}

// Points are compared in order within 1e-6, so the same corners starting from a different point
// count as different, and polygons of unequal size are never equal.
bool samePolygon(const QPolygonF& a, const QPolygonF& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (QLineF(a.at(i), b.at(i)).length() > 1e-6)
            return false;
    }
    return true;
}

} // namespace

class TestFrameItemGroup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addAndRemoveKeepSceneCorners_data();
    void addAndRemoveKeepSceneCorners();
    void addingTwiceKeepsPlacementAndRect();
    void refusesNullSelfAndNonElements();
    void emptiedGroupHasNullRect();
    void removalFromTurnedGroupCarriesTheTurn();
    void sceneShapeRectOfTurnedGroup();
    void itemRules_data();
    void itemRules();
    void pathLeavingGroupKeepsSceneGeometry();
};

void TestFrameItemGroup::addAndRemoveKeepSceneCorners_data()
{
    QTest::addColumn<qreal>("ownRotation");
    QTest::addColumn<qreal>("ownScale");
    QTest::addColumn<QPointF>("groupPos");
    QTest::addColumn<qreal>("groupRotation");
    QTest::addColumn<qreal>("groupScale");

    QTest::newRow("plain") << 0.0 << 1.0 << QPointF() << 0.0 << 1.0;
    QTest::newRow("own turn and scale, group at (100, 50)") << 30.0 << 1.5 << QPointF(100, 50) << 0.0 << 1.0;
    QTest::newRow("group turned 90") << 0.0 << 1.0 << QPointF(100, 50) << 90.0 << 1.0;
    QTest::newRow("both turned, group scaled") << 45.0 << 0.5 << QPointF(-20, 70) << 90.0 << 2.0;
}

// The element's rotation and scale values must come through unchanged while its scene corners also
// stay put, so whatever the group changes to keep the placement has to go somewhere other than
// those two properties.
void TestFrameItemGroup::addAndRemoveKeepSceneCorners()
{
    QFETCH(qreal, ownRotation);
    QFETCH(qreal, ownScale);
    QFETCH(QPointF, groupPos);
    QFETCH(qreal, groupRotation);
    QFETCH(qreal, groupScale);

    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    group->setPos(groupPos);
    // The group's origin (30, 10) differs from the element's (50, 25), so a group turn or scale
    // also moves the element, and keeping the corners depends on both origins being honoured.
    group->setTransformOriginPoint(30, 10);
    group->setRotation(groupRotation);
    group->setScale(groupScale);
    auto* element = new RectElement(QRectF(0, 0, 100, 50));
    scene.addItem(element);
    element->setPos(40, 25);
    element->setTransformOriginPoint(50, 25);
    element->setRotation(ownRotation);
    element->setScale(ownScale);
    const QPolygonF before = sceneCorners(element);

    group->addToGroup(element);
    QCOMPARE(element->parentItem(), group);
    QVERIFY(samePolygon(sceneCorners(element), before));
    QCOMPARE(element->rotation(), ownRotation);
    QCOMPARE(element->scale(), ownScale);
    // The rect is shrunk by one unit on each side so that rounding at the edges cannot fail the
    // containment check.
    QVERIFY(group->boundingRect().contains(group->mapFromScene(before).boundingRect().adjusted(1, 1, -1, -1)));

    group->removeFromGroup(element);
    // Leaving the group clears the parent but keeps the element in the same scene.
    QCOMPARE(element->parentItem(), nullptr);
    QCOMPARE(element->scene(), &scene);
    QVERIFY(samePolygon(sceneCorners(element), before));
    QCOMPARE(element->rotation(), ownRotation);
}

void TestFrameItemGroup::addingTwiceKeepsPlacementAndRect()
{
    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    auto* element = new RectElement(QRectF(0, 0, 100, 50));
    scene.addItem(element);
    element->setPos(10, 20);
    group->addToGroup(element);
    const QRectF rect = group->boundingRect();
    const QPolygonF corners = sceneCorners(element);

    // A second add of an element already in the group must change neither its placement nor the
    // group's rect.
    group->addToGroup(element);
    QCOMPARE(element->parentItem(), group);
    QCOMPARE(group->boundingRect(), rect);
    QVERIFY(samePolygon(sceneCorners(element), corners));
}

void TestFrameItemGroup::refusesNullSelfAndNonElements()
{
    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    auto* plain = scene.addRect(0, 0, 30, 30);

    // Each expected warning is registered just before the call that emits it, and QTest fails the
    // test if a registered message never arrives.
    QTest::ignoreMessage(QtWarningMsg, "GroupElement::addToGroup: cannot add null item");
    group->addToGroup(nullptr);
    QTest::ignoreMessage(QtWarningMsg, "GroupElement::addToGroup: cannot add a group to itself");
    group->addToGroup(group);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GroupElement::addToGroup"));
    group->addToGroup(plain);
    // Removing null is silently ignored, since no warning is registered for it.
    group->removeFromGroup(nullptr);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GroupElement::removeFromGroup"));
    group->removeFromGroup(plain);

    // A group squashed flat has no way back to the element's coordinates.
    auto* element = new RectElement(QRectF(0, 0, 100, 50));
    scene.addItem(element);
    // Scale 0 makes the group's transform impossible to invert, so the element's coordinates
    // cannot be expressed in the group's.
    group->setScale(0);
    QTest::ignoreMessage(QtWarningMsg,
        "FrameInternalItemGroup::addToGroup: could not find a valid transformation from item to group coordinates");
    group->addToGroup(element);
    QCOMPARE(element->parentItem(), nullptr);
    group->setScale(1);

    QCOMPARE(plain->parentItem(), nullptr);
    // After all these refused adds, the group still has no children and a null rect.
    QVERIFY(group->childItems().isEmpty());
    QVERIFY(group->boundingRect().isNull());
    QCOMPARE(group->type(), int(IElement::FrameGroupItem));
}

void TestFrameItemGroup::emptiedGroupHasNullRect()
{
    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    auto* a = new RectElement(QRectF(0, 0, 10, 10));
    auto* b = new RectElement(QRectF(50, 50, 10, 10));
    scene.addItem(a);
    scene.addItem(b);
    group->addToGroup(a);
    group->addToGroup(b);
    // The union of (0, 0, 10, 10) and (50, 50, 10, 10) is (0, 0, 60, 60); the group sits at the
    // origin untransformed, so group and scene coordinates coincide.
    QCOMPARE(group->boundingRect(), QRectF(0, 0, 60, 60));
    group->removeFromGroup(a);
    // The rect shrinks to the remaining child instead of keeping the old union.
    QCOMPARE(group->boundingRect(), QRectF(50, 50, 10, 10));
    group->removeFromGroup(b);
    QVERIFY(group->boundingRect().isNull());
}

void TestFrameItemGroup::removalFromTurnedGroupCarriesTheTurn()
{
    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    auto* element = new RectElement(QRectF(0, 0, 100, 20));
    scene.addItem(element);
    group->addToGroup(element);
    // The 100 x 20 rect has its centre at (50, 10), so the group turns the element about its own
    // middle.
    group->setTransformOriginPoint(group->boundingRect().center());
    group->setRotation(90);
    const QPolygonF seen = sceneCorners(element);

    group->removeFromGroup(element);
    QVERIFY(samePolygon(sceneCorners(element), seen));
    // The element's own transform must now send the x axis (1, 0) to (0, 1), the 90 degree turn in
    // Qt's y-down coordinates, so the turn travels with the element out of the group.
    const QPointF axis = element->transform().map(QPointF(1, 0)) - element->transform().map(QPointF(0, 0));
    QVERIFY(QLineF(axis, QPointF(0, 1)).length() < 1e-9);
}

void TestFrameItemGroup::sceneShapeRectOfTurnedGroup()
{
    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    auto* element = new RectElement(QRectF(0, 0, 100, 20));
    scene.addItem(element);
    group->addToGroup(element);
    group->setTransformOriginPoint(group->boundingRect().center());
    group->setRotation(90);
    const QRectF r = sceneShapeRect(group);
    // Turning 100 x 20 by 90 degrees about its centre (50, 10) gives a 20 x 100 rect with the same
    // centre.
    QCOMPARE(r.size(), QSizeF(20, 100));
    QCOMPARE(r.center(), QPointF(50, 10));
    QVERIFY(sceneShapeRect(nullptr).isNull());
}

void TestFrameItemGroup::itemRules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("textLike");
    QTest::addColumn<bool>("rotatable");
    QTest::addColumn<bool>("framable");

    // Text-like types are never rotatable, ink segment and frame types are rotatable but not
    // framable, and reserved types 5, 6 and 12 are framable only.
    QTest::newRow("figure") << int(IElement::FigureItem) << false << true << true;
    QTest::newRow("path") << int(IElement::PathItem) << false << true << true;
    QTest::newRow("text") << int(IElement::TextItem) << true << false << true;
    QTest::newRow("reserved 10") << int(IElement::ReservedItem10) << true << false << true;
    QTest::newRow("Qt text") << int(QGraphicsTextItem::Type) << true << false << true;
    QTest::newRow("Qt simple text") << int(QGraphicsSimpleTextItem::Type) << true << false << true;
    QTest::newRow("reserved 5") << int(IElement::ReservedItem5) << false << false << true;
    QTest::newRow("reserved 6") << int(IElement::ReservedItem6) << false << false << true;
    QTest::newRow("reserved 12") << int(IElement::ReservedItem12) << false << false << true;
    QTest::newRow("ink segment") << int(IElement::PolygonInkItem) << false << true << false;
    QTest::newRow("text frame") << int(IElement::TextFrameItem) << false << true << false;
    QTest::newRow("text frame button") << int(IElement::TextFrameButtonItem) << false << true << false;
    QTest::newRow("reserved frame 2") << int(IElement::ReservedFrameItem2) << false << true << false;
}

void TestFrameItemGroup::itemRules()
{
    QFETCH(int, type);
    QFETCH(bool, textLike);
    QFETCH(bool, rotatable);
    QFETCH(bool, framable);

    RectElement item(QRectF(0, 0, 1, 1), type);
    QCOMPARE(isTextLikeItem(&item), textLike);
    QCOMPARE(isRotatableItem(&item), rotatable);
    QCOMPARE(isFramableItem(&item), framable);
    QCOMPARE(isReservedItem5Type(&item), type == IElement::ReservedItem5);
    QCOMPARE(isReservedItem6Type(&item), type == IElement::ReservedItem6);
    QCOMPARE(isReservedItem12Type(&item), type == IElement::ReservedItem12);
    // Null counts as rotatable but as neither text-like nor framable.
    QVERIFY(isRotatableItem(nullptr));
    QVERIFY(!isTextLikeItem(nullptr));
    QVERIFY(!isFramableItem(nullptr));
}

void TestFrameItemGroup::pathLeavingGroupKeepsSceneGeometry()
{
    QGraphicsScene scene;
    auto* group = new FrameInternalItemGroup;
    scene.addItem(group);
    auto* stroke = new IPencilPathElement;
    strokeThrough(stroke, { QPointF(0, 0), QPointF(50, 0), QPointF(100, 20) }, 4, Qt::red);
    stroke->setErasedRegion(QRegion(40, -10, 10, 20));
    scene.addItem(stroke);
    group->addToGroup(stroke);
    // With the group at (30, 40) and scaled by 2, the last point (100, 20) lands at (230, 80),
    // width 4 becomes 8 and the erased region (40, -10, 10, 20) becomes (110, 20, 20, 40).
    group->setPos(30, 40);
    group->setTransform(QTransform::fromScale(2, 2));
    const QTransform placement = stroke->sceneTransform();
    const QPolygonF shownPath = placement.map(stroke->path().toFillPolygon());

    group->removeFromGroup(stroke);
    // Position and transform come back as identity, so the group's offset and scale must now be
    // written into the path data, its width and its erased region themselves.
    QCOMPARE(stroke->pos(), QPointF());
    QVERIFY(stroke->transform().isIdentity());
    QVERIFY(stroke->sceneTransform().isIdentity());
    QVERIFY(samePolygon(stroke->path().toFillPolygon(), shownPath));
    QCOMPARE(stroke->width(), 8);
    QCOMPARE(stroke->strokePoints().last(), QPointF(230, 80));
    QCOMPARE(stroke->erasedRegion().boundingRect(), QRect(110, 20, 20, 40));
}

QTEST_MAIN(TestFrameItemGroup)
#include "tst_frameitemgroup.moc"
