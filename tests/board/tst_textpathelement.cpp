// Text turned into glyph outlines: line layout, the filled look, copies.
#include "board/paths/ICirclePathElement.h"
#include "board/paths/ITextPathElement.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <memory>

namespace {

// One 24-point Arial font serves both the elements and the metrics the checks compare against, so
// the two agree.
QFont arial24()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(24);
    return font;
}

// Builds an unparented element whose first baseline sits at the given point; the caller owns it.
ITextPathElement* textAt(const QPointF& baseline, const QString& text)
{
    auto* element = new ITextPathElement(nullptr);
    element->setFont(arial24());
    element->setTextPos(baseline);
    element->setText(text);
    return element;
}

// The y values of every point of the outlines.
QVector<double> heights(const QPainterPath& path)
{
    QVector<double> ys;
    for (int i = 0; i < path.elementCount(); ++i)
        ys << path.elementAt(i).y;
    return ys;
}

} // namespace

class TextPathElementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesSitOnBaselinesOneLineHeightPlusOneApart();
    void nothingTypedMakesNoOutline();
    void glyphsArePaintedFilledInTheInkAtItsAlpha();
    void copiesKeepFontPositionAndText();
};

void TextPathElementTest::linesSitOnBaselinesOneLineHeightPlusOneApart()
{
    const QPointF baseline(102, 139);
    // Three lines with an empty middle one, so the last baseline lies two steps below the first.
    std::unique_ptr<ITextPathElement> text(textAt(baseline, QStringLiteral("H\n\nH")));
    QCOMPARE(text->pathType(), int(IPathElement::TextPath));
    const QFontMetricsF metrics(arial24());
    // The step uses the integer QFontMetrics height plus one, while the cap height comes from the
    // floating-point metrics.
    const double step = QFontMetrics(arial24()).height() + 1;
    const double cap = metrics.capHeight();

    const QRectF bounds = text->path().boundingRect();
    // H has no descender, so the bottom of the outlines sits on the third baseline within 0.6. The
    // top is one cap height above the first baseline.
    QVERIFY2(qAbs(bounds.bottom() - (baseline.y() + 2 * step)) < 0.6, qPrintable(QString::number(bounds.bottom())));
    QVERIFY2(qAbs(bounds.top() - (baseline.y() - cap)) < 1.5, qPrintable(QString::number(bounds.top())));
    // The first glyph starts at or just right of the baseline x, within six pixels.
    QVERIFY(bounds.left() >= baseline.x() && bounds.left() < baseline.x() + 6);
    // The empty middle line holds nothing: every point lies on the first or the third line.
    for (double y : heights(text->path())) {
        // Each allowed band runs from one pixel above cap height down to 0.6 below its baseline.
        const bool first = y >= baseline.y() - cap - 1 && y <= baseline.y() + 0.6;
        const bool third = y >= baseline.y() + 2 * step - cap - 1 && y <= baseline.y() + 2 * step + 0.6;
        QVERIFY2(first || third, qPrintable(QString::number(y)));
    }
}

void TextPathElementTest::nothingTypedMakesNoOutline()
{
    std::unique_ptr<ITextPathElement> text(textAt(QPointF(10, 40), QString()));
    // Empty text yields an empty path, and text() returns an empty string.
    QVERIFY(text->path().isEmpty());
    QCOMPARE(text->text(), QString());
}

void TextPathElementTest::glyphsArePaintedFilledInTheInkAtItsAlpha()
{
    std::unique_ptr<ITextPathElement> text(textAt(QPointF(10, 60), QStringLiteral("I")));
    text->setColor(QColor(20, 60, 200));
    text->setAlpha(255);
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope, so it has finished before any pixel is read.
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        text->paint(&painter, &option, nullptr);
    }
    // Glyphs are filled, not stroked: there is no pen, and the brush takes the colour.
    QCOMPARE(text->pen().style(), Qt::NoPen);
    QCOMPARE(text->brush().color(), QColor(20, 60, 200));
    const QRectF stem = text->path().boundingRect();
    QCOMPARE(image.pixelColor(stem.center().toPoint()), QColor(20, 60, 200));
    QCOMPARE(image.pixelColor(QPoint(qRound(stem.right()) + 4, qRound(stem.center().y()))), QColor(Qt::white));

    // Alpha reaches the brush at paint time, so after painting at 100 the brush alpha reads 100.
    text->setAlpha(100);
    QStyleOptionGraphicsItem option;
    QPainter again(&image);
    text->paint(&again, &option, nullptr);
    QCOMPARE(text->brush().color().alpha(), 100);
}

void TextPathElementTest::copiesKeepFontPositionAndText()
{
    std::unique_ptr<ITextPathElement> text(textAt(QPointF(30, 70), QStringLiteral("Lumidra\nzwei")));
    text->setAlpha(150);
    // The copy must match text, font, position and path, keep alpha 150, and carry a new id.
    std::unique_ptr<ITextPathElement> copy(dynamic_cast<ITextPathElement*>(text->clone()));
    QVERIFY(copy);
    QCOMPARE(copy->text(), text->text());
    QCOMPARE(copy->font(), text->font());
    QCOMPARE(copy->textPos(), text->textPos());
    QCOMPARE(copy->path(), text->path());
    QCOMPARE(copy->alpha(), 150);
    QVERIFY(copy->id() != text->id());

    ICirclePathElement circle;
    circle.setAlpha(9);
    // Copying parameters to a circle element leaves the circle's alpha of 9 untouched.
    text->copyItemParameters(&circle);
    QCOMPARE(circle.alpha(), 9);
}

QTEST_MAIN(TextPathElementTest)
#include "tst_textpathelement.moc"
