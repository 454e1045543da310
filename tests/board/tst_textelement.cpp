/*
 * Exercises ITextElement, an editable graphics text item, through Qt Test slots: item identity and
 * data slots, font toggles, cloning, font, geometry and matrix properties written as strings,
 * fitted widths, and how losing focus ends editing. Each data-driven slot pairs a _data table with
 * a body that fetches its columns by name and type, so the two must match. Focus only works in an
 * active shown window, so focus tests wait with qWaitForWindowActive before moving it.
 * EditingScene prepares two editable elements for those tests, and the scene owns every element
 * added to it.
 */
#include "board/text/ITextElement.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// A shown view whose scene takes focus, with the element editing and focused.
struct EditingScene
{
    // Both elements are heap-allocated and handed to the scene, which deletes them. Both are made
    // editable so that focus can move from one editing element to the other.
    EditingScene()
    {
        element = new ITextElement(QStringLiteral("words"));
        scene.addItem(element);
        element->setEditable(true);
        other = new ITextElement(QStringLiteral("other"));
        scene.addItem(other);
        other->setEditable(true);
        // Showing alone does not give focus; callers still wait for the window to become active
        // before calling setFocus.
        view.show();
    }

    QGraphicsScene scene;
    // The view is declared after the scene, so the scene is built first and destroyed after the
    // view.
    QGraphicsView view { &scene };
    // Non-owning pointers; the scene owns both elements.
    ITextElement* element = nullptr;
    ITextElement* other = nullptr;
};

} // namespace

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
    void cloneKeepsTheRotation();
    void fontProperty_data();
    void fontProperty();
    void geometryPropertyRoundTrip_data();
    void geometryPropertyRoundTrip();
    void matrixProperty();
    void fittedWidths();
    void focusOut_data();
    void focusOut();
    void emptyTextComesBackInItsFont();
    void resizeScalesTheTextWidth();
};

void TextElementTest::construction()
{
    ITextElement element(QStringLiteral("text"));
    // The item type must agree between type() and the stored KeyItemType property.
    QCOMPARE(element.type(), 65547);
    QCOMPARE(element.property(IElement::KeyItemType).toInt(), 65547);
    // The id is generated at construction and written without braces; data slot 0 mirrors it.
    QVERIFY(!element.id().isEmpty());
    QVERIFY(!element.id().contains(QLatin1Char('{')));
    QCOMPARE(element.data(0).toString(), element.id());
    // A new element starts at this z order, and both zValue and data slot 1 follow it.
    QCOMPARE(element.zOrder(), -8990001.0);
    QCOMPARE(element.data(1).toDouble(), -8990001.0);
    QCOMPARE(element.zValue(), -8990001.0);
    // Data slot 3 tracks the locked state. It stays false until setLocked(true).
    QCOMPARE(element.data(3).toBool(), false);
    element.setLocked(true);
    QVERIFY(element.isLocked());
    QCOMPARE(element.data(3).toBool(), true);
    QVERIFY(element.flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(element.acceptedMouseButtons(), Qt::MouseButtons(Qt::LeftButton));
    QVERIFY(element.endEditOnFocusOut());
    element.setEndEditOnFocusOut(false);
    QVERIFY(!element.endEditOnFocusOut());
    // A second element, even a default-constructed one, gets a different id.
    QVERIFY(ITextElement().id() != element.id());
}

void TextElementTest::pointSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("expected");
    // The rows expect the fractional part dropped, not rounded: 13.5 gives 13 and 8.8 gives 8.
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
    // The family is set first to check that a later size change keeps it.
    element.setFontFamily(QStringLiteral("DejaVu Serif"));
    element.setFontPointSize(size);
    QCOMPARE(element.font().pointSize(), expected);
    QCOMPARE(element.font().family(), QStringLiteral("DejaVu Serif"));
}

