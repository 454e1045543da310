/*
 * Checks the keyed property template shared by element classes, using a test polygon to read and
 * write the numeric keys. It covers which keys are read-only or ignored, how the matrix key maps
 * to the item's scene transform, and how copyItemParameters and clone carry settings between
 * elements. A Snapshot records every key from -1 to 40 plus the item's position, z value and
 * transform, so two equal snapshots show that a write changed nothing. ElementPtr frees elements
 * made by createTestElement through destroyTestElement, so rows that create elements by family
 * name clean up on every return path.
 */
#include "TestElements.h"

#include "board/IElement.h"

#include <QGraphicsScene>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Everything a keyed write could touch, to show what it changed and what it left alone.
struct Snapshot
{
    // One variant per key from -1 to 40 in order, so index i holds key i - 1.
    QVariantList keys;
    QPointF pos;
    qreal zValue;
    QTransform transform;

    bool operator==(const Snapshot& o) const
    {
        return keys == o.keys && pos == o.pos && zValue == o.zValue && transform == o.transform;
    }
};

Snapshot snapshot(IElement* element)
{
    Snapshot s;
    // The range runs past every key these tests write, including -1, so a stray change to any of
    // them shows up.
    for (int key = -1; key <= 40; ++key) {
        s.keys << element->property(key);
    }
    // Position, z value and local transform are read from the graphics item itself, so a write
    // that moves the item without changing any key reading is still caught.
    QGraphicsItem* item = itemOf(element);
    s.pos = item->pos();
    s.zValue = item->zValue();
    s.transform = item->transform();
    return s;
}

struct ElementDeleter
{
    // The unique_ptr hands each element back to destroyTestElement instead of calling delete.
    void operator()(IElement* element) const { destroyTestElement(element); }
};
using ElementPtr = std::unique_ptr<IElement, ElementDeleter>;

} // namespace

class ElementTemplateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshElementReadsPerKey_data();
    void freshElementReadsPerKey();
    void writesPerKey_data();
    void writesPerKey();
    void ignoredKeysChangeNothing_data();
    void ignoredKeysChangeNothing();
    void zOrderSetterLeavesZValue();
    void matrixKeyReadsSceneTransform();
    void matrixKeyWriteReplacesTransformAndKeepsPosition();
    void textElementKeepsBothPropertyAccesses();
    void copyItemParametersAcrossFamilies_data();
    void copyItemParametersAcrossFamilies();
    void copyItemParametersToNullDoesNothing();
    void cloneCopiesParametersWithoutId();
};

void ElementTemplateTest::freshElementReadsPerKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");

    // Answered keys must come back with the exact type listed, for example z order as double 0.0
    // and user int as int 0. The item type key reports the polygon ink type.
    QTest::newRow("0 item type") << 0 << QVariant(int(IElement::PolygonInkItem));
    QTest::newRow("1 id") << 1 << QVariant(QString());
    QTest::newRow("24 locked") << 24 << QVariant(false);
    QTest::newRow("25 z order") << 25 << QVariant(0.0);
    QTest::newRow("26 matrix") << 26 << QVariant(QStringLiteral("matrix(1, 0, 0, 1, 0, 0)"));
    QTest::newRow("27 x") << 27 << QVariant(0.0);
    QTest::newRow("28 y") << 28 << QVariant(0.0);
    QTest::newRow("33 resource file") << 33 << QVariant(QString());
    QTest::newRow("34 resource name") << 34 << QVariant(QString());
    QTest::newRow("35 user int") << 35 << QVariant(0);
    QTest::newRow("36 user data") << 36 << QVariant();
    // Keys the element does not answer, including a negative key and a far-out one, must read as
    // an invalid QVariant.
    for (int key : { -1, 2, 3, 9, 15, 16, 20, 23, 29, 30, 31, 32, 37, 1000 }) {
        QTest::newRow(qPrintable(QStringLiteral("%1 not answered").arg(key))) << key << QVariant();
    }
}

void ElementTemplateTest::freshElementReadsPerKey()
{
    QFETCH(int, key);
    QFETCH(QVariant, value);

    TestPolygonElement element;
    const QVariant read = element.property(key);
    // Validity is compared first, and type and value only for answered keys, since invalid
    // variants carry no useful type.
    QCOMPARE(read.isValid(), value.isValid());
    if (value.isValid()) {
        QCOMPARE(read.userType(), value.userType());
        QCOMPARE(read, value);
    }
}

