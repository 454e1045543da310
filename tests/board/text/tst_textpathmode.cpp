// The path text tool: typed text becomes glyph outlines on the slide, clipped to the picture.
#include "../BoardFixture.h"

#include "app/FontSubstitutions.h"
#include "board/IBoardState.h"
#include "board/IModeManager.h"
#include "board/IModeSet.h"
#include "board/ISceneElementFrame.h"
#include "board/paths/ITextPathElement.h"
#include "board/paths/ITextPathMode.h"
#include "board/text/ITextElement.h"

#include <QFontMetrics>
#include <QPointer>
#include <QtTest>

namespace {

// A board in the text tool with the path text tool put in its place, as the board does.
struct TextPathFixture : BoardFixture
{
    // Ink colour and opacity are set before the tool is chosen, so the texts made later carry
    // them.
    TextPathFixture()
    {
        board->boardState()->setInkColor(QColor(200, 0, 0));
        board->boardState()->setInkOpacity(128);
        board->setModeType(2);
        // The cast takes the path text mode from the mode manager's set. processEvents then lets
        // the switch finish before any test clicks.
        mode = static_cast<ITextPathMode*>(board->modeManager()->modes().textPath);
        board->modeManager()->setMode(mode);
        QCoreApplication::processEvents();
    }

    // Exposes the fixture's scene-to-view conversion under a shorter name.
    QPoint viewPoint(const QPointF& scenePoint) const { return viewPointOf(scenePoint); }

    // A press and release at one view point, the click the mode reacts to.
    void click(const QPoint& at) const
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // Opens the editor with a click, puts it at a scene point and types there.
    void type(const QString& text, const QPointF& editorAt)
    {
        // The click only opens the editor. The editor is then moved to the requested scene point
        // and filled directly, without key events.
        click(pictureCentre());
        QVERIFY(mode->editor());
        mode->editor()->setPos(editorAt);
        mode->editor()->setPlainText(text);
    }

    // With no slide given, the search covers the fixture's own slide; passing a slide lets a test
    // look on another one.
    QList<ITextPathElement*> textPaths(ISlide* on = nullptr) const
    {
        QList<ITextPathElement*> found;
        for (IElement* element : (on ? on : slide)->elements()) {
            if (auto* text = dynamic_cast<ITextPathElement*>(element))
                found << text;
        }
        return found;
    }

    // A point 100 units in from the picture's top-left corner on both axes.
    QPointF insidePicture() const { return board->backgroundRect().topLeft() + QPointF(100, 100); }

    ITextPathMode* mode = nullptr;
};

} // namespace

class TextPathModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void nothingTypedMakesNothing();
    void typedLinesBecomeGlyphOutlines();
    void glyphsAreCutAtThePictureEdge_data();
    void glyphsAreCutAtThePictureEdge();
    void leavingTheToolCommits_data();
    void leavingTheToolCommits();
    void textIsCommittedOnce();
    void lostEditorIsReplacedOnTheCurrentSlide_data();
    void lostEditorIsReplacedOnTheCurrentSlide();
};

void TextPathModeTest::initTestCase()
{
    registerFontSubstitutions();
}

void TextPathModeTest::nothingTypedMakesNothing()
{
    TextPathFixture f;
    // The first click opens an empty editor and puts the frame into text editing.
    f.click(f.pictureCentre());
    ITextElement* editor = f.mode->editor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(f.board->sceneElementFrame()->isTextEditing(), true);

    // A second click with nothing typed commits nothing.
    f.click(f.pictureCentre() + QPoint(50, 50));
    QVERIFY(f.textPaths().isEmpty());
    // The same editor, opened empty at the new point.
    QCOMPARE(f.mode->editor(), editor);
    QCOMPARE(editor->pos(), f.board->mapToScene(f.pictureCentre() + QPoint(50, 50)));
}