void TextElementTest::toggleBold_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("expected");
    // Weights 50 and 57 turn bold (75), while 63 and 75 turn back to normal (50). The switch point
    // therefore lies between 57 and 63.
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
    // The weight is set through the font so that the toggle starts from it rather than from the
    // default.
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
    // Oblique counts as slanted, so toggling it gives normal, not italic.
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

    // Underline toggles on and then off again from whatever the element's font holds.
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
    // Item focus needs an active window, so the test waits for one before any setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&view));

    // Focus moves away before each toggle, so each check shows that the toggle itself gave the
    // element focus.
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
    // Editable sets a fixed combination of interaction flags, compared here as a number. Turning
    // it off returns NoTextInteraction, and isEditing follows the flag.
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

    // clone() hands back a base pointer. The cast checks that it is really an ITextElement, and
    // QScopedPointer owns the copy because it sits in no scene.
    QScopedPointer<ITextElement> copy(dynamic_cast<ITextElement*>(element.clone()));
    QVERIFY(copy);
    QCOMPARE(copy->toPlainText(), QStringLiteral("two words"));
    // One font comparison covers the family, size and bold set above.
    QCOMPARE(copy->font(), element.font());
    QCOMPARE(copy->defaultTextColor(), QColor(255, 0, 0, 128));
    QCOMPARE(copy->pos(), QPointF(40, 50));
    QCOMPARE(copy->zOrder(), 7.0);
    // The copy gets its own id.
    QVERIFY(copy->id() != element.id());
}

void TextElementTest::cloneKeepsTheRotation()
{
    // The text tool turns texts against a turned board; a copy must stand the same way.
    ITextElement element(QStringLiteral("turned"));
    element.setPos(100, 80);
    element.setTransformOriginPoint(5, 7);
    element.setRotation(-90);
    QScopedPointer<ITextElement> copy(dynamic_cast<ITextElement*>(element.clone()));
    // Rotation and transform origin are both copied, not only the position.
    QCOMPARE(copy->rotation(), -90.0);
    QCOMPARE(copy->transformOriginPoint(), QPointF(5, 7));
    // Equal scene transforms show that position, origin and rotation combine the same way on the
    // copy.
    QCOMPARE(copy->sceneTransform(), element.sceneTransform());
}

void TextElementTest::fontProperty_data()
{
    QTest::addColumn<QFont::Style>("style");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("expected");
    // The string is family, point size, weight, then 1 for any slanted style. Oblique writes 1
    // just as italic does.
    QTest::newRow("plain") << QFont::StyleNormal << 50 << QStringLiteral("DejaVu Sans,18,50,0");
    QTest::newRow("bold italic") << QFont::StyleItalic << 75 << QStringLiteral("DejaVu Sans,18,75,1");
    QTest::newRow("oblique") << QFont::StyleOblique << 50 << QStringLiteral("DejaVu Sans,18,50,1");
}

void TextElementTest::fontProperty()
{
    QFETCH(QFont::Style, style);
    QFETCH(int, weight);
    QFETCH(QString, expected);
    ITextElement element(QStringLiteral("text"));
    QFont font(QStringLiteral("DejaVu Sans"), 18, weight);
    font.setStyle(style);
    element.setFont(font);
    QCOMPARE(element.property(IElement::KeyFont).toString(), expected);

    ITextElement other(QStringLiteral("text"));
    // Writing the string back sets the font, so reading the property again returns the same
    // string.
    other.setProperty(IElement::KeyFont, expected);
    QCOMPARE(other.property(IElement::KeyFont).toString(), expected);
    QCOMPARE(other.font().pointSize(), 18);
    QCOMPARE(other.font().weight(), weight);
    // Too few parts change nothing.
    other.setProperty(IElement::KeyFont, QStringLiteral("Liberation Serif,40"));
    QCOMPARE(other.font().pointSize(), 18);
}

void TextElementTest::geometryPropertyRoundTrip_data()
{
    QTest::addColumn<double>("fixedHeight");
    // -1 stands for no fixed height and is written out as it is.
    QTest::newRow("no fixed height") << -1.0;
    QTest::newRow("fixed height") << 120.0;
}

