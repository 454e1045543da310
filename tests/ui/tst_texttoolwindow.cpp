// The text tool in the shown main window over the simulated USB camera, driven by the real
// pointer: a text at any edge of the board, turned or not, keeps its whole toolbar and colour
// palette in reach, and a family or size picked from the part of an open list that lies over the
// window's bars is applied while the editing goes on.
#include "FakeCameraFacade.h"
#include "ToolButtons.h"
#include "X11Tools.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"
#include "board/ISlide.h"
#include "board/ModeType.h"
#include "board/text/ICommonTextElementFrame.h"
#include "board/text/ITextElement.h"
#include "board/widgets/IColorButton.h"
#include "board/widgets/IColorPalette.h"
#include "board/widgets/ITextElementToolBar.h"
#include "board/widgets/IToolButton.h"
#include "capture/IImgListWidget.h"
#include "ui/IBoardToolBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/IMainTitleWidget.h"
#include "ui/MainFrame.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString described(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

void type(const QString& text)
{
    x11::tool(
        QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text });
}

} // namespace

class TextToolWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit TextToolWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void textNearTheFootKeepsItsToolBarInReach();
    void toolBarInReachAtEveryEdge_data();
    void toolBarInReachAtEveryEdge();
    void paletteAboveTheFootInReach();
    void choiceFromTheListOverTheBarsIsApplied_data();
    void choiceFromTheListOverTheBarsIsApplied();
    void escapeInTheToolBarLeavesItShown_data();
    void escapeInTheToolBarLeavesItShown();

private:
    // The board area on the screen: what the window's bars leave of the board.
    QRect boardArea() const;
    // What the window's bars leave of the board view, on the screen.
    QRect uncovered() const;
    QPoint onScreen(const QPointF& scenePoint) const;
    ICommonTextElementFrame* textFrame() const;
    // "Wq" typed with the text tool into a new text, clicked `aboveTheFoot` pixels above the foot
    // of the board area.
    ITextElement* typeText(int aboveTheFoot);
    // The same, clicked at `at` on the screen.
    ITextElement* typeTextAt(const QPoint& at);
    // Turns the board by the camera toolbar's button until it stands at `degrees`.
    bool turnBoardTo(int degrees);

    IApplication& app;
    MainFrame* frame = nullptr;
};

void TextToolWindowTest::initTestCase()
{
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible() && frame->isMaximized(), x11::waitMs);
    // The board area is reckoned from the window's place: the one the window manager gives the
    // maximised window, which the server and the program must both report.
    const QRect available = frame->screen()->availableGeometry();
    QTRY_COMPARE_WITH_TIMEOUT(x11::windowGeometry(QString::number(frame->winId())), available, x11::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), available, x11::waitMs);
    // The area the text's bars are kept in is clear of every bar over the board.
    for (const QWidget* bar : std::initializer_list<const QWidget*> {
             frame->titleWidget, frame->imgListWidget, frame->boardToolBar, frame->cameraToolBar }) {
        QVERIFY(bar->isVisible());
        QVERIFY2(!globalRect(bar).intersects(uncovered()), bar->metaObject()->className());
    }
}

void TextToolWindowTest::cleanupTestCase()
{
    app.destroyMainWindow();
    frame = nullptr;
}

QRect TextToolWindowTest::boardArea() const
{
    return IBoardService::boardArea(
        frame->screen()->availableGeometry().size(), uiScale, frame->mapToGlobal(QPoint(0, 0)));
}

QRect TextToolWindowTest::uncovered() const
{
    return frame->board->uncoveredRect().translated(frame->board->mapToGlobal(QPoint(0, 0)));
}

ICommonTextElementFrame* TextToolWindowTest::textFrame() const
{
    return static_cast<ICommonTextElementFrame*>(frame->board->currentSlide()->sceneElementFrame());
}

QPoint TextToolWindowTest::onScreen(const QPointF& scenePoint) const
{
    return frame->board->viewport()->mapToGlobal(frame->board->mapFromScene(scenePoint));
}

