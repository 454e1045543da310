/*
 * Tests the board's text tool: a click on the picture places a new text at the click, upright on
 * screen and in the ink colour, and opens it for typing with its toolbar. Switching tools ends the
 * editing. Most tests drive the board with the fixture's synthetic mouse events.
 * afterTypingTheMoveToolHasItsCursor instead drives the real X11 pointer and keyboard through
 * xdotool and waits with timeouts. The texts helper lists a slide's text elements, so a test can
 * count what a click made.
 */
#include "TextFixture.h"

#include "board/IBoardState.h"
#include "board/text/ITextMode.h"
#include "board/widgets/ITextElementToolBar.h"

#include "X11Tools.h"

#include <QComboBox>
#include <QtTest>

namespace {

// The text elements on the slide, oldest first.
QList<ITextElement*> texts(ISlide* slide)
{
    // Keeps the slide's order and skips elements of any other type.
    QList<ITextElement*> found;
    for (IElement* element : slide->elements()) {
        if (auto* text = dynamic_cast<ITextElement*>(element))
            found << text;
    }
    return found;
}

// Counts the pointer moves that reach a widget at one of its points.
class MovesAt : public QObject
{
public:
    MovesAt(QWidget* widget, const QPoint& at)
        : at(at)
    {
        // The filter is installed as it is built and counts from then on.
        widget->installEventFilter(this);
    }
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only moves whose widget-local position equals the watched point exactly are counted.
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->pos() == at)
            ++seen;
        // Events are passed on unchanged, so the widget still handles every move.
        return QObject::eventFilter(watched, event);
    }

private:
    QPoint at;
};

void pointerTo(const QPoint& global)
{
    // --sync makes xdotool wait until the pointer has reached the global point before returning.
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y()) });
}

} // namespace

class TextModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void placesUprightAtTheClick_data();
    void placesUprightAtTheClick();
    void inkColourAndOpacity();
    void typesAtOnceWithTheToolbar();
    void toolSwitchFinishesAndHides();
    void afterTypingTheMoveToolHasItsCursor();
    void clickOnATextMakesASecondOne();
};

void TextModeTest::initTestCase()
{
    registerFontSubstitutions();
}

void TextModeTest::placesUprightAtTheClick_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::newRow("zoom 1") << 1.0 << 0;
    QTest::newRow("zoom 2") << 2.0 << 0;
    QTest::newRow("90") << 1.0 << 90;
    QTest::newRow("zoom 2, 90") << 2.0 << 90;
    QTest::newRow("270") << 1.0 << 270;
}

void TextModeTest::placesUprightAtTheClick()
{
    QFETCH(double, zoom);
    QFETCH(int, rotation);
    BoardFixture f;
    f.board->zoomBy(zoom);
    if (rotation)
        f.board->rotateBy(rotation);
    f.board->setModeType(2);
    // The click is off the picture centre, so the result depends on where the click lands.
    const QPoint at = f.pictureCentre() + QPoint(-60, 40);
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);

    const QList<ITextElement*> made = texts(f.slide);
    QCOMPARE(made.size(), 1);
    ITextElement* text = made.first();
    // The text's origin is the scene point under the click.
    QCOMPARE(text->pos(), f.board->mapToScene(at));
    // The text takes the negative of the board rotation, which cancels it on screen.
    QCOMPARE(text->rotation(), double(-rotation));
    QCOMPARE(text->font().family(), QStringLiteral("Arial"));
    QCOMPARE(text->font().pointSize(), 24);
    // The text's own x axis runs to the right on the screen: it reads upright.
    const QPointF origin = f.board->mapFromScene(text->mapToScene(QPointF(0, 0)));
    const QPointF along = f.board->mapFromScene(text->mapToScene(QPointF(100, 0))) - origin;
    // A 100-unit step along the text's x axis shows on screen as at least 99 × zoom pixels to the
    // right, with at most 1 pixel up or down.
    QVERIFY(along.x() > 99 * zoom && std::abs(along.y()) <= 1);
    QVERIFY(QLineF(origin, QPointF(at)).length() <= 1);
}

void TextModeTest::inkColourAndOpacity()
{
    BoardFixture f;
    f.board->boardState()->setInkColor(Qt::red);
    f.board->boardState()->setInkOpacity(128);
    f.board->setModeType(2);
    const QPoint at = f.pictureCentre();
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(texts(f.slide).size(), 1);
    // The ink opacity of 128 becomes the colour's alpha.
    QCOMPARE(texts(f.slide).first()->defaultTextColor(), QColor(255, 0, 0, 128));
}

