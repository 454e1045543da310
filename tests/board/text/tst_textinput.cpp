/*
 * Checks how a text being edited on the board works with input methods: preedit text, committed
 * text, the cursor rectangle the board reports, and whether the chosen font has real glyphs for
 * Chinese. The two helpers build QInputMethodEvents and send them to the board widget, which
 * passes them on to the focused text. startEditing must run first to give the text that focus.
 * Tests then read the text's plain content, its block layout's preedit area and the frame's size.
 */
#include "TextFixture.h"

#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QRawFont>
#include <QTextBlock>
#include <QtTest>

namespace {

// Two Chinese characters, used both as preedit and as commit text.
const QString chinese = QStringLiteral("中文");

void sendPreedit(QWidget* view, const QString& text)
{
    QList<QInputMethodEvent::Attribute> attributes;
    // The Cursor attribute puts a visible caret, of length 1, at index text.size(), after the last
    // preedit character.
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1, QVariant());
    // An event built from text and attributes is a preedit: it shows the text without changing the
    // document.
    QInputMethodEvent event(text, attributes);
    QApplication::sendEvent(view, &event);
}

void sendCommit(QWidget* view, const QString& text)
{
    // An event with only a commit string and an empty preedit inserts the text and ends the
    // composition.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(view, &event);
}

} // namespace

class TextInputTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void editingTextAcceptsInputMethods();
    void preeditChangesNoTextAndGrowsTheFrame();
    void commitEntersTheText();
    void finishingWhileComposingKeepsIt();
    void cursorRectangleFollowsTheCaret_data();
    void cursorRectangleFollowsTheCaret();
    void chineseRendersWithRealGlyphs();

private:
    // A narrow text being edited, with the board's keyboard focus.
    void startEditing(TextFixture& f, double width = 90);
};

void TextInputTest::initTestCase()
{
    // Font substitutions are registered once for the whole test case, before any text is built.
    registerFontSubstitutions();
}

void TextInputTest::startEditing(TextFixture& f, double width)
{
    // The focus checks below need the window to be the active one.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // A fitted width of 90 keeps the text narrow enough that a few wide characters wrap.
    f.element->setFittedTextWidth(width);
    f.select();
    f.board->setFocus();
    // Board focus comes first, so entering the editor can hand focus to the text item.
    f.frame->enterTextEditor();
    QVERIFY(f.element->hasFocus());
}

void TextInputTest::editingTextAcceptsInputMethods()
{
    TextFixture f(QStringLiteral("ab"));
    // The text accepts input methods only while it is being edited, and it loses the flag when
    // editing ends.
    QVERIFY(!(f.element->flags() & QGraphicsItem::ItemAcceptsInputMethod));
    startEditing(f);
    QVERIFY(f.element->flags() & QGraphicsItem::ItemAcceptsInputMethod);
    // The board widget has input methods enabled as well.
    QVERIFY(f.board->testAttribute(Qt::WA_InputMethodEnabled));
    f.frame->leaveTextEditor();
    QVERIFY(!(f.element->flags() & QGraphicsItem::ItemAcceptsInputMethod));
}

void TextInputTest::preeditChangesNoTextAndGrowsTheFrame()
{
    TextFixture f(QStringLiteral("ab"));
    startEditing(f);
    const QSizeF before = f.frame->size();
    // Eight wide characters of preedit at width 90 take more than one line.
    sendPreedit(f.board, chinese + chinese + chinese + chinese);
    QCOMPARE(f.element->toPlainText(), QStringLiteral("ab"));
    // Lines wrap between the characters and the frame takes them in.
    QVERIFY(f.element->document()->firstBlock().layout()->lineCount() > 1);
    QVERIFY(f.frame->size().height() > before.height());
    // The frame still stands 10 units clear of the text above and below.
    QCOMPARE(f.frame->size().height(), f.element->sceneBoundingRect().height() + 20);
}