ITextElement* TextToolWindowTest::typeText(int aboveTheFoot)
{
    const QRect area = boardArea();
    return typeTextAt(QPoint(area.left() + 600, area.bottom() - aboveTheFoot));
}

ITextElement* TextToolWindowTest::typeTextAt(const QPoint& at)
{
    IBoard* board = frame->board;
    x11::click(buttonWithId(frame->boardToolBar, int(BoardToolBarButton::Text))->mapToGlobal(QPoint(20, 20)));
    if (!QTest::qWaitFor([board] { return board->modeType() == ZW_IBOARD_ENUM::Text; }, x11::waitMs))
        return nullptr;
    ISlide* slide = board->currentSlide();
    const int texts = slide->elements().size();
    x11::click(at);
    if (!QTest::qWaitFor([slide, texts] { return slide->elements().size() == texts + 1; }, x11::waitMs))
        return nullptr;
    auto* text = dynamic_cast<ITextElement*>(slide->elements().last());
    if (!text || !QTest::qWaitFor([text] { return text->hasFocus(); }, x11::waitMs))
        return nullptr;
    type(QStringLiteral("Wq"));
    if (!QTest::qWaitFor([text] { return text->toPlainText() == QStringLiteral("Wq"); }, x11::waitMs))
        return nullptr;
    return text;
}

bool TextToolWindowTest::turnBoardTo(int degrees)
{
    IBoard* board = frame->board;
    for (int turns = 0; board->rotation() != degrees && turns < 4; ++turns) {
        const int from = board->rotation();
        x11::click(centreOf(buttonWithId(frame->cameraToolBar, int(CameraToolBarButton::Rotate))));
        if (!QTest::qWaitFor([board, from] { return board->rotation() != from; }, x11::waitMs))
            return false;
    }
    return board->rotation() == degrees;
}

void TextToolWindowTest::cleanup()
{
    // Each case starts on an empty, upright board with no text being edited.
    x11::click(centreOf(buttonWithId(frame->boardToolBar, int(BoardToolBarButton::Move))));
    QTRY_COMPARE_WITH_TIMEOUT(frame->board->modeType(), int(ZW_IBOARD_ENUM::Selector), x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!textFrame()->isEditingText(), x11::waitMs);
    frame->board->hideFrames();
    // Taken off, not destroyed: the text frame keeps the last text it framed.
    frame->board->currentSlide()->removePathAndTextElements();
    QVERIFY(turnBoardTo(0));
}

void TextToolWindowTest::textNearTheFootKeepsItsToolBarInReach()
{
    ITextElement* text = typeText(70);
    QVERIFY(text);
    ITextElementToolBar* bar = textFrame()->toolBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);
    const QRect placed = globalRect(bar);
    // Every control in reach, above the text.
    QCOMPARE(placed.intersected(boardArea()), placed);
    QVERIFY(placed.bottom() < onScreen(text->sceneBoundingRect().topLeft()).y());
}

void TextToolWindowTest::toolBarInReachAtEveryEdge_data()
{
    // Where the text is clicked, from the board area's left or top edge, or when negative from
    // just past its right or bottom edge (the picture, where the text tool acts, lies 10 pixels
    // inside the area); the board turned by the camera toolbar first.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("rotation");
    QTest::newRow("right edge, top") << -80 << 210 << 0;
    QTest::newRow("right edge, middle") << -35 << 460 << 0;
    QTest::newRow("bottom") << 600 << -50 << 0;
    QTest::newRow("bottom-right corner") << -40 << -30 << 0;
    QTest::newRow("top-left corner") << 15 << 15 << 0;
    QTest::newRow("turned board, right edge") << -390 << 460 << 90;
}

