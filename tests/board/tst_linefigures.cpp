// Line figures: the 45-degree snap, the end decorations, and the wave line, including wave
// widths too narrow to step along the line.
#include "FigureRender.h"
#include "board/figures/ILineFigureElement.h"
#include "board/figures/IWaveLineFigureElement.h"

#include <QGraphicsPathItem>
#include <QLineF>
#include <QtTest>

#include <cmath>

namespace {

// Counts the path's elements of one kind. Qt stores each cubic as one CurveToElement followed by
// two CurveToDataElement entries, so counting CurveToElement gives the number of cubic segments,
// and counting MoveToElement gives the number of subpaths.
int countOf(const QPainterPath& path, QPainterPath::ElementType type)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).type == type)
            ++count;
    }
    return count;
}

// True only if every element coordinate is finite, so a NaN or infinity from a degenerate wave
// width fails; an empty path passes.
bool isFinite(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (!std::isfinite(path.elementAt(i).x) || !std::isfinite(path.elementAt(i).y))
            return false;
    }
    return true;
}

// QLineF angles run counter-clockwise from 3 o'clock with y pointing down, and setAngle keeps the
// length, so polar(80, 90) is (0, -80), straight up on screen.
QPointF polar(double length, double degrees)
{
    QLineF line(QPointF(0, 0), QPointF(length, 0));
    line.setAngle(degrees);
    return line.p2();
}

} // namespace

