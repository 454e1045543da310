// The figure element base: pen widths, the solids' transparent fill, the keyed properties and
// the painter preparation with solid and gradient fills.
#include "FigureRender.h"
#include "board/figures/ICubeFigureElement.h"
#include "board/figures/IRectangleFigureElement.h"

#include <QGraphicsScene>
#include <QLinearGradient>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A figure with a chosen bounding rectangle, to see where the gradient runs.
class BoxFigure : public IFigureElement
{
public:
    // The box is fixed at construction, and clone builds a new BoxFigure with the same box.
    explicit BoxFigure(const QRectF& box)
        : m_box(box)
    {
    }
    QRectF boundingRect() const override { return m_box; }
    IElement* clone() override { return new BoxFigure(m_box); }

private:
    QRectF m_box;
};

// Paints nothing: preparePainter sets up a painter over a 4x4 image, and the brush it leaves is
// returned. The starting brush, green by default, shows when preparePainter leaves the brush
// alone.
QBrush preparedBrush(IFigureElement* figure, const QBrush& before = QBrush(Qt::green))
{
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setBrush(before);
    figure->preparePainter(&painter);
    return painter.brush();
}

} // namespace

class tst_FigureElement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void penWidth_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("expected");
        // Widths of 1 or less and non-finite widths become 2. Anything above 1 is kept as given,
        // so 1.0001 stays 1.0001.
        QTest::newRow("half") << 0.5 << 2.0;
        QTest::newRow("one") << 1.0 << 2.0;
        QTest::newRow("zero") << 0.0 << 2.0;
        QTest::newRow("negative") << -4.0 << 2.0;
        QTest::newRow("just above one") << 1.0001 << 1.0001;
        QTest::newRow("one and a half") << 1.5 << 1.5;
        QTest::newRow("not a number") << std::nan("") << 2.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2.0;
    }
    void penWidth()
    {
        QFETCH(double, given);
        QFETCH(double, expected);
        IRectangleFigureElement figure;
        figure.setPenWidth(given);
        QCOMPARE(figure.pen().widthF(), expected);
        // The key must read the same clamped width as the pen.
        QCOMPARE(figure.property(IElement::KeyPenWidth).toDouble(), expected);
    }

    void solidKeepsTransparentFill()
    {
        // A cube's fill stays transparent white whatever setFillColor is given: the key reads
        // #ffffff with alpha 0, and preparePainter sets no brush.
        ICubeFigureElement cube;
        cube.setPenColor(Qt::black);
        cube.setPenWidth(2);
        cube.setFillColor(Qt::red);
        QCOMPARE(cube.property(IElement::KeyFillColor).toString(), QStringLiteral("#ffffff"));
        QCOMPARE(cube.property(IElement::KeyFillAlpha).toDouble(), 0.0);
        QCOMPARE(preparedBrush(&cube).style(), Qt::NoBrush);
        cube.setGeometry(QRectF(0, 0, 90, 60));
        const QImage image = renderFigure(&cube, QSize(100, 70));
        // Inside the front face: nothing painted.
        QCOMPARE(qAlpha(image.pixel(20, 50)), 0);

        // A plane figure, by contrast, keeps the red it was given.
        IRectangleFigureElement plane;
        plane.setFillColor(Qt::red);
        QCOMPARE(plane.property(IElement::KeyFillColor).toString(), QStringLiteral("#ff0000"));
    }

    void fillOfAlphaZeroPaintsNoBrush()
    {
        IRectangleFigureElement figure;
        // Alpha alone decides here: alpha 0 gives NoBrush, alpha 1 already gives a solid brush,
        // and an invalid QColor counts as no fill.
        figure.setFillColor(QColor(10, 20, 30, 0));
        QCOMPARE(preparedBrush(&figure).style(), Qt::NoBrush);
        figure.setFillColor(QColor(10, 20, 30, 1));
        QCOMPARE(preparedBrush(&figure).style(), Qt::SolidPattern);
        // The tool's fill colour before any was chosen.
        figure.setFillColor(QColor());
        QCOMPARE(preparedBrush(&figure).style(), Qt::NoBrush);
    }

    void gradientDirections_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("final");
        // The horizontal and vertical directions use points with the fraction dropped. For
        // example, the middle x 0.4 + 10.7 / 2 = 5.75 becomes 5, and the bottom 5.6 becomes 5. The
        // diagonal directions use the exact corners of r.
        const QRectF r(0.4, 0.6, 10.7, 5);
        QTest::newRow("left to right") << 9 << QPointF(0, 3) << QPointF(11, 3);
        QTest::newRow("top to bottom") << 10 << QPointF(5, 0) << QPointF(5, 5);
        QTest::newRow("top right to bottom left") << 12 << r.topRight() << r.bottomLeft();
        QTest::newRow("top left to bottom right") << 13 << r.topLeft() << r.bottomRight();
    }
    void gradientDirections()
    {
        QFETCH(int, direction);
        QFETCH(QPointF, start);
        QFETCH(QPointF, final);
        BoxFigure figure(QRectF(0.4, 0.6, 10.7, 5));
        // Directions 9, 10, 12 and 13 pick the four gradient lines, with the first colour as the
        // first stop and the second colour as the last.
        figure.setGradient(Qt::red, Qt::blue, direction);
        const QBrush brush = preparedBrush(&figure);
        QCOMPARE(brush.style(), Qt::LinearGradientPattern);
        const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
        QCOMPARE(gradient->start(), start);
        QCOMPARE(gradient->finalStop(), final);
        QCOMPARE(gradient->stops().first().second, QColor(Qt::red));
        QCOMPARE(gradient->stops().last().second, QColor(Qt::blue));
    }

    void unknownGradientDirectionKeepsBrush()
    {
        BoxFigure figure(QRectF(0, 0, 10, 10));
        // Direction 11 is none of those, so preparePainter leaves the painter's green brush as it
        // was.
        figure.setGradient(Qt::red, Qt::blue, 11);
        QCOMPARE(preparedBrush(&figure, QBrush(Qt::green)), QBrush(Qt::green));
        // Unfilled as constructed: the brush stays too, the pen is the figure's.
        BoxFigure fresh(QRectF(0, 0, 10, 10));
        QCOMPARE(preparedBrush(&fresh, QBrush(Qt::green)), QBrush(Qt::green));
    }

    void penStyleKey_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        // Values outside 2 to 5, here 0 and 6, read back as a solid line.
        QTest::newRow("zero") << 0 << int(Qt::SolidLine);
        QTest::newRow("dash") << 2 << int(Qt::DashLine);
        QTest::newRow("dot") << 3 << int(Qt::DotLine);
        QTest::newRow("dash dot") << 4 << int(Qt::DashDotLine);
        QTest::newRow("dash dot dot") << 5 << int(Qt::DashDotDotLine);
        QTest::newRow("six") << 6 << int(Qt::SolidLine);
    }
    void penStyleKey()
    {
        QFETCH(int, written);
        QFETCH(int, read);
        IRectangleFigureElement figure;
        figure.setProperty(IElement::KeyPenStyle, written);
        QCOMPARE(figure.property(IElement::KeyPenStyle).toInt(), read);
    }

    void keysThatDoMoreThanStore()
    {
        IRectangleFigureElement figure;
        figure.setPos(5, 7);
        // A rectangle figure reports these fixed numbers through the item-type and figure-type
        // keys.
        QCOMPARE(figure.property(IElement::KeyItemType).toInt(), 65540);
        QCOMPARE(figure.property(IElement::KeyFigureType).toInt(), 0);

        // Pen colour accepts either a colour name string or a QColor, and reads back as a #rrggbb
        // string.
        figure.setProperty(IElement::KeyPenColor, QStringLiteral("#123456"));
        QCOMPARE(figure.property(IElement::KeyPenColor).toString(), QStringLiteral("#123456"));
        figure.setProperty(IElement::KeyPenColor, QColor(Qt::blue));
        QCOMPARE(figure.pen().color(), QColor(Qt::blue));
        // On a figure, the z order key also sets zValue and the DataZOrder slot, without moving
        // the item.
        figure.setProperty(IElement::KeyZOrder, 4.5);
        QCOMPARE(figure.pos(), QPointF(5, 7));
        QCOMPARE(figure.zValue(), 4.5);
        QCOMPARE(figure.data(IFigureElement::DataZOrder).toDouble(), 4.5);

        figure.setProperty(IElement::KeyPosX, 30);
        QCOMPARE(figure.pos(), QPointF(30, 7));
        figure.setProperty(IElement::KeyPosY, -2);
        QCOMPARE(figure.pos(), QPointF(30, -2));

        // Id and locked are kept in the item's DataId and DataLocked data slots.
        figure.setProperty(IElement::KeyId, QStringLiteral("fig-1"));
        QCOMPARE(figure.data(IFigureElement::DataId).toString(), QStringLiteral("fig-1"));
        figure.setProperty(IElement::KeyLocked, true);
        QCOMPARE(figure.data(IFigureElement::DataLocked).toBool(), true);
        QVERIFY(figure.isLocked());
        // The binding template's slots stay unused.
        QVERIFY(!figure.data(24).isValid());
        QVERIFY(!figure.data(25).isValid());

        // An unparsable colour string leaves an invalid fill colour, and an unknown key such as 99
        // reads as invalid.
        figure.setProperty(IElement::KeyFillColor, QStringLiteral("not a colour"));
        QVERIFY(!figure.fillColor().isValid());
        QVERIFY(!figure.property(99).isValid());
    }

    void matrixRoundTrip()
    {
        // Both figures live in one scene so that their scene transforms can be compared.
        QGraphicsScene scene;
        IRectangleFigureElement source;
        scene.addItem(&source);
        source.setPos(12, 5);
        source.setTransform(QTransform().rotate(30).scale(2, 1));
        const QString text = source.property(IElement::KeyMatrix).toString();
        QVERIFY(text.startsWith(QStringLiteral("matrix(")));

        IRectangleFigureElement target;
        scene.addItem(&target);
        target.setPos(40, 40);
        // Writing the matrix text sets pos to (0, 0) and moves the whole placement, translation
        // included, into the transform. The scene transforms then match although pos and transform
        // are split differently.
        target.setProperty(IElement::KeyMatrix, text);
        QCOMPARE(target.pos(), QPointF(0, 0));
        const QTransform a = source.sceneTransform();
        const QTransform b = target.sceneTransform();
        // Members are compared fuzzily because the text holds only sixteen significant digits.
        QVERIFY(qFuzzyCompare(a.m11(), b.m11()) && qFuzzyCompare(a.m12(), b.m12()));
        QVERIFY(qFuzzyCompare(a.m21(), b.m21()) && qFuzzyCompare(a.m22(), b.m22()));
        QVERIFY(qFuzzyCompare(a.dx(), b.dx()) && qFuzzyCompare(a.dy(), b.dy()));
        QCOMPARE(target.property(IElement::KeyMatrix).toString(), text);
        scene.removeItem(&source);
        scene.removeItem(&target);
    }

    void copyCarriesStyleNotId()
    {
        IRectangleFigureElement source;
        source.setId(QStringLiteral("a"));
        source.setPenColor(Qt::red);
        source.setPenWidth(7);
        source.setPenStyle(Qt::DashLine);
        source.setGradient(Qt::red, Qt::blue, 13);
        source.setZOrder(3);
        source.setGeometry(QRectF(4, 5, 20, 10));
        IRectangleFigureElement target;
        target.setId(QStringLiteral("b"));
        // copyItemParameters carries pen, fill mode, gradient direction, z order and geometry to a
        // figure of the same class, but not the id.
        source.copyItemParameters(&target);
        QCOMPARE(target.pen().color(), QColor(Qt::red));
        QCOMPARE(target.pen().widthF(), 7.0);
        QCOMPARE(target.pen().style(), Qt::DashLine);
        QCOMPARE(target.fillMode(), int(IFigureElement::LinearGradientFill));
        QCOMPARE(target.gradientDirection(), 13);
        QCOMPARE(target.zOrder(), 3.0);
        QCOMPARE(target.geometry(), QRectF(4, 5, 20, 10));
        QCOMPARE(target.id(), QStringLiteral("b"));

        // clone returns an IElement, which is cast to QGraphicsItem so that QScopedPointer frees
        // it. The copy has the source's geometry and pen width.
        QScopedPointer<QGraphicsItem> copy(dynamic_cast<QGraphicsItem*>(source.clone()));
        auto* clone = dynamic_cast<IRectangleFigureElement*>(copy.data());
        QVERIFY(clone);
        QCOMPARE(clone->geometry(), QRectF(4, 5, 20, 10));
        QCOMPARE(clone->pen().widthF(), 7.0);

        // Another class is left alone.
        ICubeFigureElement cube;
        // A cube is another figure class, so its geometry stays the empty default.
        source.copyItemParameters(&cube);
        QCOMPARE(cube.geometry(), QRectF());
    }
};

QTEST_MAIN(tst_FigureElement)
#include "tst_figureelement.moc"
