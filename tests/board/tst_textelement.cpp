#include "board/text/ITextElement.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtTest>

class TextElementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void construction();
    void pointSize_data();
    void pointSize();
    void toggleBold_data();
    void toggleBold();
    void toggleItalic_data();
    void toggleItalic();
    void togglesTakeTheFocus();
    void editable();
    void cloneKeepsTheWholeItemFormat();
};

void TextElementTest::construction()
{
    ITextElement element(QStringLiteral("text"));
    QCOMPARE(element.type(), 65547);
    QCOMPARE(element.property(IElement::KeyItemType).toInt(), 65547);
    QVERIFY(!element.id().isEmpty());
    QVERIFY(!element.id().contains(QLatin1Char('{')));
    QCOMPARE(element.data(0).toString(), element.id());
    QCOMPARE(element.zOrder(), -8990001.0);
    QCOMPARE(element.data(1).toDouble(), -8990001.0);
    QCOMPARE(element.zValue(), -8990001.0);
    QCOMPARE(element.data(3).toBool(), false);
    element.setLocked(true);
    QVERIFY(element.isLocked());
    QCOMPARE(element.data(3).toBool(), true);
    QVERIFY(element.flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(element.acceptedMouseButtons(), Qt::MouseButtons(Qt::LeftButton));
    QVERIFY(element.endEditOnFocusOut());
    element.setEndEditOnFocusOut(false);
    QVERIFY(!element.endEditOnFocusOut());
    QVERIFY(ITextElement().id() != element.id());
}

void TextElementTest::pointSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("13.5") << 13.5 << 13;
    QTest::newRow("12.5") << 12.5 << 12;
    QTest::newRow("8.8") << 8.8 << 8;
    QTest::newRow("144") << 144.0 << 144;
}

void TextElementTest::pointSize()
{
    QFETCH(double, size);
    QFETCH(int, expected);
    ITextElement element(QStringLiteral("text"));
    element.setFontFamily(QStringLiteral("DejaVu Serif"));
    element.setFontPointSize(size);
    QCOMPARE(element.font().pointSize(), expected);
    QCOMPARE(element.font().family(), QStringLiteral("DejaVu Serif"));
}

void TextElementTest::toggleBold_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("expected");
    QTest::newRow("normal") << 50 << 75;
    QTest::newRow("57") << 57 << 75;
    QTest::newRow("demi-bold") << 63 << 50;
    QTest::newRow("bold") << 75 << 50;
}

void TextElementTest::toggleBold()
{
    QFETCH(int, weight);
    QFETCH(int, expected);
    ITextElement element(QStringLiteral("text"));
    QFont font = element.font();
    font.setWeight(weight);
    element.setFont(font);
    element.toggleBold();
    QCOMPARE(element.font().weight(), expected);
}

void TextElementTest::toggleItalic_data()
{
    QTest::addColumn<QFont::Style>("style");
    QTest::addColumn<QFont::Style>("expected");
    QTest::newRow("normal") << QFont::StyleNormal << QFont::StyleItalic;
    QTest::newRow("italic") << QFont::StyleItalic << QFont::StyleNormal;
    QTest::newRow("oblique") << QFont::StyleOblique << QFont::StyleNormal;
}

void TextElementTest::toggleItalic()
{
    QFETCH(QFont::Style, style);
    QFETCH(QFont::Style, expected);
    ITextElement element(QStringLiteral("text"));
    QFont font = element.font();
    font.setStyle(style);
    element.setFont(font);
    element.toggleItalic();
    QCOMPARE(element.font().style(), expected);

    element.toggleUnderline();
    QVERIFY(element.font().underline());
    element.toggleUnderline();
    QVERIFY(!element.font().underline());
}

void TextElementTest::togglesTakeTheFocus()
{
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    auto* element = new ITextElement(QStringLiteral("text"));
    scene.addItem(element);
    element->setEditable(true);
    auto* other = new ITextElement(QStringLiteral("other"));
    scene.addItem(other);
    other->setEditable(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    other->setFocus();
    element->toggleBold();
    QVERIFY(element->hasFocus());
    other->setFocus();
    element->toggleItalic();
    QVERIFY(element->hasFocus());
    other->setFocus();
    element->toggleUnderline();
    QVERIFY(element->hasFocus());
}

void TextElementTest::editable()
{
    ITextElement element(QStringLiteral("text"));
    QVERIFY(!element.isEditing());
    element.setEditable(true);
    QCOMPARE(int(element.textInteractionFlags()), 19);
    QVERIFY(element.isEditing());
    element.setEditable(false);
    QCOMPARE(element.textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(!element.isEditing());
}

void TextElementTest::cloneKeepsTheWholeItemFormat()
{
    ITextElement element(QStringLiteral("two words"));
    element.setFontFamily(QStringLiteral("DejaVu Sans"));
    element.setFontPointSize(30);
    element.toggleBold();
    element.setDefaultTextColor(QColor(255, 0, 0, 128));
    element.setPos(40, 50);
    element.setZOrder(7);

    QScopedPointer<ITextElement> copy(dynamic_cast<ITextElement*>(element.clone()));
    QVERIFY(copy);
    QCOMPARE(copy->toPlainText(), QStringLiteral("two words"));
    QCOMPARE(copy->font(), element.font());
    QCOMPARE(copy->defaultTextColor(), QColor(255, 0, 0, 128));
    QCOMPARE(copy->pos(), QPointF(40, 50));
    QCOMPARE(copy->zOrder(), 7.0);
    QVERIFY(copy->id() != element.id());
}

QTEST_MAIN(TextElementTest)
#include "tst_textelement.moc"