void TextPathModeTest::typedLinesBecomeGlyphOutlines()
{
    TextPathFixture f;
    const QPointF at = f.insidePicture();
    // Three lines, the middle one empty.
    f.type(QStringLiteral("ab\n\ncd"), at);
    // Clicking again commits the typed text.
    f.click(f.pictureCentre());

    const QList<ITextPathElement*> paths = f.textPaths();
    QCOMPARE(paths.size(), 1);
    ITextPathElement* text = paths.first();
    QCOMPARE(text->text(), QStringLiteral("ab\n\ncd"));
    // The editor's font: 24 pt Arial.
    QCOMPARE(text->font().family(), QStringLiteral("Arial"));
    QCOMPARE(text->font().pointSize(), 24);
    // The first baseline sits 2 right of and 39 below the editor's top-left.
    QCOMPARE(text->textPos(), at + QPointF(2, 39));
    QCOMPARE(text->color(), QColor(200, 0, 0));
    QCOMPARE(text->alpha(), 128);
    QVERIFY(text->isVisible());

    // The glyphs of the first and third lines, one line height plus one pixel apart.
    const QFont font = text->font();
    // Lines are one font height plus one pixel apart, so the third line's baseline lies 2 × step
    // below the first.
    const double step = QFontMetrics(font).height() + 1;
    QPainterPath expected;
    expected.addText(at + QPointF(2, 39), font, QStringLiteral("ab"));
    // The empty second line adds no glyphs but still takes its line of space.
    expected.addText(at + QPointF(2, 39 + 2 * step), font, QStringLiteral("cd"));
    // The path holds exactly the glyphs of the two non-empty lines.
    QCOMPARE(text->path(), expected);
    // Text wholly inside the picture loses nothing to clipping.
    QVERIFY(text->erasedRegion().isEmpty());
}

void TextPathModeTest::glyphsAreCutAtThePictureEdge_data()
{
    // Offsets of the editor from the picture's top-right corner. At 300 to the left the four W
    // glyphs fit inside, at 30 to the left they run across the edge, and at 50 to the right they
    // lie outside entirely.
    QTest::addColumn<QPointF>("fromPictureTopRight");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("shown");
    QTest::newRow("inside") << QPointF(-300, 100) << false << true;
    QTest::newRow("across the right edge") << QPointF(-30, 100) << true << true;
    QTest::newRow("wholly outside") << QPointF(50, 100) << true << false;
}

void TextPathModeTest::glyphsAreCutAtThePictureEdge()
{
    QFETCH(QPointF, fromPictureTopRight);
    QFETCH(bool, cut);
    QFETCH(bool, shown);
    TextPathFixture f;
    const QRectF picture = f.board->backgroundRect();
    f.type(QStringLiteral("WWWW"), picture.topRight() + fromPictureTopRight);
    f.click(f.pictureCentre());

    QCOMPARE(f.textPaths().size(), 1);
    ITextPathElement* text = f.textPaths().first();
    // The part outside the picture goes into the erased region.
    QCOMPARE(!text->erasedRegion().isEmpty(), cut);
    // What remains shown is the glyph region minus the erased region.
    const QRegion visible = text->region() - text->erasedRegion();
    QCOMPARE(!visible.isEmpty(), shown);
    // Any visible part lies inside the picture, give or take half a pixel for rounding.
    QVERIFY(picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(visible.boundingRect())) || visible.isEmpty());
}

void TextPathModeTest::leavingTheToolCommits_data()
{
    QTest::addColumn<bool>("switchTool");
    QTest::newRow("another tool") << true;
    QTest::newRow("press beside the picture") << false;
}

