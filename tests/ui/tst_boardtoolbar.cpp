/*
 * Tests the board tool bar on its own, without the main window. It checks the ten buttons against
 * a table of tips, icons and checkability, the rule that one drawing mode stays checked across
 * clicks and setButtonChecked, the layout at two UI scales, and buttonPos. A small subclass
 * exposes the size of the bar's id map, so tests can check that lookups keep it at ten entries.
 * init resets the global scales before every test, because the scale test changes them.
 */
#include "ToolButtons.h"
#include "app/SettingsVariables.h"
#include "ui/IBoardToolBar.h"
#include "ui/kit/IIToolButton.h"

#include "IconChecks.h"

#include <QtTest>

namespace {

// Exposes the id map, so a test sees that lookups never grow it.
class BoardToolBar : public IBoardToolBar
{
public:
    // With no parent, each bar is a top-level window owned by the test's stack.
    BoardToolBar()
        : IBoardToolBar(nullptr)
    {
    }
    // `buttons` is the bar's id map; its size counts the ids it holds.
    int mappedIds() const { return buttons.size(); }
};

// Ids of the buttons shown checked.
QList<int> checkedIds(QWidget* bar)
{
    // Sorted, so the comparison does not depend on the order findChildren returns.
    QList<int> ids;
    for (IIToolButton* button : bar->findChildren<IIToolButton*>()) {
        if (button->isChecked())
            ids << button->buttonId().toInt();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The bar keeps each button's stored flag with the state it shows.
bool storedFlagsAgree(QWidget* bar)
{
    // isChecked is the state Qt shows, and isButtonChecked the flag the button keeps itself. The
    // first mismatch returns false.
    for (IIToolButton* button : bar->findChildren<IIToolButton*>()) {
        if (button->isChecked() != button->isButtonChecked())
            return false;
    }
    return true;
}

} // namespace

class BoardToolBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void buttonsFollowTheTable_data();
    void buttonsFollowTheTable();
    void newBarStartsOnMoveWithDesktopHidden();

    void clicksKeepOneModeChecked_data();
    void clicksKeepOneModeChecked();
    void listenersSeeTheClickBeforeModesChange();
    void setButtonChecked_data();
    void setButtonChecked();

    void scaleSetsWidthAndTopSpacing_data();
    void scaleSetsWidthAndTopSpacing();
    void buttonPosIsGlobalOrZero();
};

void BoardToolBarTest::init()
{
    // Runs before each test; the scale test leaves 1.5 behind, and the other tests expect 50 px
    // buttons.
    uiScale = uiScaleX = uiScaleY = 1;
}

void BoardToolBarTest::buttonsFollowTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("checkable");

    // Only the modes (0 Move, 1 Pencil, 5 Text, 6 Shape, 7 Eraser) are checkable. Actions such as
    // thickness, colour, clear and desktop are not.
    QTest::newRow("0 move") << 0 << "Move"
                            << "bselect.svg" << true;
    QTest::newRow("1 pencil") << 1 << "Pencil"
                              << "bpen.svg" << true;
    QTest::newRow("2 thickness") << 2 << "Thickness"
                                 << "bthickness.svg" << false;
    QTest::newRow("3 colour") << 3 << "Color"
                              << "bcolor.svg" << false;
    QTest::newRow("4 transparency") << 4 << "Transparency"
                                    << "btransparency.svg" << false;
    QTest::newRow("5 text") << 5 << "Text"
                            << "btext.svg" << true;
    QTest::newRow("6 shape") << 6 << "Shape"
                             << "bfigure.svg" << true;
    QTest::newRow("7 eraser") << 7 << "Eraser"
                              << "berase.svg" << true;
    QTest::newRow("8 clear") << 8 << "Clear"
                             << "bclear.svg" << false;
    QTest::newRow("9 desktop") << 9 << "Desktop"
                               << "bdesktop.svg" << false;
}