class tst_LineFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row drags the end of a line anchored at the origin, and the expected point keeps the
    // drag's length, so only the angle may change. (100, 1.5) lies about 0.86 degrees off the
    // horizontal and lands on (100.011, 0); 43.9 and 20 degrees keep their angle, while 46.9, 90.8
    // and 224.5 move onto 45, 90 and 225.
    void snap_data()
    {
        QTest::addColumn<QPointF>("dragTo");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("just under the horizontal") << QPointF(100, 1.5) << QPointF(std::hypot(100, 1.5), 0);
        QTest::newRow("43.9 degrees kept") << polar(100, 43.9) << polar(100, 43.9);
        QTest::newRow("46.9 degrees to 45") << polar(100, 46.9) << polar(100, 45);
        QTest::newRow("straight up kept") << QPointF(0, -50) << QPointF(0, -50);
        QTest::newRow("90.8 degrees to 90") << polar(80, 90.8) << polar(80, 90);
        QTest::newRow("224.5 degrees to 225") << polar(60, 224.5) << polar(60, 225);
        QTest::newRow("20 degrees kept") << polar(60, 20) << polar(60, 20);
    }
    // The line starts as a single point at the origin, so setEndPoint moves only the end. The end
    // is compared within 1e-3 because expected points built from QLineF angles cannot be matched
    // exactly.
    void snap()
    {
        QFETCH(QPointF, dragTo);
        QFETCH(QPointF, expected);
        ILineFigureElement line;
        line.setLine(QPointF(0, 0), QPointF(0, 0));
        line.setEndPoint(dragTo);
        QCOMPARE(line.startPoint(), QPointF(0, 0));
        QVERIFY2(QLineF(line.endPoint(), expected).length() < 1e-3,
            qPrintable(QStringLiteral("end at (%1, %2)").arg(line.endPoint().x()).arg(line.endPoint().y())));
    }

    // On a line given no points yet, the first setEndPoint puts both ends on that point.
    void firstPointOfAnEmptyLine()
    {
        ILineFigureElement line;
        line.setEndPoint(QPointF(3, 4));
        QCOMPARE(line.startPoint(), QPointF(3, 4));
        QCOMPARE(line.endPoint(), QPointF(3, 4));
    }

    // Dragging the start to (0.5, 1.5) leaves the end at (100, 0) and snaps the line level: y goes
    // to 0 and the length stays the drag distance, hypot(99.5, 1.5) ≈ 99.511, so the start settles
    // near (0.489, 0).
    void movingTheStartKeepsTheEnd()
    {
        ILineFigureElement line;
        line.setLine(QPointF(0, 0), QPointF(100, 0));
        line.setStartPoint(QPointF(0.5, 1.5));
        QCOMPARE(line.endPoint(), QPointF(100, 0));
        QVERIFY(std::abs(line.startPoint().y()) < 1e-4);
        QVERIFY(std::abs(QLineF(line.startPoint(), line.endPoint()).length() - std::hypot(99.5, 1.5)) < 1e-3);
    }

    // The arrow grows with the pen, 10 by 10 at width 2 and 16 by 16 at width 5, while the dot
    // stays 4 by 4 at both widths 5 and 12.
    void decorationSizes_data()
    {
        QTest::addColumn<int>("decoration");
        QTest::addColumn<double>("penWidth");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("arrow at pen 5") << int(ILineFigureElement::ArrowDecoration) << 5.0 << QSizeF(16, 16);
        QTest::newRow("arrow at pen 2") << int(ILineFigureElement::ArrowDecoration) << 2.0 << QSizeF(10, 10);
        QTest::newRow("dot at pen 5") << int(ILineFigureElement::DotDecoration) << 5.0 << QSizeF(4, 4);
        QTest::newRow("dot at pen 12") << int(ILineFigureElement::DotDecoration) << 12.0 << QSizeF(4, 4);
    }
    // The decoration item exists only once the figure is drawn: it is absent right after
    // setEndDecoration and present after renderFigure. It must be a child of the line placed at
    // the end point, filled with the pen colour, with the start left bare.
    void decorationSizes()
    {
        QFETCH(int, decoration);
        QFETCH(double, penWidth);
        QFETCH(QSizeF, size);
        ILineFigureElement line;
        line.setPenColor(Qt::red);
        line.setPenWidth(penWidth);
        line.setLine(QPointF(10, 10), QPointF(110, 10));
        line.setEndDecoration(decoration);
        QVERIFY(!line.endDecorationItem());
        renderFigure(&line, QSize(140, 40));
        QGraphicsPathItem* item = line.endDecorationItem();
        QVERIFY(item);
        QCOMPARE(item->parentItem(), &line);
        QCOMPARE(item->path().boundingRect().size(), size);
        QCOMPARE(item->pos(), QPointF(110, 10));
        QCOMPARE(item->brush().color(), QColor(Qt::red));
        QVERIFY(!line.startDecorationItem());
        // The line's bounds take the decoration in.
        QVERIFY(line.boundingRect().contains(item->mapRectToParent(item->path().boundingRect())));
    }

    // With pen 5 each head is 16 long and points outward: the end head spans x 120 to 136 past the
    // end, and the start head spans 4 to 20 before the start. headOf maps each head into scene
    // coordinates so its position and turn both count.
    void arrowsPointAwayFromTheLine()
    {
        ILineFigureElement line;
        line.setPenWidth(5);
        line.setLine(QPointF(20, 30), QPointF(120, 30));
        line.setStartDecoration(ILineFigureElement::ArrowDecoration);
        line.setEndDecoration(ILineFigureElement::ArrowDecoration);
        line.updateDecorations();
        const auto headOf = [](QGraphicsPathItem* item) { return item->mapRectToScene(item->path().boundingRect()); };
        const QRectF end = headOf(line.endDecorationItem());
        const QRectF start = headOf(line.startDecorationItem());
        QCOMPARE(end.left(), 120.0);
        QCOMPARE(end.right(), 136.0);
        QCOMPARE(start.right(), 20.0);
        QCOMPARE(start.left(), 4.0);

        // Along a vertical line the heads turn with it.
        line.setLine(QPointF(50, 0), QPointF(50, 100));
        // On the vertical line the end head must span y 100 to 116; a tolerance is used since the
        // turned head's bounds need not come out exact.
        line.updateDecorations();
        const QRectF down = headOf(line.endDecorationItem());
        QVERIFY(std::abs(down.top() - 100) < 1e-9);
        QVERIFY(std::abs(down.bottom() - 116) < 1e-9);
    }

    // Setting the kind a line already has keeps its item; setting a different kind drops the item
    // at once and leaves the line childless until the next update builds one.
    void sameDecorationKeepsItsItem()
    {
        ILineFigureElement line;
        line.setLine(QPointF(0, 0), QPointF(50, 0));
        line.setEndDecoration(ILineFigureElement::DotDecoration);
        line.updateDecorations();
        QGraphicsPathItem* first = line.endDecorationItem();
        QVERIFY(first);
        line.setEndDecoration(ILineFigureElement::DotDecoration);
        QCOMPARE(line.endDecorationItem(), first);
        line.setEndDecoration(ILineFigureElement::ArrowDecoration);
        QVERIFY(!line.endDecorationItem());
        QVERIFY(line.childItems().isEmpty());
    }

    // The QScopedPointer owns the clone through its QGraphicsItem side and frees it at the end;
    // the copy must carry both points, the start arrow, no end decoration and figure type 1.
    void copyTakesPointsAndDecorations()
    {
        ILineFigureElement source;
        source.setLine(QPointF(1, 2), QPointF(30, 40));
        source.setStartDecoration(ILineFigureElement::ArrowDecoration);
        QScopedPointer<QGraphicsItem> copy(dynamic_cast<QGraphicsItem*>(source.clone()));
        auto* clone = dynamic_cast<ILineFigureElement*>(copy.data());
        QVERIFY(clone);
        QCOMPARE(clone->startPoint(), QPointF(1, 2));
        QCOMPARE(clone->endPoint(), QPointF(30, 40));
        QCOMPARE(clone->startDecoration(), int(ILineFigureElement::ArrowDecoration));
        QCOMPARE(clone->endDecoration(), int(ILineFigureElement::NoDecoration));
        QCOMPARE(clone->figureType(), 1);
    }

    // At wave width 5 the element reports a half period of 10 and a bulge of 11.4. The 95-long
    // line yields four cubics, five subpaths and some straight pieces, and the path stops short of
    // the end at x 105 yet reaches past x 90.
    void waveSegments()
    {
        IWaveLineFigureElement wave;
        wave.setWaveWidth(5);
        wave.setLine(QPointF(10, 50), QPointF(105, 50));
        const QPainterPath path = wave.path();
        // Four full cubic segments, then the fifth clipped into straight pieces.
        QCOMPARE(countOf(path, QPainterPath::CurveToElement), 4);
        QCOMPARE(countOf(path, QPainterPath::MoveToElement), 5);
        QVERIFY(countOf(path, QPainterPath::LineToElement) > 0);
        QVERIFY(path.boundingRect().right() < 105);
        QVERIFY(path.boundingRect().right() > 90);
        QVERIFY(!wave.boundingRect().isEmpty());
        QCOMPARE(wave.waveHalfPeriod(), 10.0);
        QVERIFY(std::abs(wave.waveBulge() - 11.4) < 1e-12);
    }

    // Each row either touches the scene origin at one end or has no length; every one must give an
    // empty path and empty bounds.
    void emptyWaves_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::newRow("from the scene origin") << QPointF(0, 0) << QPointF(100, 40);
        QTest::newRow("to the scene origin") << QPointF(100, 40) << QPointF(0, 0);
        QTest::newRow("of length 0") << QPointF(20, 20) << QPointF(20, 20);
    }
    void emptyWaves()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        IWaveLineFigureElement wave;
        wave.setLine(start, end);
        QVERIFY(wave.path().isEmpty());
        QVERIFY(wave.boundingRect().isEmpty());
    }

    void narrowWaveWidths_data()
    {
        QTest::addColumn<double>("width");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("a tenth") << 0.1;
        QTest::newRow("negative") << -3.0;
        QTest::newRow("not a number") << std::nan("");
    }
    // Widths of zero, 0.1, below zero or NaN must draw exactly like width 0.25, so drawing never
    // goes below 0.25, while waveWidth still returns the value given; NaN needs isnan since it
    // never compares equal.
    void narrowWaveWidths()
    {
        QFETCH(double, width);
        IWaveLineFigureElement narrowest;
        narrowest.setWaveWidth(0.25);
        narrowest.setLine(QPointF(10, 10), QPointF(60, 30));

        IWaveLineFigureElement wave;
        wave.setWaveWidth(width);
        wave.setLine(QPointF(10, 10), QPointF(60, 30));
        QVERIFY(!wave.path().isEmpty());
        QVERIFY(isFinite(wave.path()));
        QCOMPARE(wave.path(), narrowest.path());
        // The stored width stays as given.
        if (std::isnan(width))
            QVERIFY(std::isnan(wave.waveWidth()));
        else
            QCOMPARE(wave.waveWidth(), width);

        // The same width passed through the generic KeyPenWidth property must also keep the path
        // finite and the pen at 2.
        IWaveLineFigureElement byPen;
        byPen.setLine(QPointF(10, 10), QPointF(60, 30));
        byPen.setProperty(IElement::KeyPenWidth, width);
        QVERIFY(isFinite(byPen.path()));
        QCOMPARE(byPen.pen().widthF(), 2.0);
    }

    // On a wave, setPenWidth sets the wave width and leaves the drawing pen at 2;
    // copyItemParameters carries the points and the wave width, so the target draws the same path.
    void penWidthIsTheWaveWidth()
    {
        IWaveLineFigureElement wave;
        wave.setPenWidth(0.5);
        QCOMPARE(wave.pen().widthF(), 2.0);
        QCOMPARE(wave.waveWidth(), 0.5);
        wave.setPenWidth(4);
        QCOMPARE(wave.waveWidth(), 4.0);

        IWaveLineFigureElement target;
        wave.setLine(QPointF(5, 5), QPointF(80, 5));
        wave.copyItemParameters(&target);
        QCOMPARE(target.startPoint(), QPointF(5, 5));
        QCOMPARE(target.waveWidth(), 4.0);
        QCOMPARE(target.path(), wave.path());
    }

    // A wave offers the rotation handle alone, while a plain line keeps its corner handle, so the
    // restriction belongs to the wave.
    void waveOffersOnlyRotation()
    {
        IWaveLineFigureElement wave;
        QVERIFY(wave.isRotationHandleEnabled());
        QVERIFY(!wave.isTopLeftHandleEnabled());
        QVERIFY(!wave.isBottomRightHandleEnabled());
        QVERIFY(!wave.isTopHandleEnabled());
        QVERIFY(!wave.isLeftHandleEnabled());
        ILineFigureElement line;
        QVERIFY(line.isTopLeftHandleEnabled());
    }
};

QTEST_MAIN(tst_LineFigures)
#include "tst_linefigures.moc"