void TextModeTest::typesAtOnceWithTheToolbar()
{
    BoardFixture f;
    // keyClicks needs the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.board->setModeType(2);
    const QPoint at = f.pictureCentre();
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ITextElement* text = texts(f.slide).first();
    QVERIFY(text->isEditing());
    // A newly placed text starts at width 500.
    QCOMPARE(text->textWidth(), 500.0);
    QCOMPARE(f.board->boardState()->editingTextItem(), static_cast<QGraphicsTextItem*>(text));
    // The cast relies on the slide's element frame being the common text frame.
    auto* frame = static_cast<ICommonTextElementFrame*>(f.slide->sceneElementFrame());
    QCOMPARE(frame->item(), static_cast<QGraphicsItem*>(text));
    QVERIFY(frame->isFrameVisible());
    QVERIFY(frame->isEditingText());
    QVERIFY(frame->toolBar()->isVisible());
    QVERIFY(!frame->menuWidget()->isVisible());

    f.board->setFocus();
    // Keys go to the viewport, and QTRY waits until they arrive in the text.
    QTest::keyClicks(f.board->viewport(), QStringLiteral("Hello"));
    QTRY_COMPARE(text->toPlainText(), QStringLiteral("Hello"));
    // The toolbar formats the text being typed.
    frame->toolBar()->sizeComboBox()->setCurrentText(QStringLiteral("48"));
    // Setting the size combo box changes the text's font size at once.
    QCOMPARE(text->font().pointSize(), 48);
    QTest::keyClicks(f.board->viewport(), QStringLiteral(" world"));
    QTRY_COMPARE(text->toPlainText(), QStringLiteral("Hello world"));
    // The toolbar hangs under the frame and follows it as the text grows.
    const QPoint barTop = f.board->mapTo(&f.window, frame->toolBar()->pos());
    // The frame's bottom-left handle rectangle is mapped from frame to scene to viewport to
    // window. The toolbar's position is mapped from the board to the window, so both are compared
    // in window coordinates, 10 pixels apart.
    const QPoint frameBottom = f.board->viewport()->mapTo(
        &f.window, f.board->mapFromScene(frame->mapToScene(frame->bottomLeftHandleRect().bottomLeft())));
    QCOMPARE(barTop, frameBottom + QPoint(0, 10));
}

void TextModeTest::toolSwitchFinishesAndHides()
{
    BoardFixture f;
    f.board->setModeType(2);
    const QPoint at = f.pictureCentre();
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ITextElement* text = texts(f.slide).first();
    auto* frame = static_cast<ICommonTextElementFrame*>(f.slide->sceneElementFrame());
    // Changing the mode type ends the editing and hides both the frame and its toolbar.
    f.board->setModeType(1);
    QVERIFY(!text->isEditing());
    QVERIFY(!frame->isFrameVisible());
    QVERIFY(!frame->toolBar()->isVisible());
    // Left empty, it stays until the frame takes another item.
    QVERIFY(text->isLeftEmpty());
    QCOMPARE(texts(f.slide).size(), 1);
}

void TextModeTest::afterTypingTheMoveToolHasItsCursor()
{
    BoardFixture f;
    // Real pointer and key events from xdotool go to the active window, so the test waits for it.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget* viewport = f.board->viewport();

    // A click of the real pointer places the text, which is typed with the pointer still on it.
    f.board->setModeType(2);
    const QPoint at = f.pictureCentre() - QPoint(200, 100);
    // x11::click works in global coordinates, so the view point is mapped to the screen first.
    x11::click(viewport->mapToGlobal(at));
    QTRY_COMPARE_WITH_TIMEOUT(texts(f.slide).size(), 1, x11::waitMs);
    ITextElement* text = texts(f.slide).first();
    QTRY_VERIFY_WITH_TIMEOUT(text->hasFocus(), x11::waitMs);
    // xdotool types into whatever has keyboard focus, which is why focus on the text is awaited
    // first.
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("abc") });
    QTRY_COMPARE_WITH_TIMEOUT(text->toPlainText(), QStringLiteral("abc"), x11::waitMs);

    // Move, as its button chooses it; then the pointer goes over the picture, clear of the text.
    f.board->setModeType(1);
    QVERIFY(!text->isEditing());
    // The point is 300 right of and 250 below the click, and the next line checks that it is off
    // the text.
    const QPoint away = at + QPoint(300, 250);
    QVERIFY(!text->sceneBoundingRect().contains(f.board->mapToScene(away)));
    // The filter is set up before the pointer moves, so that move is counted.
    const MovesAt moves(viewport, away);
    pointerTo(viewport->mapToGlobal(away));
    // The cursor is checked only after the move at that point has reached the viewport.
    QTRY_VERIFY_WITH_TIMEOUT(moves.seen > 0, x11::waitMs);
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
}

void TextModeTest::clickOnATextMakesASecondOne()
{
    // An existing text, clicked at its centre while the text tool is active.
    TextFixture f(QStringLiteral("existing"));
    f.board->setModeType(2);
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The click adds a second text instead of editing the first. The first keeps its content and
    // is not editing, and the new text is last in the slide's order.
    QCOMPARE(texts(f.slide).size(), 2);
    QCOMPARE(f.element->toPlainText(), QStringLiteral("existing"));
    QVERIFY(!f.element->isEditing());
    QVERIFY(texts(f.slide).last()->isEditing());
}

QTEST_MAIN(TextModeTest)
#include "tst_textmode.moc"