void BoardToolBarTest::buttonsFollowTheTable()
{
    QFETCH(int, id);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);
    QFETCH(bool, checkable);

    BoardToolBar bar;
    IIToolButton* button = buttonWithId(&bar, id);
    QVERIFY(button);
    // The tip is rich text, so only its tail, the plain name and the closing font tag, is matched.
    QVERIFY(button->toolTip().endsWith(">" + toolTip + "</font>"));
    QCOMPARE(button->normalIcon(), ":/boardtoolbar/boardtoolbar/" + icon);
    // The resource path must name a picture that really loads, not only the expected text.
    QVERIFY2(pictureLoads(button->normalIcon()), qPrintable(button->normalIcon()));
    QCOMPARE(button->isCheckable(), checkable);
    QCOMPARE(button->size(), QSize(50, 50));
    QVERIFY(button->styleSheet().contains(QStringLiteral("padding:8px;")));
}

void BoardToolBarTest::newBarStartsOnMoveWithDesktopHidden()
{
    BoardToolBar bar;
    bar.resize(bar.width(), 900);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QCOMPARE(checkedIds(&bar), QList<int>({ 0 }));
    // All ten ids are mapped even though Desktop is not shown.
    QCOMPARE(bar.mappedIds(), 10);
    for (int id = 0; id <= 8; ++id)
        QVERIFY2(buttonWithId(&bar, id)->isVisible(), qPrintable(QString::number(id)));
    QVERIFY(!buttonWithId(&bar, 9)->isVisible());
}

void BoardToolBarTest::clicksKeepOneModeChecked_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // `lastReported` is the first argument of the last sgButtonClick; `checked` lists the ids
    // checked after all the clicks.
    QTest::addColumn<bool>("lastReported");
    QTest::addColumn<QList<int>>("checked");

    QTest::newRow("pencil") << QList<int>({ 1 }) << true << QList<int>({ 1 });
    // Clicking the current mode again reports false and leaves it checked.
    QTest::newRow("pencil again stays checked") << QList<int>({ 1, 1 }) << false << QList<int>({ 1 });
    QTest::newRow("move, already current") << QList<int>({ 0 }) << false << QList<int>({ 0 });
    // Action buttons report false and leave the checked mode where it was.
    QTest::newRow("thickness leaves the mode") << QList<int>({ 2 }) << false << QList<int>({ 0 });
    QTest::newRow("colour after pencil") << QList<int>({ 1, 3 }) << false << QList<int>({ 1 });
    QTest::newRow("text then eraser") << QList<int>({ 5, 7 }) << true << QList<int>({ 7 });
    QTest::newRow("shape") << QList<int>({ 6 }) << true << QList<int>({ 6 });
    QTest::newRow("clear after shape") << QList<int>({ 6, 8 }) << false << QList<int>({ 6 });
    QTest::newRow("back to move") << QList<int>({ 7, 0 }) << true << QList<int>({ 0 });
}

void BoardToolBarTest::clicksKeepOneModeChecked()
{
    QFETCH(QList<int>, clicks);
    QFETCH(bool, lastReported);
    QFETCH(QList<int>, checked);

    BoardToolBar bar;
    QSignalSpy reports(&bar, &IBoardToolBar::sgButtonClick);
    for (int id : clicks)
        buttonWithId(&bar, id)->click();

    // Each click, on a mode or an action, emits exactly one report.
    QCOMPARE(reports.count(), clicks.size());
    QCOMPARE(reports.last().at(0).toBool(), lastReported);
    // The second argument carries the id wrapped in a QVariant, hence value<QVariant>.
    QCOMPARE(reports.last().at(1).value<QVariant>(), QVariant(clicks.last()));
    QCOMPARE(checkedIds(&bar), checked);
    QVERIFY(storedFlagsAgree(&bar));
}

void BoardToolBarTest::listenersSeeTheClickBeforeModesChange()
{
    BoardToolBar bar;
    IIToolButton* move = buttonWithId(&bar, 0);
    IIToolButton* pencil = buttonWithId(&bar, 1);
    bool moveSeen = false;
    bool pencilSeen = false;
    // Records the two buttons' states at the moment the signal is emitted, before the bar settles
    // the modes.
    connect(&bar, &IBoardToolBar::sgButtonClick, this, [&] {
        moveSeen = move->isChecked();
        pencilSeen = pencil->isChecked();
    });

    // While the main window acts, Qt has toggled Pencil on and Move is still checked.
    pencil->click();
    QVERIFY(moveSeen);
    QVERIFY(pencilSeen);
    QCOMPARE(checkedIds(&bar), QList<int>({ 1 }));
}

