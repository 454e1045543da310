/*
 * Drives the board service against a real main window, board and slide built once in initTestCase,
 * checking which tool the board ends in, whether selection frames hide, and what each clearing
 * call leaves on a page or frees. Presses reach the service as global mouse positions sent through
 * pressAt. Each press is judged against the rectangle that IBoardService::boardArea computes from
 * the screen size, the scale and the window's origin. init puts the tool back to mode 1, hides the
 * frames and returns the window to the origin before every test, so a test that moves the window
 * or switches tools cannot affect the next. Data-driven rows carry service calls as ServiceCall
 * functions.
 */
#include "TestElements.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IElementFrame.h"
#include "board/IModeManager.h"
#include "board/IPixmapItem.h"
#include "board/ISceneElementFrame.h"
#include "board/ISlide.h"
#include "board/text/ICommonTextElementFrame.h"
#include "board/text/ITextElement.h"
#include "board/widgets/IBaseWidget.h"
#include "ui/IBoardToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <malloc.h>

using ServiceCall = std::function<void(IBoardService*)>;
// Registers the function type so QTest data rows can hold a service call and QFETCH can take it
// back out.
Q_DECLARE_METATYPE(ServiceCall)

namespace {

// The application object, answering with a main window the test builds.
class ServiceTestApplication : public IApplication
{
public:
    using IApplication::IApplication;
    // The service reaches the window through this override; it stays null until initTestCase
    // builds the frame and again after cleanupTestCase deletes it.
    MainFrame* mainFrame() override { return frame; }
    MainFrame* frame = nullptr;
};

// The cast holds because main constructs the application as a ServiceTestApplication.
ServiceTestApplication* testApp()
{
    return static_cast<ServiceTestApplication*>(qApp);
}

// Names (user data) of the tracked elements destroyed so far.
QStringList destroyedElements;

// Adds a destructor that logs the element's user data into destroyedElements, so a test can tell
// which elements a call destroyed rather than only took off the page.
template<typename Element> class Tracked : public Element
{
public:
    ~Tracked() override { destroyedElements << this->IElement::userData().toString(); }
};

// Collects the ids of the checked tool buttons under the toolbar, in findChildren order, to see
// which button a mode change left checked.
QList<int> checkedButtons(IBoardToolBar* toolBar)
{
    QList<int> ids;
    for (IIToolButton* button : toolBar->findChildren<IIToolButton*>()) {
        if (button->isButtonChecked())
            ids << button->buttonId().toInt();
    }
    return ids;
}

} // namespace

class BoardServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void boardArea_data();
    void boardArea();
    void pressOutsideInSelectModeHidesTheFrames();
    void pressOutsideInTextModeLeavesTextMode();
    void pressOutsideInPencilModeChangesNothing();
    void pressOnATextPopupInTheMarginKeepsTheTool_data();
    void pressOnATextPopupInTheMarginKeepsTheTool();
    void toolSwitches_data();
    void toolSwitches();
    void pencilModeTruncatesThicknessAndOpacity();
    void inkAndEraserSettings();
    void clearing_data();
    void clearing();
    void drawAndClearCyclesKeepMemoryFlat();

private:
    // A press anywhere in the program, as the application's event hook sees it.
    void pressAt(const QPoint& globalPos);
    QRect currentBoardArea() const;
    bool frameShown() const;
    void operationsWithoutABoardDoNothing();
    void showSelection();

    // Taken from the main frame in initTestCase and shared by every test.
    IBoard* board = nullptr;
    // The slide every test returns to; cleanupTestCase deletes it after the frame.
    ISlide* slide = nullptr;
    IBoardService* service = nullptr;
    // Created on the first call to showSelection and reused after that, so every test selects the
    // same path element.
    TestPathElement* selected = nullptr;
    // Never shown; it only gives the synthetic presses a receiver.
    QWidget pressTarget;
};

