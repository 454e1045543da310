/*
 * Tests IInkElement, a graphics group that builds child IPolygonInkElement segments from a
 * semicolon-separated ink data string, and IInkProxy, the list that ties one stroke's segments
 * together. Each test loads data with loadInkData and finds the segments with segmentsOf. It then
 * checks the parsed segments, the re-serialised data and properties, clones and copied segment
 * parameters, and the hit shape. Rendering tests compare renderItem output against the colour of a
 * single layer of ink, or against a plain QGraphicsScene render of free copies of the same
 * segments.
 */
#include "InkRender.h"

#include "board/DrawingUtilities.h"
#include "board/IInkElement.h"
#include "board/IInkProxy.h"
#include "board/IPolygonInkElement.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Keeps only the direct children whose type is PolygonInkItem, in childItems order, so the counts
// below are segment counts even if the group holds other items.
QList<IPolygonInkElement*> segmentsOf(const IInkElement& element)
{
    QList<IPolygonInkElement*> segments;
    for (QGraphicsItem* child : element.childItems()) {
        if (child->type() == IElement::PolygonInkItem)
            segments << static_cast<IPolygonInkElement*>(child);
    }
    return segments;
}

// One segment from (0,0) to (10,0), width 4, opaque red. Writing it back reproduces these exact
// characters, so it also serves as the expected serialisation.
const QString redLine = QStringLiteral("0,0,10,0,0,0,4,#ffff0000;");

} // namespace

class InkElementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsInkData_data();
    void readsInkData();
    void inkDataIgnoresTheLocale();
    void translucentOverlapIsPaintedOnce();
    void paintsItsSegmentsAsTheSceneWould_data();
    void paintsItsSegmentsAsTheSceneWould();
    void properties_data();
    void properties();
    void thicknessKeyOnlyStoresWhatSetThicknessRebuilds();
    void clones_data();
    void clones();
    void copiesSegmentParameters_data();
    void copiesSegmentParameters();
    void hitsAnywhereInASegmentsRectangle();
    void strokeListFollowsItsSegments();
};

// Each row gives the input, the number of segments expected, whether the first one is translucent,
// and what inkData must write back. A part is read only when it has exactly eight comma fields,
// and reading stops at the first part that does not.
void InkElementTest::readsInkData_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("firstTranslucent");
    QTest::addColumn<QString>("written");

    // Empty input and a lone separator both give no segments and an empty serialisation, not a
    // stray ";".
    QTest::newRow("empty") << QString() << 0 << false << QString();
    QTest::newRow("separator alone") << QStringLiteral(";") << 0 << false << QString();
    QTest::newRow("trailing separator") << redLine << 1 << false << redLine;
    // A missing final separator still reads the last part, and writing always ends every part with
    // ";".
    QTest::newRow("no trailing separator")
        << QStringLiteral("0,0,10,0,0,1,4,#ffff0000;10,0,20,5,0,0,4.5,#ff00ff00") << 2 << false
        << QStringLiteral("0,0,10,0,0,1,4,#ffff0000;10,0,20,5,0,0,4.5,#ff00ff00;");
    // The second part has only seven fields, so it and the valid third part after it are both
    // dropped; only the first part survives.
    QTest::newRow("seven fields stop reading, earlier parts stay")
        << redLine + QStringLiteral("1,2,3,4,0,0,4;20,0,30,0,0,0,4,#ffff0000;") << 1 << false << redLine;
    // Here the bad part comes first, so nothing is read even though a valid redLine follows.
    QTest::newRow("nine fields stop reading")
        << QStringLiteral("1,2,3,4,0,0,4,#ffff0000,9;") + redLine << 0 << false << QString();
    // The fifth field is not kept from the input. It is written from the colour's alpha, so ff
    // gives 0 and the output equals redLine.
    QTest::newRow("translucent flag with an opaque colour reads opaque")
        << QStringLiteral("0,0,10,0,1,0,4,#ffff0000;") << 1 << false << redLine;
    // Alpha 0x80 makes the segment translucent, and the flag is written back as 1 although the
    // input said 0.
    QTest::newRow("translucent colour") << QStringLiteral("0,0,10,0,0,0,4,#80ff0000;") << 1 << true
                                        << QStringLiteral("0,0,10,0,1,0,4,#80ff0000;");
    // "x" reads as 0, which is the start point anyway, so the written form is exactly redLine.
    QTest::newRow("numbers that do not parse read as 0")
        << QStringLiteral("x,0,10,0,0,0,4,#ffff0000;") << 1 << false << redLine;
}