void TextElementTest::geometryPropertyRoundTrip()
{
    QFETCH(double, fixedHeight);
    ITextElement element(QStringLiteral("some words to wrap"));
    element.setFittedTextWidth(300);
    if (fixedHeight > 0)
        element.setFixedHeight(fixedHeight);
    // For a 300-pixel width at a logical dpi of 96, the first part would be 300·72/96 = 225
    // points.
    const QString written = element.property(IElement::KeyTextGeometry).toString();
    const QStringList parts = written.split(QLatin1Char(','));
    // The string has four comma-separated parts. Only the first two are checked one by one, and
    // the whole string must round-trip.
    QCOMPARE(parts.size(), 4);
    // Points out, pixels back at the same dpi.
    QCOMPARE(parts[0].toDouble(), 300 * 72 / ITextElement::logicalDpi());
    QCOMPARE(parts[1].toDouble(), fixedHeight);

    ITextElement other(QStringLiteral("some words to wrap"));
    other.setProperty(IElement::KeyTextGeometry, written);
    // Reading the string converts points back to exactly 300 pixels.
    QCOMPARE(other.textWidth(), 300.0);
    QCOMPARE(other.fixedHeight(), fixedHeight);
    QCOMPARE(other.property(IElement::KeyTextGeometry).toString(), written);
    // With a fixed height, the bounding rect takes that height at the stored width instead of the
    // text's own height.
    if (fixedHeight > 0)
        QCOMPARE(other.boundingRect(), QRectF(0, 0, 300, fixedHeight));
}

void TextElementTest::matrixProperty()
{
    QGraphicsScene scene;
    auto* element = new ITextElement(QStringLiteral("text"));
    scene.addItem(element);
    // Scale 2 by 3 with translation 10, 20 comes out in the constructor's order m11, m12, m21,
    // m22, dx, dy.
    element->setTransform(QTransform(2, 0, 0, 3, 10, 20));
    QCOMPARE(element->property(IElement::KeyMatrix).toString(), QStringLiteral("matrix(2, 0, 0, 3, 10, 20)"));
    element->setOwnScale(2, 2);
    // The element's own scale is left out.
    QCOMPARE(element->property(IElement::KeyMatrix).toString(), QStringLiteral("matrix(2, 0, 0, 3, 10, 20)"));

    element->setProperty(IElement::KeyMatrix, QStringLiteral("matrix(1.5, 0, 0, 1.5, 4, 5)"));
    QCOMPARE(element->transform(), QTransform(1.5, 0, 0, 1.5, 4, 5));
    // A string with too few numbers resets the transform to identity rather than keeping the
    // previous one.
    element->setProperty(IElement::KeyMatrix, QStringLiteral("matrix(1.5, 0)"));
    QCOMPARE(element->transform(), QTransform());
}

void TextElementTest::fittedWidths()
{
    // A default element has no text, which is what lets the minimum width apply below.
    ITextElement element;
    element.setFontPointSize(24);
    element.setFittedTextWidth(500);
    QCOMPARE(element.textWidth(), 500.0);
    const double lineHeight = QFontMetricsF(element.font()).height();
    // A too-small width is raised to the larger of the line height and 20.
    element.setFittedTextWidth(5);
    // An empty text keeps room to type in.
    QCOMPARE(element.textWidth(), std::max(lineHeight, 20.0));
    // At 8 pt the same floor uses the smaller font's line height, and the width is still at least
    // 20.
    element.setFontPointSize(8);
    element.setFittedTextWidth(1);
    QCOMPARE(element.textWidth(), std::max(QFontMetricsF(element.font()).height(), 20.0));

    // Finishing shrinks the width to the text.
    element.setFontPointSize(24);
    element.setPlainText(QStringLiteral("short"));
    element.setFittedTextWidth(500);
    element.setEditable(true);
    // finishEditing ends editing and narrows the width to the document's ideal width. It does not
    // go below the line height measured at 24 pt.
    element.finishEditing();
    QVERIFY(element.textWidth() < 500);
    QCOMPARE(element.textWidth(), std::max(element.document()->idealWidth(), lineHeight));
    QVERIFY(!element.isEditing());
}