// The main window is never shown here: the frame counts as shown when it is not hidden.
bool BoardServiceTest::frameShown() const
{
    return !board->elementFrame()->isHidden();
}

// Runs before setApplication, so the service has no board yet; every call below must return
// without giving it one, which the final check confirms.
void BoardServiceTest::operationsWithoutABoardDoNothing()
{
    IBoardService* fresh = IBoardService::instance();
    QCOMPARE(fresh->board(), static_cast<IBoard*>(nullptr));
    fresh->init();
    fresh->clearAll();
    fresh->clearInk();
    fresh->clearPathAndText();
    fresh->setInk(Qt::green, 3, 100);
    fresh->setEraserSize(20);
    fresh->selectMode(0);
    fresh->textMode(0);
    fresh->eraseMode(50, 0);
    fresh->pencilMode(Qt::blue, 3, 200, 0);
    fresh->onGlobalMousePress(QPoint(0, 0));
    QCOMPARE(fresh->board(), static_cast<IBoard*>(nullptr));
}

void BoardServiceTest::initTestCase()
{
    // Must come before setApplication, because once that call succeeds the service has a board.
    operationsWithoutABoardDoNothing();
    // Fixes the scale at 1 so the area matches the unscaled margins, for example a top of 67 for a
    // window at y 27.
    uiScale = 1.0;
    auto* frame = new MainFrame(testApp(), nullptr);
    testApp()->frame = frame;
    // A toolbar is made only if the frame did not create one, because the text-mode test checks
    // its buttons.
    if (!frame->boardToolBar)
        frame->boardToolBar = new IBoardToolBar(testApp(), frame);
    board = frame->board;
    slide = new ISlide(nullptr);
    board->appendSlide(slide, true);
    board->setBackgroundItem(new IPixmapItem(QSize(400, 300)));

    service = IBoardService::instance();
    // setApplication must succeed and pick up the frame's board; init is called only once that
    // link exists.
    QVERIFY(service->setApplication(testApp()));
    QCOMPARE(service->board(), board);
    service->init();
}

void BoardServiceTest::cleanupTestCase()
{
    // Clears the pointer after deleting the frame, so mainFrame no longer hands out the deleted
    // window.
    delete testApp()->frame;
    testApp()->frame = nullptr;
    delete slide;
}

void BoardServiceTest::init()
{
    // Mode 1 is the mode selectMode gives (see the back to select row).
    board->setModeType(1);
    board->hideFrames();
    testApp()->frame->move(0, 0);
}