void InkElementTest::readsInkData()
{
    QFETCH(QString, data);
    QFETCH(int, segments);
    QFETCH(bool, firstTranslucent);
    QFETCH(QString, written);

    IInkElement element;
    element.loadInkData(data, QString(), QString());
    const QList<IPolygonInkElement*> read = segmentsOf(element);
    QCOMPARE(read.size(), segments);
    if (!read.isEmpty()) {
        QCOMPARE(read.first()->isTranslucent(), firstTranslucent);
        QCOMPARE(read.first()->owner(), &element);
        // The outline must be the capsule around the parsed line at the parsed width, so the width
        // field drives the drawn shape.
        QCOMPARE(read.first()->polygon(), capsulePolygon(read.first()->line(), read.first()->width()));
    }
    QCOMPARE(element.inkData(), written);
    // The KeyInkData property must agree with inkData().
    QCOMPARE(element.property(IElement::KeyInkData).toString(), written);
}

// In a German default locale the decimal separator is a comma. If reading or writing went through
// the default locale, "0.5" would be misread or written as "0,5", which would split the
// comma-separated fields.
void InkElementTest::inkDataIgnoresTheLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString data = QStringLiteral("0.5,1.25,1234.5,-7.125,0,0,4.75,#ff0000ff;");
    IInkElement element;
    element.loadInkData(data, QString(), QString());
    const QString written = element.inkData();
    // The locale is restored before any QCOMPARE, because a failing comparison returns from the
    // function and would otherwise leave German as the default for later tests.
    QLocale::setDefault(before);

    QCOMPARE(segmentsOf(element).size(), 1);
    QCOMPARE(segmentsOf(element).first()->line(), QLineF(0.5, 1.25, 1234.5, -7.125));
    QCOMPARE(written, data);
}

// The sample at x = 12 lies only in the first segment, x = 25 in both, and x = 38 only in the
// second. All three must match, so overlapping translucent segments are composited once, not
// twice.
void InkElementTest::translucentOverlapIsPaintedOnce()
{
    // Two 10 px wide segments along y = 10 overlapping between x = 20 and 30 (plus the caps).
    const QString overlapping = QStringLiteral("10,10,30,10,0,0,10,#80ff0000;20,10,40,10,0,0,10,#80ff0000;");
    auto* translucent = new IInkElement;
    translucent->loadInkData(overlapping, QString(), QString());
    const QImage image = renderItem(translucent, QRectF(0, 0, 60, 20));
    const QColor single = image.pixelColor(12, 10);
    QVERIFY2(single != QColor(Qt::white), "the stroke was not drawn");
    QVERIFY2(sameColor(image.pixelColor(25, 10), single), "the overlap is darker than one layer of ink");
    QVERIFY(sameColor(image.pixelColor(38, 10), single));
    delete translucent;

    IInkElement opaque;
    // The same geometry with opaque ink: here every segment keeps its whole 10 px capsule
    // regardless of the overlap.
    opaque.loadInkData(
        QString(overlapping).replace(QStringLiteral("#80"), QStringLiteral("#ff")), QString(), QString());
    for (const IPolygonInkElement* segment : segmentsOf(opaque))
        QCOMPARE(segment->polygon(), capsulePolygon(segment->line(), 10));
}

void InkElementTest::paintsItsSegmentsAsTheSceneWould_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QTransform>("placed");

    QTest::newRow("opaque") << "#ffdc1e1e" << QTransform();
    QTest::newRow("translucent") << "#78dc1e1e" << QTransform();
    // Moving and rotating the stroke makes the comparison also cover how each segment's scene
    // transform combines with its parent's.
    QTest::newRow("moved and turned") << "#ffdc1e1e" << QTransform().translate(40, 10).rotate(30);
}