void TextPathModeTest::leavingTheToolCommits()
{
    QFETCH(bool, switchTool);
    TextPathFixture f;
    // Text that is typed but not yet committed by a second click.
    f.type(QStringLiteral("note"), f.insidePicture());
    // The QPointer tells whether the editor was deleted when the tool was left.
    QPointer<ITextElement> editor = f.mode->editor();

    if (switchTool) {
        f.board->setModeType(5);
    } else {
        // A press 8 pixels left of the picture's left edge and 100 down, beside the picture.
        const QPoint beside = f.viewPointOf(f.board->backgroundRect().topLeft()) + QPoint(-8, 100);
        f.mouse(QEvent::MouseButtonPress, beside);
        f.mouse(QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
    }

    // Either way, the typed text becomes one path element.
    QCOMPARE(f.textPaths().size(), 1);
    QCOMPARE(f.textPaths().first()->text(), QStringLiteral("note"));
    QVERIFY(!f.board->sceneElementFrame()->isTextEditing());
    QVERIFY(!f.board->sceneElementFrame()->isFrameVisible());
    // The editor ends up either deleted or hidden.
    QVERIFY(!editor || !editor->isVisible());
}

void TextPathModeTest::textIsCommittedOnce()
{
    TextPathFixture f;
    f.type(QStringLiteral("once"), f.insidePicture());
    f.mode->finishInput();
    // A second finishInput finds nothing left to commit.
    f.mode->finishInput();
    QCOMPARE(f.textPaths().size(), 1);

    // Back in the tool, the next press must not add the same text again.
    f.board->setModeType(5);
    f.board->setModeType(2);
    // The mode type alone brings back the text tool, so the path text mode is installed again as
    // in the fixture.
    f.board->modeManager()->setMode(f.mode);
    f.click(f.pictureCentre());
    // The click opens the editor without committing "once" a second time.
    QCOMPARE(f.textPaths().size(), 1);
}

void TextPathModeTest::lostEditorIsReplacedOnTheCurrentSlide_data()
{
    QTest::addColumn<QString>("loss");
    // Three ways to lose the editor: it is removed from the slide and deleted, it is removed but
    // kept alive, or it is left behind on a slide that is no longer shown.
    QTest::newRow("cleared and freed") << "freed";
    QTest::newRow("cleared, kept for undo") << "kept";
    QTest::newRow("another slide shown") << "slide";
}

void TextPathModeTest::lostEditorIsReplacedOnTheCurrentSlide()
{
    QFETCH(QString, loss);
    TextPathFixture f;
    // The editor is opened empty, so its loss commits nothing.
    f.type(QString(), f.insidePicture());
    QPointer<ITextElement> first = f.mode->editor();

    ISlide* current = f.slide;
    // Holds the items the slide gives up while they stay alive; they are freed at the end.
    QSet<QGraphicsItem*> kept;
    if (loss == QLatin1String("slide")) {
        // A new slide is appended and shown, which leaves the editor on the old one.
        current = new ISlide(nullptr);
        f.board->appendSlide(current, true);
        QCOMPARE(f.board->currentSlide(), current);
    } else {
        // removePathAndTextElements returns the removed items, the editor among them.
        kept = f.slide->removePathAndTextElements();
        QVERIFY(kept.contains(first.data()));
        if (loss == QLatin1String("freed")) {
            // Deleting the items deletes the editor, so the QPointer goes null.
            qDeleteAll(kept);
            kept.clear();
            QVERIFY(first.isNull());
        }
    }

    // The next click must see that the editor is gone or on another slide and make a new one in
    // the current slide's scene.
    f.click(f.pictureCentre());
    ITextElement* editor = f.mode->editor();
    QVERIFY(editor);
    QVERIFY(editor != first.data());
    QCOMPARE(editor->scene(), static_cast<QGraphicsScene*>(current));
    QVERIFY(editor->isVisible());
    QVERIFY(f.board->sceneElementFrame()->isTextEditing());

    // What is typed now lands on the slide shown.
    editor->setPlainText(QStringLiteral("seen"));
    f.click(f.pictureCentre());
    // Committing puts one path element on the current slide. When that is a new slide, the
    // fixture's slide gets none.
    QCOMPARE(f.textPaths(current).size(), 1);
    if (current != f.slide)
        QVERIFY(f.textPaths(f.slide).isEmpty());
    // Frees the items kept alive in the "kept" row; in the other rows the set is empty.
    qDeleteAll(kept);
}

QTEST_MAIN(TextPathModeTest)
#include "tst_textpathmode.moc"