void BoardServiceTest::pressAt(const QPoint& globalPos)
{
    // Only the global position varies; the local position is fixed at 0,0, and the pressed and
    // held button is the left one.
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(0, 0), QPointF(globalPos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the service has reacted before the next check runs.
    QApplication::sendEvent(&pressTarget, &press);
}

QRect BoardServiceTest::currentBoardArea() const
{
    // The area follows the window: with the window at 0,27 and scale 1, its top is 40 + 27 = 67.
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    return IBoardService::boardArea(available, uiScale, testApp()->frame->mapToGlobal(QPoint(0, 0)));
}

void BoardServiceTest::showSelection()
{
    // Selecting the element must show the frame, and the check asserts that.
    if (!selected) {
        selected = new TestPathElement;
        slide->addElement(selected, false);
    }
    board->selectItem(selected, true);
    QVERIFY(frameShown());
}

void BoardServiceTest::boardArea_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("inside");

    // With a 1920 by 1040 screen at scale 1, the rows pin the area to x 200 through 1859 and y 40
    // through 939, which gives margins of 200 left, 60 right, 40 top and 100 bottom.
    const QSize screen(1920, 1040);
    const QPoint none(0, 0);
    QTest::newRow("left of the area") << screen << 1.0 << none << QPoint(199, 500) << false;
    QTest::newRow("right of the area") << screen << 1.0 << none << QPoint(1860, 500) << false;
    QTest::newRow("left edge") << screen << 1.0 << none << QPoint(200, 500) << true;
    // QRect::contains includes the bottom-right pixel, so 1859,939 is inside while x 1860 or y 940
    // is not.
    QTest::newRow("bottom-right corner") << screen << 1.0 << none << QPoint(1859, 939) << true;
    QTest::newRow("title bar") << screen << 1.0 << none << QPoint(1000, 39) << false;
    QTest::newRow("camera toolbar") << screen << 1.0 << none << QPoint(1000, 940) << false;
    // A window below a 27-pixel desktop panel, or on a second monitor.
    QTest::newRow("below a top panel: top strip") << screen << 1.0 << QPoint(0, 27) << QPoint(1000, 60) << false;
    // The whole area moves down with the origin: 939 + 27 = 966 is the last row inside, and y 60
    // lies above the top of 67.
    QTest::newRow("below a top panel: lowest row") << screen << 1.0 << QPoint(0, 27) << QPoint(1000, 966) << true;
    // The origin shifts the area by a full screen width, so 1920 + 200 = 2120 is the new left edge
    // and x 1000 lies outside it.
    QTest::newRow("second monitor") << screen << 1.0 << QPoint(1920, 0) << QPoint(2120, 500) << true;
    QTest::newRow("second monitor, first one's area") << screen << 1.0 << QPoint(1920, 0) << QPoint(1000, 500) << false;
    // At scale 1.5 each margin grows by half, to 300 left, 90 right and 150 bottom, so 2880 − 90 −
    // 1 = 2789 and 1560 − 150 − 1 = 1409 are the last pixels inside.
    QTest::newRow("scaled margins") << QSize(2880, 1560) << 1.5 << none << QPoint(299, 500) << false;
    QTest::newRow("scaled margins, inside") << QSize(2880, 1560) << 1.5 << none << QPoint(2789, 1409) << true;
}

void BoardServiceTest::boardArea()
{
    QFETCH(QSize, available);
    QFETCH(double, scale);
    QFETCH(QPoint, origin);
    QFETCH(QPoint, press);
    QFETCH(bool, inside);

    // boardArea is static, so each row checks the rectangle alone, with no window or board
    // involved.
    QCOMPARE(IBoardService::boardArea(available, scale, origin).contains(press), inside);
}

void BoardServiceTest::pressOutsideInSelectModeHidesTheFrames()
{
    // The window sits lower than the screen's top, as under a desktop panel.
    testApp()->frame->move(0, 27);
    const QRect area = currentBoardArea();
    QCOMPARE(area.top(), 67);
    showSelection();

    // Both corners belong to the area, so neither press may hide the frame.
    pressAt(area.bottomRight());
    pressAt(area.topLeft());
    QVERIFY(frameShown());

    // y 50 lies above the top of 67, in the strip the window offset adds, so this press is
    // outside: it hides the frame and leaves mode 1 in place.
    pressAt(QPoint(area.center().x(), 50));
    QVERIFY(!frameShown());
    QCOMPARE(board->modeType(), 1);
}

void BoardServiceTest::pressOutsideInTextModeLeavesTextMode()
{
    const QRect area = currentBoardArea();
    IBoardToolBar* toolBar = testApp()->frame->boardToolBar;
    // Button 5 is checked so the test can see the toolbar move the check to button 0 when text
    // mode ends.
    toolBar->setButtonChecked(QVariant(5), true);
    service->textMode(0);
    QCOMPARE(board->modeType(), 2);

    pressAt(area.center());
    QCOMPARE(board->modeType(), 2);

    // ignoreMessage also fails the test if the service does not log the end of text editing on
    // this press.
    QTest::ignoreMessage(QtDebugMsg, "text edit end!");
    // One pixel left of the area is outside.
    pressAt(area.topLeft() - QPoint(1, 0));
    QCOMPARE(board->modeType(), 1);
    QCOMPARE(checkedButtons(toolBar), QList<int> { 0 });

    // Now in select mode, the next press outside only hides the frames.
    showSelection();
    pressAt(area.topLeft() - QPoint(1, 0));
    QCOMPARE(board->modeType(), 1);
    QVERIFY(!frameShown());
}