void InkElementTest::paintsItsSegmentsAsTheSceneWould()
{
    QFETCH(QString, colour);
    QFETCH(QTransform, placed);

    // A zigzag whose segments overlap at the joints.
    QString data;
    const QVector<QPointF> points { { 10, 30 }, { 50, 70 }, { 90, 30 }, { 130, 70 } };
    for (int i = 1; i < points.size(); ++i) {
        // One eight-field part per pair of consecutive points, all width 9 and the row's colour.
        // That gives three segments whose caps overlap at the joints (50,70) and (90,30).
        data += QStringLiteral("%1,%2,%3,%4,0,0,9,%5;")
                    .arg(points.at(i - 1).x())
                    .arg(points.at(i - 1).y())
                    .arg(points.at(i).x())
                    .arg(points.at(i).y())
                    .arg(colour);
    }
    IInkElement stroke;
    stroke.loadInkData(data, QString(), QString());
    stroke.setTransform(placed);
    const QRectF area(0, 0, 180, 140);

    // Hidden from the scene's own drawing, the segments are painted by their stroke.
    for (const IPolygonInkElement* segment : segmentsOf(stroke))
        QVERIFY(!segment->isVisible());
    // renderItem paints the stroke's own rendering of its hidden segments over the 180 x 140 area.
    const QImage byTheStroke = renderItem(&stroke, area);

    // The same segments free in a scene, each painted by the scene itself.
    QGraphicsScene scene;
    for (IPolygonInkElement* segment : segmentsOf(stroke)) {
        // Each twin takes the segment's colour and full scene transform, so as a top-level scene
        // item it lands exactly where the child appeared through its parent.
        auto* twin = static_cast<IPolygonInkElement*>(segment->clone());
        twin->setColor(segment->color());
        twin->setTransform(segment->sceneTransform());
        scene.addItem(twin);
        QVERIFY(twin->isVisible());
    }
    QImage byTheScene(area.size().toSize(), QImage::Format_ARGB32);
    byTheScene.fill(Qt::white);
    {
        QPainter painter(&byTheScene);
        // The same scene rectangle is rendered into an image of the same size, so pixel (x, y) in
        // both images shows the same scene point.
        scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    }

    QVERIFY(byTheStroke != QImage(byTheStroke.size(), byTheStroke.format()));
    int differing = 0;
    for (int y = 0; y < byTheStroke.height(); ++y) {
        for (int x = 0; x < byTheStroke.width(); ++x)
            differing += sameColor(byTheStroke.pixelColor(x, y), byTheScene.pixelColor(x, y), 1) ? 0 : 1;
    }
    QCOMPARE(differing, 0);
}