void TextToolWindowTest::toolBarInReachAtEveryEdge()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, rotation);
    QVERIFY(turnBoardTo(rotation));
    const QRect area = boardArea();
    const QPoint at(x < 0 ? area.right() + 1 + x : area.left() + x, y < 0 ? area.bottom() + 1 + y : area.top() + y);
    ITextElement* text = typeTextAt(at);
    QVERIFY(text);
    ITextElementToolBar* bar = textFrame()->toolBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);
    const QRect placed = globalRect(bar);
    QVERIFY2(uncovered().contains(placed), qPrintable(QStringLiteral("the bar lies at ") + described(placed)));

    // The controls at the bar's far end answer where they are drawn: the size box's arrow opens
    // its list, and the underline button underlines the text.
    QComboBox* sizes = bar->sizeComboBox();
    x11::click(sizes->mapToGlobal(QPoint(sizes->width() - 8, sizes->height() / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(sizes->view()->isVisible(), x11::waitMs);
    x11::click(sizes->view()->mapToGlobal(
        sizes->view()->visualRect(sizes->model()->index(sizes->currentIndex(), 0)).center()));
    QTRY_VERIFY_WITH_TIMEOUT(!sizes->view()->isVisible(), x11::waitMs);
    QVERIFY(textFrame()->isEditingText());
    QVERIFY(!text->font().underline());
    x11::click(centreOf(bar->button(QStringLiteral("underline"))));
    QTRY_VERIFY_WITH_TIMEOUT(text->font().underline(), x11::waitMs);
    QVERIFY(textFrame()->isEditingText());
}

void TextToolWindowTest::paletteAboveTheFootInReach()
{
    const QRect area = boardArea();
    ITextElement* text = typeTextAt(QPoint(area.left() + 200, area.bottom() + 1 - 50));
    QVERIFY(text);
    ITextElementToolBar* bar = textFrame()->toolBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);
    QVERIFY(globalRect(bar).bottom() < onScreen(text->sceneBoundingRect().topLeft()).y());

    IColorPalette* palette = bar->colorPalette();
    x11::click(centreOf(bar->button(QStringLiteral("color"))));
    QTRY_VERIFY_WITH_TIMEOUT(palette->isVisible(), x11::waitMs);
    const QRect placed = globalRect(palette);
    QVERIFY2(uncovered().contains(placed), qPrintable(QStringLiteral("the palette lies at ") + described(placed)));

    // The last swatch opens the further-colours panel; the one before it is the last plain colour,
    // in the row that the camera toolbar hid.
    const QList<IColorButton*> swatches = palette->buttons();
    QCOMPARE(swatches.last()->color(), QColor(Qt::transparent));
    IColorButton* last = swatches.at(swatches.size() - 2);
    const QColor chosen = last->color();
    QVERIFY(chosen.rgb() != text->defaultTextColor().rgb());
    x11::click(centreOf(last));
    QTRY_COMPARE_WITH_TIMEOUT(text->defaultTextColor().rgb(), chosen.rgb(), x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(palette->isHidden(), x11::waitMs);
    QVERIFY(textFrame()->isEditingText());
}

void TextToolWindowTest::choiceFromTheListOverTheBarsIsApplied_data()
{
    QTest::addColumn<bool>("sizes");
    QTest::addColumn<int>("tool");
    QTest::newRow("family, text tool") << false << int(BoardToolBarButton::Text);
    // A typed text, then Move, and a click on it and another that edits it.
    QTest::newRow("family, move tool") << false << int(BoardToolBarButton::Move);
    QTest::newRow("size, text tool") << true << int(BoardToolBarButton::Text);
}

void TextToolWindowTest::choiceFromTheListOverTheBarsIsApplied()
{
    QFETCH(bool, sizes);
    QFETCH(int, tool);
    // The toolbar under the text.
    ITextElement* text = typeText(300);
    QVERIFY(text);
    if (tool == int(BoardToolBarButton::Move)) {
        x11::click(buttonWithId(frame->boardToolBar, tool)->mapToGlobal(QPoint(20, 20)));
        QTRY_COMPARE_WITH_TIMEOUT(frame->board->modeType(), int(ZW_IBOARD_ENUM::Selector), x11::waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!textFrame()->isEditingText(), x11::waitMs);
        const QPoint onText = onScreen(text->sceneBoundingRect().center());
        x11::click(onText);
        QTRY_VERIFY_WITH_TIMEOUT(textFrame()->menuWidget()->isVisible(), x11::waitMs);
        // Apart from the first click, so that the two make no double click.
        x11::click(onText + QPoint(10, 0));
        QTRY_VERIFY_WITH_TIMEOUT(textFrame()->isEditingText(), x11::waitMs);
    }
    const int mode = frame->board->modeType();
    ITextElementToolBar* bar = textFrame()->toolBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);
    QComboBox* box = sizes ? bar->sizeComboBox() : bar->familyComboBox();
    x11::click(globalRect(box).center());
    QAbstractItemView* list = box->view();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), x11::waitMs);

    // Another entry that the list shows over the camera toolbar, under the board area; a whole
    // size, which the text keeps as it is.
    const QRect area = boardArea();
    QString choice;
    QPoint row;
    for (int i = 0; i < box->count() && choice.isEmpty(); ++i) {
        const QRect shown = list->visualRect(box->model()->index(i, 0));
        const QPoint centre = list->viewport()->mapToGlobal(shown.center());
        const QString entry = box->itemText(i);
        if (list->viewport()->rect().contains(shown) && centre.y() > area.bottom() && entry != box->currentText()
            && !entry.contains(QLatin1Char('.'))) {
            choice = entry;
            row = centre;
        }
    }
    QVERIFY2(!choice.isEmpty(),
        qPrintable(QStringLiteral("no entry under the board area; the list lies at ") + described(globalRect(list))));

    x11::click(row);
    if (sizes)
        QTRY_COMPARE_WITH_TIMEOUT(QString::number(text->font().pointSize()), choice, x11::waitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(text->font().family(), choice, x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), x11::waitMs);
    QCOMPARE(frame->board->modeType(), mode);
    QVERIFY(textFrame()->isEditingText());
    QVERIFY(bar->isVisible());
    // The next key still lands in the text.
    type(QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(text->toPlainText().count(QLatin1Char('x')), 1, x11::waitMs);
    QCOMPARE(text->toPlainText().size(), 3);
}