void BoardServiceTest::pressOutsideInPencilModeChangesNothing()
{
    // Leaving the select tool hides the frames, so the selection is made in pencil mode.
    service->pencilMode(Qt::red, 5, 255, 0);
    showSelection();
    // One pixel up and left of the area's corner is outside; in pencil mode this press neither
    // changes the tool nor hides the frame.
    pressAt(currentBoardArea().topLeft() - QPoint(1, 1));
    QCOMPARE(board->modeType(), 5);
    QVERIFY(frameShown());
}

void BoardServiceTest::pressOnATextPopupInTheMarginKeepsTheTool_data()
{
    QTest::addColumn<bool>("textTool");
    QTest::newRow("text tool") << true;
    QTest::newRow("select tool") << false;
}

void BoardServiceTest::pressOnATextPopupInTheMarginKeepsTheTool()
{
    QFETCH(bool, textTool);
    // The test owns the element: it is taken off the slide and deleted at the end.
    auto* text = new ITextElement(QStringLiteral("margin"));
    slide->addElement(text, false);
    auto* frame = static_cast<ICommonTextElementFrame*>(slide->sceneElementFrame());
    if (textTool)
        service->textMode(0);
    else
        service->selectMode(0);
    const int tool = board->modeType();
    // Selecting the text through the frame shows its pop-up; QTRY_VERIFY keeps processing events
    // until it is visible or the timeout passes.
    frame->setSelectedItems(QList<QGraphicsItem*> { text }, true);
    IBaseWidget* popup = frame->menuWidget();
    QTRY_VERIFY(popup->isVisible());
    // The pop-up hangs in the margin under the picture, as it does under a text near its foot.
    const QRect area = currentBoardArea();
    // Twenty pixels right of the area's left edge and two below its bottom row, so the pop-up's
    // centre lies outside the area, as the next checks assert.
    popup->move(area.left() + 20, area.bottom() + 2);
    QTRY_COMPARE(popup->pos(), QPoint(area.left() + 20, area.bottom() + 2));
    const QPoint onPopup = popup->mapToGlobal(popup->rect().center());
    QVERIFY(!area.contains(onPopup));

    // A press on the pop-up counts as inside: the tool, the pop-up and the frame all stay.
    pressAt(onPopup);
    QCOMPARE(board->modeType(), tool);
    QVERIFY(popup->isVisible());
    QVERIFY(frame->isVisible());

    // The margin beside it still counts as outside: the tool ends or the frames hide.
    if (textTool)
        QTest::ignoreMessage(QtDebugMsg, "text edit end!");
    // At the pop-up's height but one pixel left of the area, the text tool falls back to mode 1
    // and the select tool stays.
    pressAt(QPoint(area.left() - 1, onPopup.y()));
    QCOMPARE(board->modeType(), textTool ? 1 : tool);
    QTRY_VERIFY(!frame->isVisible());
    // Clears the selection for the next row and takes the text off the slide before deleting it.
    board->hideFrames();
    slide->removeElement(text, false);
    delete text;
}