// Each row sets one key and reads back a possibly different key, so side effects are checked as
// well, such as setting x keeping y.
void InkElementTest::properties_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("readKey");
    QTest::addColumn<QVariant>("expected");

    // The serialised identity matrix; it is the expected read-back for matrix strings that do not
    // hold six numbers.
    const QString identity = IElement::matrixToString(QTransform());
    QTest::newRow("colour") << int(IElement::KeyInkColor) << QVariant("#00ff00") << int(IElement::KeyInkColor)
                            << QVariant("#00ff00");
    // Setting a colour given without alpha resets alpha to 1.0, although the element starts at
    // 128/255.
    QTest::newRow("colour makes the ink opaque")
        << int(IElement::KeyInkColor) << QVariant("#00ff00") << int(IElement::KeyInkAlpha) << QVariant(1.0);
    QTest::newRow("x") << int(IElement::KeyPosX) << QVariant(10.0) << int(IElement::KeyPosX) << QVariant(10.0);
    // properties() places the element at (3, 4), so after setting x the y position must still be
    // 4.
    QTest::newRow("x keeps y") << int(IElement::KeyPosX) << QVariant(10.0) << int(IElement::KeyPosY) << QVariant(4.0);
    QTest::newRow("id keeps the position")
        << int(IElement::KeyId) << QVariant("stroke") << int(IElement::KeyPosX) << QVariant(3.0);
    QTest::newRow("id") << int(IElement::KeyId) << QVariant("stroke") << int(IElement::KeyId) << QVariant("stroke");
    // "matrix(2, 0)" has only two numbers and is taken as the identity.
    QTest::newRow("two-number matrix is the identity")
        << int(IElement::KeyMatrix) << QVariant("matrix(2, 0)") << int(IElement::KeyMatrix) << QVariant(identity);
    // Setting that matrix also resets the position, so y reads 0 rather than the initial 4.
    QTest::newRow("matrix moves to the origin")
        << int(IElement::KeyMatrix) << QVariant("matrix(2, 0)") << int(IElement::KeyPosY) << QVariant(0.0);
    // Six numbers are read as a full transform. Translation 7, 8 reads back as the serialised form
    // of that translation.
    QTest::newRow("six-number matrix") << int(IElement::KeyMatrix) << QVariant("matrix(1, 0, 0, 1, 7, 8)")
                                       << int(IElement::KeyMatrix)
                                       << QVariant(IElement::matrixToString(QTransform::fromTranslate(7, 8)));
    QTest::newRow("z order") << int(IElement::KeyZOrder) << QVariant(12.5) << int(IElement::KeyZOrder)
                             << QVariant(12.5);
    QTest::newRow("locked") << int(IElement::KeyLocked) << QVariant(true) << int(IElement::KeyLocked) << QVariant(true);
    QTest::newRow("kind") << int(IElement::KeyInkKind) << QVariant(2) << int(IElement::KeyInkKind) << QVariant(2);
    // Writing the item type is ignored; reading it still gives InkItem.
    QTest::newRow("item type is read-only")
        << int(IElement::KeyItemType) << QVariant(5) << int(IElement::KeyItemType) << QVariant(int(IElement::InkItem));
    // Writing the data key changes nothing; the read-back is the translucent line loaded in
    // properties(), not redLine.
    QTest::newRow("data is read-only") << int(IElement::KeyInkData) << QVariant(redLine) << int(IElement::KeyInkData)
                                       << QVariant(QStringLiteral("0,0,10,0,1,0,4,#80ff0000;"));
    // Key 20 has no meaning, so the read gives an invalid QVariant; the validity check in
    // properties() covers this row.
    QTest::newRow("unknown key") << 20 << QVariant(1) << 20 << QVariant();
}

void InkElementTest::properties()
{
    QFETCH(int, key);
    QFETCH(QVariant, value);
    QFETCH(int, readKey);
    QFETCH(QVariant, expected);

    IInkElement element;
    // Starts from a translucent segment (alpha 0x80), so alpha reads 128/255 and the colour rows
    // can show it turning opaque.
    element.loadInkData(QStringLiteral("0,0,10,0,1,0,4,#80ff0000;"), QString(), QString());
    element.setPos(3, 4);
    QCOMPARE(element.property(IElement::KeyInkAlpha).toDouble(), 128 / 255.0);

    element.setProperty(key, value);
    const QVariant read = element.property(readKey);
    QCOMPARE(read.isValid(), expected.isValid());
    // Doubles are compared as numbers; the other expected values are compared through their string
    // forms.
    if (expected.type() == QVariant::Double)
        QCOMPARE(read.toDouble(), expected.toDouble());
    else if (expected.isValid())
        QCOMPARE(read.toString(), expected.toString());
    if (key == IElement::KeyZOrder)
        QCOMPARE(element.zValue(), 12.5);
    // As the shown checks require, the locked flag ends up in item data slot 3 and the id in slot
    // 0.
    if (key == IElement::KeyLocked)
        QCOMPARE(element.data(3).toBool(), true);
    if (key == IElement::KeyId)
        QCOMPARE(element.data(0).toString(), QStringLiteral("stroke"));
    // A new colour is pushed into every segment's brush, and each segment also stops being
    // translucent.
    if (key == IElement::KeyInkColor) {
        for (const IPolygonInkElement* segment : segmentsOf(element)) {
            QCOMPARE(segment->brush().color(), QColor(Qt::green));
            QVERIFY(!segment->isTranslucent());
        }
    }
}