void BoardToolBarTest::setButtonChecked_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QList<int>>("checked");

    // Unchecking the current mode leaves no button checked at all.
    QTest::newRow("uncheck the current mode only") << QList<int>({ 1 }) << QVariant(1) << false << QList<int>();
    QTest::newRow("uncheck another leaves the mode") << QList<int>({ 1 }) << QVariant(0) << false << QList<int>({ 1 });
    QTest::newRow("check move, as the board service does")
        << QList<int>({ 5 }) << QVariant(0) << true << QList<int>({ 0 });
    QTest::newRow("checking no button clears all") << QList<int>() << QVariant(42) << true << QList<int>();
    QTest::newRow("unchecking no button changes nothing") << QList<int>() << QVariant(42) << false << QList<int>({ 0 });
    // Checking a non-checkable action clears the modes, and the action itself is not shown checked
    // either.
    QTest::newRow("checking colour clears the modes") << QList<int>({ 6 }) << QVariant(3) << true << QList<int>();
    // A non-numeric id behaves as an unknown one.
    QTest::newRow("an id that is no number")
        << QList<int>() << QVariant(QStringLiteral("pencil")) << true << QList<int>();
}

void BoardToolBarTest::setButtonChecked()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QVariant, id);
    QFETCH(bool, check);
    QFETCH(QList<int>, checked);

    BoardToolBar bar;
    for (int click : clicks)
        buttonWithId(&bar, click)->click();
    // Created after the clicks, so it counts only what setButtonChecked emits, which must be
    // nothing.
    QSignalSpy reports(&bar, &IBoardToolBar::sgButtonClick);

    bar.setButtonChecked(id, check);
    QCOMPARE(checkedIds(&bar), checked);
    QCOMPARE(reports.count(), 0);
    // Looking up ids that are not in the map must not add entries to it.
    QCOMPARE(bar.mappedIds(), 10);
}

void BoardToolBarTest::scaleSetsWidthAndTopSpacing_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("firstTop");
    QTest::addColumn<int>("buttonSide");

    // Width, first button top and button side are 60, 40 and 50 times the scale: at 1.5 that gives
    // 90, 60 and 75.
    QTest::newRow("1") << 1.0 << 60 << 40 << 50;
    QTest::newRow("1.5") << 1.5 << 90 << 60 << 75;
}

void BoardToolBarTest::scaleSetsWidthAndTopSpacing()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(int, firstTop);
    QFETCH(int, buttonSide);

    uiScale = uiScaleX = uiScaleY = scale;
    BoardToolBar bar;
    bar.resize(bar.width(), 1000);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QCOMPARE(bar.minimumWidth(), width);
    QCOMPARE(bar.maximumWidth(), width);
    IIToolButton* first = buttonWithId(&bar, 0);
    QCOMPARE(first->y(), firstTop);
    QCOMPARE(first->size(), QSize(buttonSide, buttonSide));
    // The column stands centred in the bar.
    QVERIFY(qAbs(first->x() - (width - first->geometry().right() - 1)) <= 1);
    // Buttons 0 to 8 stand in a column, each starting below the previous one's bottom. The hidden
    // Desktop button is left out.
    for (int id = 1; id <= 8; ++id)
        QVERIFY(buttonWithId(&bar, id)->y() > buttonWithId(&bar, id - 1)->geometry().bottom());
}

void BoardToolBarTest::buttonPosIsGlobalOrZero()
{
    BoardToolBar bar;
    bar.resize(bar.width(), 900);
    bar.move(1500, 100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Polled, since the window manager may place the window after show.
    QTRY_COMPARE(bar.pos(), QPoint(1500, 100));

    // The bar is top-level, so its position plus the button's position inside it is the global
    // point.
    QCOMPARE(bar.buttonPos(3), QPoint(1500, 100) + buttonWithId(&bar, 3)->pos());
    // Ids that are not in the map give (0, 0) and do not enter the map.
    QCOMPARE(bar.buttonPos(42), QPoint(0, 0));
    QCOMPARE(bar.buttonPos(-1), QPoint(0, 0));
    QCOMPARE(bar.mappedIds(), 10);
}

// Shows widgets, so a full application object is needed.
QTEST_MAIN(BoardToolBarTest)
#include "tst_boardtoolbar.moc"