void BoardServiceTest::toolSwitches_data()
{
    QTest::addColumn<ServiceCall>("call");
    QTest::addColumn<int>("modeType");

    // Each row calls one tool method and names the mode number the board must report afterwards.
    QTest::newRow("text") << ServiceCall([](IBoardService* s) { s->textMode(0); }) << 2;
    QTest::newRow("line") << ServiceCall([](IBoardService* s) { s->lineMode(0); }) << 9;
    QTest::newRow("circle") << ServiceCall([](IBoardService* s) { s->circleMode(0); }) << 19;
    QTest::newRow("ellipse") << ServiceCall([](IBoardService* s) { s->ellipseMode(0); }) << 20;
    QTest::newRow("rectangle") << ServiceCall([](IBoardService* s) { s->rectangleMode(0); }) << 21;
    QTest::newRow("isosceles triangle") << ServiceCall([](IBoardService* s) { s->isoscelesTriangleMode(0); }) << 24;
    QTest::newRow("triangle") << ServiceCall([](IBoardService* s) { s->triangleMode(0); }) << 25;
    // Goes through text first, so selectMode must change the mode instead of finding it already at
    // 1.
    QTest::newRow("back to select") << ServiceCall([](IBoardService* s) {
        s->textMode(0);
        s->selectMode(0);
    }) << 1;
}

void BoardServiceTest::toolSwitches()
{
    QFETCH(ServiceCall, call);
    QFETCH(int, modeType);
    call(service);
    QCOMPARE(board->modeType(), modeType);
}

void BoardServiceTest::pencilModeTruncatesThicknessAndOpacity()
{
    // Fractions are cut, not rounded: thickness 4.9 becomes 4 and opacity 200.7 becomes 200.
    service->pencilMode(QColor(10, 20, 30), 4.9, 200.7, 0);
    IBoardState* state = board->boardState();
    QCOMPARE(state->inkColor(), QColor(10, 20, 30));
    QCOMPARE(state->inkThickness(), 4.0);
    QCOMPARE(state->inkOpacity(), 200);
    QCOMPARE(board->modeType(), 5);

    // The single size gives a square eraser of 100 by 100, and the tool changes to mode 3.
    service->eraseMode(100, 0);
    QCOMPARE(state->pointEraserSize(), QSizeF(100, 100));
    QCOMPARE(board->modeType(), 3);
}

void BoardServiceTest::inkAndEraserSettings()
{
    IBoardState* state = board->boardState();
    // setInk and setEraserSize change only the state; the mode stays at the 1 that init set.
    service->setInk(QColor(1, 2, 3), 12, 90);
    QCOMPARE(state->inkColor(), QColor(1, 2, 3));
    QCOMPARE(state->inkThickness(), 12.0);
    QCOMPARE(state->inkOpacity(), 90);
    service->setEraserSize(30);
    QCOMPARE(state->pointEraserSize(), QSizeF(30, 30));
    QCOMPARE(board->modeType(), 1);
}

void BoardServiceTest::clearing_data()
{
    QTest::addColumn<ServiceCall>("call");
    QTest::addColumn<QStringList>("left");
    // left lists the names still on the page, in page order; freed lists the names whose
    // destructor ran, compared after sorting.
    QTest::addColumn<QStringList>("freed");

    // The text is the text frame's when the clearing starts; the frame follows its destruction, so
    // it is freed as well.
    QTest::newRow("path and text") << ServiceCall([](IBoardService* s) { s->clearPathAndText(); })
                                   << QStringList { "locked path", "figure" } << QStringList { "path", "text" };
    // clearInk takes the path and the figure but keeps the text and the locked path.
    QTest::newRow("ink") << ServiceCall([](IBoardService* s) { s->clearInk(); })
                         << QStringList { "text", "locked path" } << QStringList { "path", "figure" };
    // clearAll frees everything except the locked path.
    QTest::newRow("all") << ServiceCall([](IBoardService* s) { s->clearAll(); }) << QStringList { "locked path" }
                         << QStringList { "path", "figure", "text" };
}