// setProperty(KeyInkThickness) only records the number and leaves the drawn polygon as it was.
// setThickness rebuilds each segment at the new width, keeping its line, its parent and the
// element's transform.
void InkElementTest::thicknessKeyOnlyStoresWhatSetThicknessRebuilds()
{
    IInkElement element;
    element.loadInkData(redLine, QString(), QString());
    element.setPos(5, 5);
    // The position and 2x scale make the rebuild happen under a non-trivial placement, so any
    // reset of transform or parent would show in the checks below.
    element.setTransform(QTransform::fromScale(2, 2));
    IPolygonInkElement* segment = segmentsOf(element).first();
    const QPolygonF drawn = segment->polygon();
    const QRectF sceneBefore = segment->sceneBoundingRect();

    element.setProperty(IElement::KeyInkThickness, 9.0);
    QCOMPARE(element.property(IElement::KeyInkThickness).toDouble(), 9.0);
    QCOMPARE(segment->polygon(), drawn);

    element.setThickness(9);
    QCOMPARE(element.thickness(), 9.0);
    QCOMPARE(segment->width(), 9.0);
    QCOMPARE(segment->polygon(), capsulePolygon(QLineF(0, 0, 10, 0), 9));
    QCOMPARE(segment->polygonFlag(), false);
    // The rebuilt capsule stays where it was, around the same line.
    QCOMPARE(segment->sceneBoundingRect().center(), sceneBefore.center());
    QCOMPARE(element.transform(), QTransform::fromScale(2, 2));
    QCOMPARE(segment->parentItem(), &element);
}

// Element kind 0 (the pencil) clones without its erased fragments; kind 2 copies the single
// fragment.
void InkElementTest::clones_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fragments");
    QTest::newRow("pencil stroke leaves fragments out") << 0 << 0;
    QTest::newRow("kind 2 copies fragments") << 2 << 1;
}

void InkElementTest::clones()
{
    QFETCH(int, kind);
    QFETCH(int, fragments);

    IInkElement element(kind);
    element.loadInkData(redLine + QStringLiteral("10,0,20,0,0,0,4,#ffff0000;"), QString(), QString());
    // The fragment is wired up by hand: it is parented, added to the group, given the element as
    // owner and registered as an erased fragment.
    auto* fragment = new IPolygonInkElement(QPolygonF(QRectF(30, 0, 5, 5)), &element);
    fragment->setColor(QColor(0, 0, 255, 100));
    element.addToGroup(fragment);
    fragment->setOwner(&element);
    element.appendErasedFragment(fragment);
    element.setThickness(4);
    element.setPos(7, 8);
    element.setZOrder(3);
    element.setLocked(true);
    // The fragment is a PolygonInkItem child, yet it does not appear in inkData; only the two
    // loaded lines are written.
    QCOMPARE(element.inkData(), redLine + QStringLiteral("10,0,20,0,0,0,4,#ffff0000;"));

    // clone() returns a base pointer. The dynamic_cast checks that it really is an IInkElement,
    // and the unique_ptr deletes the copy at the end.
    std::unique_ptr<IInkElement> copy(dynamic_cast<IInkElement*>(element.clone()));
    QVERIFY(copy);
    QVERIFY(copy->id() != element.id());
    QCOMPARE(copy->inkData(), element.inkData());
    // In the copy, a copied fragment counts as one more segment child.
    QCOMPARE(segmentsOf(*copy).size(), 2 + fragments);
    QCOMPARE(copy->erasedFragments().size(), fragments);
    if (fragments) {
        QCOMPARE(copy->erasedFragments().first()->color(), QColor(0, 0, 255, 100));
        // The fragment is a new item, not the original pointer, and its owner is the copy, not the
        // source element.
        QVERIFY(copy->erasedFragments().first() != fragment);
        QCOMPARE(copy->erasedFragments().first()->owner(), copy.get());
    }
    QCOMPARE(copy->kind(), kind);
    QCOMPARE(copy->thickness(), 4.0);
    QCOMPARE(copy->pos(), QPointF(7, 8));
    QCOMPARE(copy->zOrder(), 3.0);
    QVERIFY(copy->isLocked());
    for (IPolygonInkElement* segment : segmentsOf(*copy))
        QCOMPARE(segment->owner(), copy.get());
}

// Copies segment parameters once with a plain brush and once with a texture loaded from a file.
void InkElementTest::copiesSegmentParameters_data()
{
    QTest::addColumn<bool>("textured");
    QTest::newRow("plain") << false;
    QTest::newRow("textured") << true;
}