void TextToolWindowTest::escapeInTheToolBarLeavesItShown_data()
{
    QTest::addColumn<bool>("sizes");
    QTest::newRow("family box") << false;
    QTest::newRow("size box") << true;
}

// Escape with the keyboard in one of the bar's boxes, as a box keeps it once its list is closed
// (the bar hands it back to the text whenever the pointer comes or goes): the key reaches the bar,
// which its text frame shows and hides. The bar stays while the text is edited.
void TextToolWindowTest::escapeInTheToolBarLeavesItShown()
{
    QFETCH(bool, sizes);
    ITextElement* text = typeText(300);
    QVERIFY(text);
    ITextElementToolBar* bar = textFrame()->toolBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);
    QComboBox* box = sizes ? bar->sizeComboBox() : bar->familyComboBox();
    text->setEndEditOnFocusOut(false);
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), x11::waitMs);
    text->setEndEditOnFocusOut(true);
    // Escape, handled once its release has come.
    int releases = 0;
    const auto counter = [&releases](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched))
            ++releases;
    };
    struct Filter : QObject
    {
        std::function<void(QObject*, QEvent*)> seen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            seen(watched, event);
            return false;
        }
    } filter;
    filter.seen = counter;
    qApp->installEventFilter(&filter);
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
    QTRY_VERIFY_WITH_TIMEOUT(releases >= 1, x11::waitMs);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&filter);
    QVERIFY(textFrame()->isEditingText());
    QVERIFY(bar->isVisible());
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_texttoolwindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        ICamera::setInstance(&facade);

        TextToolWindowTest test(app);
        result = QTest::qExec(&test, argc, argv);

        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_texttoolwindow.moc"