void ElementTemplateTest::writesPerKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("readBack");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<qreal>("zValue");

    // Every row starts from position (3, 4) and z value 0, so the pos and zValue columns show
    // which writes reach the item.
    const QPointF start(3, 4);
    QTest::newRow("1 id") << 1 << QVariant(QStringLiteral("an-id")) << QVariant(QStringLiteral("an-id")) << start
                          << qreal(0);
    QTest::newRow("24 locked") << 24 << QVariant(true) << QVariant(true) << start << qreal(0);
    // The z order key also moves the item in z: writing int 5 reads back as double 5.0 and sets
    // zValue to 5.
    QTest::newRow("25 z order moves the item in z") << 25 << QVariant(5) << QVariant(5.0) << start << qreal(5);
    // Writing x keeps y, so 10 gives (10, 4). Writing y keeps x, so 10.5 gives (3, 10.5).
    QTest::newRow("27 x keeps y") << 27 << QVariant(10) << QVariant(10.0) << QPointF(10, 4) << qreal(0);
    QTest::newRow("28 y keeps x") << 28 << QVariant(10.5) << QVariant(10.5) << QPointF(3, 10.5) << qreal(0);
    QTest::newRow("35 user int") << 35 << QVariant(7) << QVariant(7) << start << qreal(0);
    QTest::newRow("36 user data") << 36 << QVariant(QSizeF(1, 2)) << QVariant(QSizeF(1, 2)) << start << qreal(0);
}

void ElementTemplateTest::writesPerKey()
{
    QFETCH(int, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, readBack);
    QFETCH(QPointF, pos);
    QFETCH(qreal, zValue);

    TestPolygonElement element;
    element.setPos(3, 4);
    element.setProperty(key, value);
    QCOMPARE(element.property(key), readBack);
    QCOMPARE(element.pos(), pos);
    QCOMPARE(element.zValue(), zValue);
}

void ElementTemplateTest::ignoredKeysChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");

    // Writes to read-only and unknown keys must change no key, position, z value or transform.
    // Both an int and a string are tried, so conversion opens none of them.
    QTest::newRow("0 item type is read-only") << 0 << QVariant(12);
    QTest::newRow("33 resource file is read-only") << 33 << QVariant(QStringLiteral("/x/y.png"));
    QTest::newRow("34 resource name is read-only") << 34 << QVariant(QStringLiteral("y.png"));
    for (int key = 2; key <= 23; ++key) {
        QTest::newRow(qPrintable(QStringLiteral("%1 unknown").arg(key))) << key << QVariant(3);
    }
    for (int key : { -1, 29, 32, 37 }) {
        QTest::newRow(qPrintable(QStringLiteral("%1 unknown").arg(key))) << key << QVariant(QStringLiteral("3"));
    }
}

void ElementTemplateTest::ignoredKeysChangeNothing()
{
    QFETCH(int, key);
    QFETCH(QVariant, value);

    TestPolygonElement element;
    element.setPos(3, 4);
    // A resource file is set first so that the read-only resource keys hold non-empty values that
    // a stray write could overwrite.
    element.setResourceFile(QStringLiteral("/x/z.jpg"));
    const Snapshot before = snapshot(&element);
    element.setProperty(key, value);
    QVERIFY(snapshot(&element) == before);
}

void ElementTemplateTest::zOrderSetterLeavesZValue()
{
    TestPolygonElement element;
    // setZOrder stores the value behind the key but, unlike a keyed write, leaves the item's
    // zValue at 0.
    element.setZOrder(5);
    QCOMPARE(element.zOrder(), 5.0);
    QCOMPARE(element.property(IElement::KeyZOrder), QVariant(5.0));
    QCOMPARE(element.zValue(), 0.0);
}

void ElementTemplateTest::matrixKeyReadsSceneTransform()
{
    QGraphicsScene scene;
    auto* element = new TestPolygonElement;
    scene.addItem(element);
    element->setTransform(QTransform().rotate(90));
    element->setPos(20, 30);
    // A 90-degree rotation gives m11 0, m12 1, m21 -1 and m22 0, and the position becomes the
    // translation (20, 30).
    QCOMPARE(element->property(IElement::KeyMatrix).toString(), QStringLiteral("matrix(0, 1, -1, 0, 20, 30)"));

    // A child reports its place in the scene, parent included.
    auto* child = new TestPolygonElement(element);
    // The child's offset (1, 0) goes through the parent's rotation: x = 0*1 - 1*0 + 20 = 20 and y
    // = 1*1 + 0*0 + 30 = 31.
    child->setPos(1, 0);
    QCOMPARE(child->property(IElement::KeyMatrix).toString(), QStringLiteral("matrix(0, 1, -1, 0, 20, 31)"));
}

void ElementTemplateTest::matrixKeyWriteReplacesTransformAndKeepsPosition()
{
    TestPolygonElement element;
    element.setTransform(QTransform().rotate(30));
    element.setPos(3, 4);
    // The write replaces the local transform, dropping the 30-degree rotation, and leaves pos at
    // (3, 4). Reading back adds pos to the translation: 5 + 3 = 8 and 6 + 4 = 10.
    element.setProperty(IElement::KeyMatrix, QStringLiteral("matrix(2, 0, 0, 2, 5, 6)"));
    QCOMPARE(element.transform(), QTransform(2, 0, 0, 2, 5, 6));
    QCOMPARE(element.pos(), QPointF(3, 4));
    QCOMPARE(element.property(IElement::KeyMatrix).toString(), QStringLiteral("matrix(2, 0, 0, 2, 8, 10)"));

    // Unparsable text falls back to identity, so the transform is reset rather than kept.
    element.setProperty(IElement::KeyMatrix, QStringLiteral("garbage"));
    QCOMPARE(element.transform(), QTransform());
}