void InkElementTest::copiesSegmentParameters()
{
    QFETCH(bool, textured);

    // The texture file is a 4 x 4 yellow image in a temporary directory that is deleted when the
    // test ends.
    QTemporaryDir dir;
    const QString texturePath = dir.filePath(QStringLiteral("chalk.png"));
    QImage chalk(4, 4, QImage::Format_RGB32);
    chalk.fill(Qt::yellow);
    QVERIFY(chalk.save(texturePath));

    IPolygonInkElement source(QLineF(0, 0, 10, 5), 6, false, true);
    source.setColor(QColor(10, 20, 30, 200));
    source.setTransform(QTransform::fromTranslate(1, 2));
    // Item data slot 25 has to travel with the other parameters.
    source.setData(25, 4.5);
    if (textured) {
        source.setTextureSource(texturePath, QStringLiteral("chalk"));
        source.setTextureBrush(QPixmap(texturePath));
    }
    IPolygonInkElement target(QLineF(0, 0, 1, 1), 1, false, false);
    IInkProxy* oldList = target.proxy();
    Q_UNUSED(oldList)

    source.copyItemParameters(&target);
    QCOMPARE(target.line(), source.line());
    QCOMPARE(target.width(), 6.0);
    QCOMPARE(target.color(), QColor(10, 20, 30, 200));
    QVERIFY(target.isTranslucent());
    QVERIFY(target.polygonFlag());
    QCOMPARE(target.transform(), QTransform::fromTranslate(1, 2));
    QCOMPARE(target.data(25).toDouble(), 4.5);
    QCOMPARE(target.pen(), source.pen());
    QVERIFY(target.proxy());
    // The target gets a proxy of its own that lists only itself, instead of joining the source's
    // proxy.
    QVERIFY(target.proxy() != source.proxy());
    QCOMPARE(target.proxy()->segments(), QList<IPolygonInkElement*> { &target });
    if (textured) {
        QCOMPARE(target.texturePath(), texturePath);
        QCOMPARE(target.textureName(), QStringLiteral("chalk"));
        QVERIFY(!target.brush().texture().isNull());
        // The texture comes from the file, so any of its pixels reads back yellow.
        QCOMPARE(target.brush().texture().toImage().pixelColor(1, 1), QColor(Qt::yellow));
    } else {
        QCOMPARE(target.brush().style(), Qt::SolidPattern);
        QCOMPARE(target.brush().color(), QColor(10, 20, 30, 200));
    }
}

// Hit testing uses each segment's rectangle, not its capsule. Points inside a segment's rectangle
// but outside the drawn capsule still count as hits, while the gap between the two segments does
// not, unless the element is selected.
void InkElementTest::hitsAnywhereInASegmentsRectangle()
{
    IInkElement element;
    // A diagonal: the corner (18, 2) of its rectangle is far from the drawn capsule.
    element.loadInkData(QStringLiteral("0,0,20,20,0,0,2,#ffff0000;40,0,50,0,0,0,2,#ffff0000;"), QString(), QString());
    QVERIFY(element.shape().contains(QPointF(18, 2)));
    QVERIFY(element.shape().contains(QPointF(45, 0.5)));
    QVERIFY(!element.shape().contains(QPointF(30, 10)));
    element.setSelected(true);
    // Once selected, the shape also covers the gap at (30, 10) between the two segments.
    QVERIFY(element.shape().contains(QPointF(30, 10)));
}

void InkElementTest::strokeListFollowsItsSegments()
{
    // A segment built with all four constructor arguments, as here, comes with a proxy; the
    // two-argument one on the next line has none until attached.
    auto* first = new IPolygonInkElement(QLineF(0, 0, 1, 0), 2, false, false);
    IInkProxy* list = first->proxy();
    QVERIFY(list);
    auto* second = new IPolygonInkElement(QLineF(1, 0, 2, 0), 2);
    QVERIFY(!second->proxy());
    second->attachToProxy(list);
    // Attaching to the same proxy twice lists the segment only once.
    second->attachToProxy(list);
    QCOMPARE(list->segments(), (QList<IPolygonInkElement*> { first, second }));
    QVERIFY(!list->isTranslucent());
    // A single translucent segment makes the whole list report translucent.
    first->setColor(QColor(0, 0, 0, 10));
    QVERIFY(list->isTranslucent());
    // Deleting a segment removes it from the proxy, which keeps listing the remaining one.
    delete first;
    QCOMPARE(list->segments(), QList<IPolygonInkElement*> { second });
    delete second;
}

QTEST_MAIN(InkElementTest)
#include "tst_inkelement.moc"
