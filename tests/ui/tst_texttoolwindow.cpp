// The text tool in the shown main window over the simulated USB camera, driven by the real
// pointer: a text near the foot of the board keeps its whole toolbar in reach, and a family or
// size picked from the part of an open list that lies over the window's bars is applied while the
// editing goes on.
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
#include "board/widgets/ITextElementToolBar.h"
#include "ui/IBoardToolBar.h"
#include "ui/MainFrame.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QtTest>

namespace {

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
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
    void textNearTheFootKeepsItsToolBarInReach();
    void choiceFromTheListOverTheBarsIsApplied_data();
    void choiceFromTheListOverTheBarsIsApplied();

private:
    // The board area on the screen: what the window's bars leave of the board.
    QRect boardArea() const;
    QPoint onScreen(const QPointF& scenePoint) const;
    // "Wq" typed with the text tool into a new text, clicked `aboveTheFoot` pixels above the foot
    // of the board area.
    ITextElement* typeText(int aboveTheFoot);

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

QPoint TextToolWindowTest::onScreen(const QPointF& scenePoint) const
{
    return frame->board->viewport()->mapToGlobal(frame->board->mapFromScene(scenePoint));
}

ITextElement* TextToolWindowTest::typeText(int aboveTheFoot)
{
    IBoard* board = frame->board;
    x11::click(buttonWithId(frame->boardToolBar, int(BoardToolBarButton::Text))->mapToGlobal(QPoint(20, 20)));
    if (!QTest::qWaitFor([board] { return board->modeType() == ZW_IBOARD_ENUM::Text; }, x11::waitMs))
        return nullptr;
    ISlide* slide = board->currentSlide();
    const int texts = slide->elements().size();
    const QRect area = boardArea();
    x11::click(QPoint(area.left() + 600, area.bottom() - aboveTheFoot));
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

void TextToolWindowTest::textNearTheFootKeepsItsToolBarInReach()
{
    ITextElement* text = typeText(70);
    QVERIFY(text);
    auto* textFrame = static_cast<ICommonTextElementFrame*>(frame->board->currentSlide()->sceneElementFrame());
    ITextElementToolBar* bar = textFrame->toolBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);
    const QRect placed = globalRect(bar);
    // Every control in reach, above the text.
    QCOMPARE(placed.intersected(boardArea()), placed);
    QVERIFY(placed.bottom() < onScreen(text->sceneBoundingRect().topLeft()).y());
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
    auto* textFrame = static_cast<ICommonTextElementFrame*>(frame->board->currentSlide()->sceneElementFrame());
    if (tool == int(BoardToolBarButton::Move)) {
        x11::click(buttonWithId(frame->boardToolBar, tool)->mapToGlobal(QPoint(20, 20)));
        QTRY_COMPARE_WITH_TIMEOUT(frame->board->modeType(), int(ZW_IBOARD_ENUM::Selector), x11::waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!textFrame->isEditingText(), x11::waitMs);
        const QPoint onText = onScreen(text->sceneBoundingRect().center());
        x11::click(onText);
        QTRY_VERIFY_WITH_TIMEOUT(textFrame->menuWidget()->isVisible(), x11::waitMs);
        // Apart from the first click, so that the two make no double click.
        x11::click(onText + QPoint(10, 0));
        QTRY_VERIFY_WITH_TIMEOUT(textFrame->isEditingText(), x11::waitMs);
    }
    const int mode = frame->board->modeType();
    ITextElementToolBar* bar = textFrame->toolBar();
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
        qPrintable(QStringLiteral("no entry under the board area; the list lies at %1,%2 %3x%4")
                       .arg(globalRect(list).x())
                       .arg(globalRect(list).y())
                       .arg(globalRect(list).width())
                       .arg(globalRect(list).height())));

    x11::click(row);
    if (sizes)
        QTRY_COMPARE_WITH_TIMEOUT(QString::number(text->font().pointSize()), choice, x11::waitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(text->font().family(), choice, x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), x11::waitMs);
    QCOMPARE(frame->board->modeType(), mode);
    QVERIFY(textFrame->isEditingText());
    QVERIFY(bar->isVisible());
    // The next key still lands in the text.
    type(QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(text->toPlainText().count(QLatin1Char('x')), 1, x11::waitMs);
    QCOMPARE(text->toPlainText().size(), 3);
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