void TextInputTest::commitEntersTheText()
{
    TextFixture f(QStringLiteral("ab"));
    startEditing(f);
    sendPreedit(f.board, QStringLiteral("zhongwen"));
    // The commit takes the place of the "zhongwen" composition and lands after "ab".
    sendCommit(f.board, chinese);
    QCOMPARE(f.element->toPlainText(), QStringLiteral("ab") + chinese);
    QVERIFY(f.element->document()->firstBlock().layout()->preeditAreaText().isEmpty());
}

void TextInputTest::finishingWhileComposingKeepsIt()
{
    TextFixture f(QStringLiteral("ab"));
    startEditing(f);
    sendPreedit(f.board, chinese);
    // Leaving the editor while composing commits the preedit into the text rather than dropping
    // it.
    f.frame->leaveTextEditor();
    QVERIFY(!f.element->isEditing());
    QCOMPARE(f.element->toPlainText(), QStringLiteral("ab") + chinese);
    QVERIFY(f.element->document()->firstBlock().layout()->preeditAreaText().isEmpty());
}

void TextInputTest::cursorRectangleFollowsTheCaret_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::newRow("zoom 1") << 1.0 << 0;
    QTest::newRow("zoom 2") << 2.0 << 0;
    QTest::newRow("zoom 2, 90") << 2.0 << 90;
}

void TextInputTest::cursorRectangleFollowsTheCaret()
{
    QFETCH(double, zoom);
    QFETCH(int, rotation);
    TextFixture f(QStringLiteral("ab"));
    f.board->zoomBy(zoom);
    if (rotation)
        f.board->rotateBy(rotation);
    startEditing(f, 400);
    sendPreedit(f.board, chinese);

    // The caret sits after the composition, at the end of the first line.
    const QTextLine line = f.element->document()->firstBlock().layout()->lineAt(0);
    const double margin = f.element->document()->documentMargin();
    // Cursor position 4 lies after "ab" and the two preedit characters. The document margin
    // offsets the layout inside the item.
    const QPointF caretTop = f.element->mapToScene(QPointF(margin + line.cursorToX(4), margin));
    const QPointF caretBottom = f.element->mapToScene(QPointF(margin + line.cursorToX(4), margin + line.height()));
    // Scene points are mapped to the viewport and then to the board widget, whose coordinates
    // inputMethodQuery answers in.
    const QPoint top = f.board->viewport()->mapTo(f.board, f.board->mapFromScene(caretTop));
    const QPoint bottom = f.board->viewport()->mapTo(f.board, f.board->mapFromScene(caretBottom));
    // normalized() orders the corners, since rotation can put the caret's bottom above or beside
    // its top.
    const QRect expected = QRect(top, bottom).normalized();

    const QRect asked = f.board->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Rounding in the mappings allows up to 4 pixels between the two centres.
    QVERIFY2(std::abs(asked.center().x() - expected.center().x()) <= 4
            && std::abs(asked.center().y() - expected.center().y()) <= 4,
        qPrintable(QStringLiteral("asked (%1, %2), caret (%3, %4)")
                       .arg(asked.center().x())
                       .arg(asked.center().y())
                       .arg(expected.center().x())
                       .arg(expected.center().y())));
    // As long as the line on screen, in the direction the board turns it.
    const int along = rotation % 180 ? asked.width() : asked.height();
    // The rectangle's extent along the line is the line height times the zoom, within 3 pixels.
    QVERIFY(std::abs(along - line.height() * zoom) <= 3);
}

void TextInputTest::chineseRendersWithRealGlyphs()
{
    TextFixture f(chinese);
    QCOMPARE(f.element->font().family(), QStringLiteral("Arial"));
    // A one-line layout of the string in the text's font yields the glyph runs that font matching
    // picked.
    QTextLayout layout(chinese, f.element->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        // Each run's raw font must have the first character, and no glyph index may be 0, the
        // index fonts keep for a missing glyph.
        QVERIFY2(run.rawFont().supportsCharacter(chinese.at(0)), qPrintable(run.rawFont().familyName()));
        QVERIFY(!run.glyphIndexes().contains(0));
    }
}

QTEST_MAIN(TextInputTest)
#include "tst_textinput.moc"