void ElementTemplateTest::textElementKeepsBothPropertyAccesses()
{
    TestTextElement element;
    // The text element answers the int keys through the template and named Qt properties such as
    // openExternalLinks, and each route leaves the other working.
    element.setProperty(IElement::KeyLocked, true);
    QCOMPARE(element.property(IElement::KeyLocked), QVariant(true));
    QCOMPARE(element.property(IElement::KeyItemType), QVariant(int(IElement::TextItem)));
    element.setProperty("openExternalLinks", true);
    QCOMPARE(element.property("openExternalLinks"), QVariant(true));
}

void ElementTemplateTest::copyItemParametersAcrossFamilies_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("copied");

    // Copying between two elements of the same family carries parameters over. Each cross-family
    // pair below must leave the target exactly as it was.
    const QStringList families { "polygon", "group", "path", "text", "pixmap", "proxy", "shape", "graphics" };
    for (const QString& family : families) {
        QTest::newRow(qPrintable(family + " to " + family)) << family << family << true;
    }
    QTest::newRow("path to shape") << "path"
                                   << "shape" << false;
    QTest::newRow("shape to path") << "shape"
                                   << "path" << false;
    QTest::newRow("polygon to group") << "polygon"
                                      << "group" << false;
    QTest::newRow("group to polygon") << "group"
                                      << "polygon" << false;
    QTest::newRow("text to proxy") << "text"
                                   << "proxy" << false;
    QTest::newRow("pixmap to graphics") << "pixmap"
                                        << "graphics" << false;
}

void ElementTemplateTest::copyItemParametersAcrossFamilies()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, copied);

    ElementPtr from(createTestElement(source));
    ElementPtr to(createTestElement(target));
    QVERIFY(from && to);
    QGraphicsItem* fromItem = itemOf(from.get());
    QGraphicsItem* toItem = itemOf(to.get());

    // The source gets non-default values for every copied field, and the target a different id, so
    // each check below shows a real copy.
    from->setId(QStringLiteral("source-id"));
    from->setLocked(true);
    from->setZOrder(4);
    fromItem->setPos(20, 30);
    fromItem->setTransform(QTransform().rotate(30).scale(2, 1));
    // The source's zValue of 9 differs from its z order of 4. The target's zValue must stay 0, so
    // only the z order is carried.
    fromItem->setZValue(9);
    from->setResourceFile(QStringLiteral("/pictures/board.JPG"));
    from->setUserIntAndData(7, QStringLiteral("seven"));
    to->setId(QStringLiteral("target-id"));

    const Snapshot untouched = snapshot(to.get());
    from->copyItemParameters(to.get());

    if (!copied) {
        QVERIFY(snapshot(to.get()) == untouched);
        return;
    }
    // The id is never copied; the target keeps its own.
    QCOMPARE(to->id(), QStringLiteral("target-id"));
    QCOMPARE(to->isLocked(), true);
    QCOMPARE(to->zOrder(), 4.0);
    QCOMPARE(toItem->zValue(), 0.0);
    QCOMPARE(toItem->pos(), QPointF(20, 30));
    QCOMPARE(toItem->transform(), fromItem->transform());
    QCOMPARE(to->resourceFile(), from->resourceFile());
    // The target gets the same resource file but draws its own fresh UUID name, still ending in
    // the .JPG suffix.
    QVERIFY(to->resourceName() != from->resourceName());
    QVERIFY(to->resourceName().endsWith(QLatin1String(".JPG")));
    QCOMPARE(to->userInt(), 7);
    QCOMPARE(to->userData(), QVariant(QStringLiteral("seven")));
}

void ElementTemplateTest::copyItemParametersToNullDoesNothing()
{
    TestPathElement element;
    element.setLocked(true);
    // A null target is accepted and leaves the source unchanged.
    element.copyItemParameters(nullptr);
    QVERIFY(element.isLocked());
}

void ElementTemplateTest::cloneCopiesParametersWithoutId()
{
    TestPathElement element;
    element.setId(QStringLiteral("original"));
    element.setZOrder(2);
    element.setPos(5, 6);
    element.setUserInt(3);

    // clone makes an element of the same class with position, z order and user int copied but an
    // empty id. The copy is in no scene, so only ElementPtr frees it.
    ElementPtr copy(element.clone());
    QVERIFY(dynamic_cast<TestPathElement*>(copy.get()));
    QCOMPARE(copy->id(), QString());
    QCOMPARE(copy->zOrder(), 2.0);
    QCOMPARE(itemOf(copy.get())->pos(), QPointF(5, 6));
    QCOMPARE(copy->userInt(), 3);
    QVERIFY(!itemOf(copy.get())->scene());
}

QTEST_MAIN(ElementTemplateTest)
#include "tst_elementtemplate.moc"