void BoardServiceTest::clearing()
{
    QFETCH(ServiceCall, call);
    QFETCH(QStringList, left);
    QFETCH(QStringList, freed);

    // A separate page keeps the tracked elements away from the shared slide.
    auto* page = new ISlide(nullptr);
    board->appendSlide(page, true);
    QList<IElement*> elements { new Tracked<TestPathElement>, new Tracked<TestTextElement>,
        new Tracked<TestPathElement>, new Tracked<TestShapeElement> };
    const QStringList names { "path", "text", "locked path", "figure" };
    for (int i = 0; i < elements.size(); ++i) {
        elements[i]->setUserData(names.at(i));
        page->addElement(elements[i], false);
    }
    // The second path is locked, and every row expects it to stay on the page.
    elements[2]->setLocked(true);
    // Selecting the path and the text shows the frame, which every row then expects to be hidden.
    board->selectItem(itemOf(elements[0]), true);
    board->selectItem(itemOf(elements[1]), true);
    // Emptied after setup so that only destructions caused by the call are counted.
    destroyedElements.clear();

    call(service);

    QStringList remaining;
    for (IElement* element : page->elements())
        remaining << element->userData().toString();
    QCOMPARE(remaining, left);
    // Both lists are sorted because the order of destruction is not part of the check.
    destroyedElements.sort();
    freed.sort();
    QCOMPARE(destroyedElements, freed);
    QVERIFY(!frameShown());
    QVERIFY(!board->sceneElementFrame()->isFrameVisible());

    // Destroys any element that the call neither left on the page nor freed.
    for (int i = 0; i < elements.size(); ++i) {
        if (!left.contains(names.at(i)) && !freed.contains(names.at(i)))
            destroyTestElement(elements[i]);
    }
    // Returns to the shared slide before the test page is removed and deleted.
    board->gotoSlide(slide);
    board->deleteSlide(page);
    delete page;
}

void BoardServiceTest::drawAndClearCyclesKeepMemoryFlat()
{
    auto* page = new ISlide(nullptr);
    board->appendSlide(page, true);
    // In pencil mode, each press, move and release through the mode manager draws one stroke.
    service->pencilMode(QColor(200, 30, 30), 6, 255, 0);
    IModeManager* tools = board->modeManager();
    // One mouse press is the source for every device event, with device id 175 throughout.
    const QMouseEvent source(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const auto event = [&](double x, double y) { return IDeviceEvent(QPointF(x, y), &source, 175); };
    // Three strokes of 60 segments drawn with the pencil, then the toolbar's Clear.
    const auto cycle = [&] {
        // Each stroke starts 30 pixels lower than the last, moves 4 pixels right per segment up to
        // x 290 with a wobble of 0 to 6 in y, and ends at x 300.
        for (int s = 0; s < 3; ++s) {
            IDeviceEvent press = event(50, 40 + 30 * s);
            tools->press(&press);
            for (int i = 1; i <= 60; ++i) {
                IDeviceEvent move = event(50 + 4 * i, 40 + 30 * s + i % 7);
                tools->move(&move);
            }
            IDeviceEvent release = event(300, 40 + 30 * s);
            tools->release(&release);
        }
        // A cycle passes only if the three strokes became three elements and clearing then left
        // the page empty.
        const int drawn = page->elements().size();
        service->clearPathAndText();
        return drawn == 3 && page->elements().isEmpty();
    };
    // Ten cycles run before the first reading, so allocations made only once fall outside the
    // measurement.
    for (int i = 0; i < 10; ++i)
        QVERIFY(cycle());

    // mallinfo2 comes from glibc; uordblks is the number of bytes held in allocated blocks.
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 100; ++i)
        QVERIFY(cycle());
    // Read right after the 100 cycles; the check below allows 256 KiB of growth and reports the
    // difference in bytes if it fails.
    const size_t after = mallinfo2().uordblks;

    // 300 strokes kept would hold well over a megabyte.
    QVERIFY2(after < before + 256 * 1024,
        qPrintable(QStringLiteral("%1 bytes more in use").arg(qint64(after) - qint64(before))));

    board->gotoSlide(slide);
    board->deleteSlide(page);
    delete page;
}

int main(int argc, char** argv)
{
    // The application must be a ServiceTestApplication, because testApp casts qApp to that type.
    ServiceTestApplication app(QStringLiteral("LumidraBoardServiceTest"), argc, argv);
    BoardServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardservice.moc"