void TextElementTest::focusOut_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("endOnFocusOut");
    QTest::addColumn<bool>("stillEditing");
    QTest::addColumn<int>("endEdits");
    // When a popup takes focus, such as a combo box list, editing stays on. A mouse or other
    // reason ends it with one endEdit, unless endEditOnFocusOut is off.
    QTest::newRow("combo box popup") << Qt::PopupFocusReason << true << true << 0;
    QTest::newRow("click elsewhere") << Qt::MouseFocusReason << true << false << 1;
    QTest::newRow("other reason") << Qt::OtherFocusReason << true << false << 1;
    QTest::newRow("flag off") << Qt::MouseFocusReason << false << true << 0;
}

void TextElementTest::focusOut()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, endOnFocusOut);
    QFETCH(bool, stillEditing);
    QFETCH(int, endEdits);
    EditingScene f;
    QVERIFY(QTest::qWaitForWindowActive(&f.view));
    f.element->setFocus(Qt::OtherFocusReason);
    QVERIFY(f.element->isEditing());
    // The whole text is selected first, so the test can check that ending the edit clears the
    // selection.
    QTextCursor cursor = f.element->textCursor();
    cursor.select(QTextCursor::Document);
    f.element->setTextCursor(cursor);
    f.element->setEndEditOnFocusOut(endOnFocusOut);
    QSignalSpy ended(f.element, &ITextElement::endEdit);

    // Focus moves through the scene with an explicit reason, and that reason decides the outcome.
    f.scene.setFocusItem(f.other, reason);
    QCOMPARE(f.element->isEditing(), stillEditing);
    QCOMPARE(ended.count(), endEdits);
    // Ending the edit also deselects the item.
    if (!stillEditing) {
        QVERIFY(!f.element->textCursor().hasSelection());
        QVERIFY(!f.element->isSelected());
    }
}

void TextElementTest::emptyTextComesBackInItsFont()
{
    EditingScene f;
    QVERIFY(QTest::qWaitForWindowActive(&f.view));
    // The text is emptied before the font is set, so the 36 pt bold font is what an empty element
    // must keep.
    f.element->setPlainText(QString());
    QFont font(QStringLiteral("DejaVu Sans"), 36);
    font.setBold(true);
    f.element->setFont(font);
    f.element->setFocus(Qt::OtherFocusReason);
    // Losing focus with empty text marks the element as left empty and sets KeyTextEditFinished.
    f.other->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.element->isLeftEmpty());
    QCOMPARE(f.element->property(IElement::KeyTextEditFinished).toBool(), true);

    // A different font is set while the element is left empty. Editing again must bring back the
    // 36 pt bold font, both in the element and at the cursor.
    f.element->setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    f.element->setEditable(true);
    f.element->setFocus(Qt::OtherFocusReason);
    QVERIFY(!f.element->isLeftEmpty());
    QVERIFY(f.element->isEditing());
    QCOMPARE(f.element->font().pointSize(), 36);
    QVERIFY(f.element->font().bold());
    // The cursor's character format carries the size too, so new typing comes out at 36 pt.
    QCOMPARE(f.element->textCursor().charFormat().font().pointSize(), 36);
}

void TextElementTest::resizeScalesTheTextWidth()
{
    ITextElement element(QStringLiteral("a few words that wrap"));
    element.setFittedTextWidth(200);
    const double width = element.sceneBoundingRect().width();
    // The height passed to resize does not affect the text width; only the width counts.
    element.resize(width, 999);
    QCOMPARE(element.textWidth(), 200.0);
    // Halving the scene width halves the text width, so 200 becomes 100. A height of 0 is
    // accepted.
    element.resize(width / 2, 0);
    QCOMPARE(element.textWidth(), 100.0);
    // resizableRect reports the scene bounding size after the resize.
    QCOMPARE(element.resizableRect(), element.sceneBoundingRect().size());
}

QTEST_MAIN(TextElementTest)
#include "tst_textelement.moc"
