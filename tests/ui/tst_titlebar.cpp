/*
 * Checks the main window's title bar: its five buttons with their tooltips and icons, their layout
 * at several scales, where its logo is loaded from, and what the buttons do with and without a
 * main window to act on. Each bar is built on the TestApplication object, whose frame pointer
 * gives it the main window to drive. init clears that pointer and resets the scale globals and the
 * logo file name; cleanup deletes any logo files a test wrote. main builds the TestApplication
 * first and destroys the test object before the shared instances are released.
 */
#include "ToolButtons.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "panels/ISettingFrame.h"
#include "ui/IMainTitleWidget.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"

#include "IconChecks.h"
#include "MouseEvents.h"
#include "TestApplication.h"

#include <QLabel>
#include <QtTest>

namespace {

TestApplication* testApp()
{
    // Valid only because main constructs a TestApplication as the application object.
    return static_cast<TestApplication*>(qApp);
}

IIToolButton* buttonWithId(QWidget* bar, TitleBarButton id)
{
    // Converts the enum to its integer id and forwards to the int overload.
    return buttonWithId(bar, static_cast<int>(id));
}

QPixmap shownLogo(QWidget* bar)
{
    // The pixmap of the bar's first label, copied by value; null when no logo was loaded.
    return bar->findChild<QLabel*>()->pixmap(Qt::ReturnByValue);
}

} // namespace

class TitleBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void buttonsFollowTheTable_data();
    void buttonsFollowTheTable();
    void newBarShowsFourButtonsEndingAtTheRightEdge();
    void scaleSizesBarLogoAndButtons_data();
    void scaleSizesBarLogoAndButtons();

    void logoIsLookedUpBesideTheProgram_data();
    void logoIsLookedUpBesideTheProgram();
    void shippedLogoIsCopiedBesideTheProgram();

    void settingsRunsTheDialogModally();
    void buttonsDoNothingWithoutTheirTarget();

private:
    // Paths to delete in cleanup, so test logos never outlive their test.
    QStringList writtenFiles;
};

void TitleBarTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
    logoFileName = QStringLiteral("cur_use_logo.png");
    // No main window by default; tests that need one set it themselves.
    testApp()->frame = nullptr;
}

void TitleBarTest::cleanup()
{
    for (const QString& file : qAsConst(writtenFiles))
        QFile::remove(file);
    writtenFiles.clear();
}

void TitleBarTest::buttonsFollowTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("normalIcon");
    QTest::addColumn<QString>("pressedIcon");

    // Ids 1 to 5 in order; only the end of the tooltip is checked, as the text before a closing
    // font tag, and every icon lives under the :/title/title/ resource prefix.
    QTest::newRow("1 settings") << 1 << "Settings"
                                << "tsettingnormal.svg"
                                << "tsettingclick.svg";
    QTest::newRow("2 minimise") << 2 << "Minimize"
                                << "tminnormal.svg"
                                << "tminclick.svg";
    QTest::newRow("3 full screen") << 3 << "Maximize"
                                   << "tfullnormal.svg"
                                   << "tfullclick.svg";
    QTest::newRow("4 restore") << 4 << "Restore"
                               << "tmaxnormal.svg"
                               << "tmaxclick.svg";
    QTest::newRow("5 close") << 5 << "Close"
                             << "tclosenormal.svg"
                             << "tcloseclick.svg";
}

void TitleBarTest::buttonsFollowTheTable()
{
    QFETCH(int, id);
    QFETCH(QString, toolTip);
    QFETCH(QString, normalIcon);
    QFETCH(QString, pressedIcon);

    IMainTitleWidget bar(testApp());
    IIToolButton* button = buttonWithId(&bar, static_cast<TitleBarButton>(id));
    QVERIFY(button);
    QVERIFY(button->toolTip().endsWith(">" + toolTip + "</font>"));
    QCOMPARE(button->normalIcon(), ":/title/title/" + normalIcon);
    QCOMPARE(button->pressedIcon(), ":/title/title/" + pressedIcon);
    QVERIFY2(pictureLoads(button->normalIcon()), qPrintable(button->normalIcon()));
    QVERIFY2(pictureLoads(button->pressedIcon()), qPrintable(button->pressedIcon()));
    QVERIFY(!button->isCheckable());
}

void TitleBarTest::newBarShowsFourButtonsEndingAtTheRightEdge()
{
    IMainTitleWidget bar(testApp());
    bar.resize(1920, bar.height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QCOMPARE(bar.height(), 40);
    QCOMPARE(bar.palette().color(QPalette::Window), QColor(30, 30, 30));
    QVERIFY(bar.autoFillBackground());

    QList<IIToolButton*> shown;
    for (TitleBarButton id :
        { TitleBarButton::Settings, TitleBarButton::Minimize, TitleBarButton::Maximize, TitleBarButton::Close })
        shown << buttonWithId(&bar, id);
    // Restore stays hidden while Maximize shows, so the visible four are in this order.
    QVERIFY(!buttonWithId(&bar, TitleBarButton::Restore)->isVisible());
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY(shown[i]->isVisible());
        QCOMPARE(shown[i]->size(), QSize(40, 40));
        QCOMPARE(shown[i]->y(), 0);
        // Each button starts two pixels after the previous right edge, a one-pixel gap: one at x
        // 1700, 40 wide, has right() 1739, so the next starts at 1741.
        if (i > 0)
            QCOMPARE(shown[i]->x(), shown[i - 1]->geometry().right() + 2);
    }
    // right() is x + width - 1, so the last button ends on the bar's final column, 1919 here.
    QCOMPARE(shown.last()->geometry().right(), bar.width() - 1);
}

void TitleBarTest::scaleSizesBarLogoAndButtons_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("logo");
    QTest::addColumn<int>("button");

    QTest::newRow("1") << 1.0 << 40 << QRect(30, 0, 200, 40) << 40;
    // Every length scales by 1.5: the logo moves from 30 to 45 and grows from 200 x 40 to 300 x
    // 60.
    QTest::newRow("1.5") << 1.5 << 60 << QRect(45, 0, 300, 60) << 60;
    // The gap is the scale truncated to an int, so 0.8 gives 0 and 1.5 gives 1.
    QTest::newRow("0.8: no spacing between buttons") << 0.8 << 32 << QRect(24, 0, 160, 32) << 32;
}

void TitleBarTest::scaleSizesBarLogoAndButtons()
{
    QFETCH(double, scale);
    QFETCH(int, height);
    QFETCH(QRect, logo);
    QFETCH(int, button);

    uiScale = uiScaleX = uiScaleY = scale;
    IMainTitleWidget bar(testApp());
    bar.resize(1600, bar.height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    // A fixed height: minimum and maximum both equal the scaled 40.
    QCOMPARE(bar.minimumHeight(), height);
    QCOMPARE(bar.maximumHeight(), height);
    QCOMPARE(bar.findChild<QLabel*>()->geometry(), logo);
    IIToolButton* minimize = buttonWithId(&bar, TitleBarButton::Minimize);
    IIToolButton* maximize = buttonWithId(&bar, TitleBarButton::Maximize);
    QCOMPARE(minimize->size(), QSize(button, button));
    QCOMPARE(maximize->x() - minimize->geometry().right() - 1, static_cast<int>(scale));
}

void TitleBarTest::logoIsLookedUpBesideTheProgram_data()
{
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QColor>("shown");

    QTest::newRow("beside the program") << true << false << QColor(Qt::red);
    QTest::newRow("installed share folder") << false << true << QColor(Qt::blue);
    QTest::newRow("beside the program comes first") << true << true << QColor(Qt::red);
    QTest::newRow("missing leaves the label empty") << false << false << QColor();
}

void TitleBarTest::logoIsLookedUpBesideTheProgram()
{
    QFETCH(bool, besideProgram);
    QFETCH(bool, installed);
    QFETCH(QColor, shown);

    // A name of this run's own, so no other file is read or left behind.
    logoFileName = QStringLiteral("test_logo_%1.png").arg(QCoreApplication::applicationPid());
    const QString appDir = QCoreApplication::applicationDirPath();
    // Writes a 50 x 10 picture of one colour into the folder, creating it first, and records the
    // path for cleanup.
    auto write = [this](const QString& folder, const QColor& colour) {
        QVERIFY(QDir().mkpath(folder));
        QImage picture(50, 10, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = folder + logoFileName;
        QVERIFY(picture.save(path));
        writtenFiles << path;
    };
    if (besideProgram)
        write(appDir + "/logo/", Qt::red);
    if (installed)
        write(appDir + "/../share/lumidra/logo/", Qt::blue);

    // The logo is looked up when the bar is built, so the files must exist before this.
    IMainTitleWidget bar(testApp());
    const QLabel* label = bar.findChild<QLabel*>();
    QCOMPARE(label->size(), QSize(200, 40));
    const QPixmap logo = shownLogo(&bar);
    // An invalid colour marks the row where neither file exists: the label then holds no pixmap.
    if (!shown.isValid()) {
        QVERIFY(logo.isNull());
        return;
    }
    // Stretched to the label whatever the picture's own proportions.
    QCOMPARE(logo.size(), QSize(200, 40));
    // The centre pixel tells which file won: red for beside the program, blue for the share
    // folder.
    QCOMPARE(logo.toImage().pixelColor(100, 20), shown);
}

void TitleBarTest::shippedLogoIsCopiedBesideTheProgram()
{
    // The macro names a folder fixed at build time, so this checks the logo kept there under its
    // shipped name.
    const QImage logo(QStringLiteral(LUMIDRA_APP_DIR "/logo/cur_use_logo.png"));
    QVERIFY(!logo.isNull());
    // Drawn for the 5:1 label, with a see-through background for the dark bar.
    QCOMPARE(logo.width(), 5 * logo.height());
    QVERIFY(logo.hasAlphaChannel());
    // The top-left pixel must be fully transparent.
    QCOMPARE(logo.pixelColor(0, 0).alpha(), 0);
}

void TitleBarTest::settingsRunsTheDialogModally()
{
    MainFrame frame(testApp(), nullptr);
    testApp()->frame = &frame;
    frame.setGeometry(100, 100, 1000, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Parented to the frame, which deletes it.
    frame.settingFrame = new ISettingFrame(testApp(), &frame);
    IMainTitleWidget bar(testApp());

    bool shownModally = false;
    // Runs inside the dialog's own event loop, started by the click below: it records whether the
    // dialog is visible and is the active modal widget, then closes it so the click can return.
    QTimer::singleShot(0, this, [&frame, &shownModally] {
        shownModally = frame.settingFrame->isVisible() && QApplication::activeModalWidget() == frame.settingFrame;
        frame.settingFrame->showFrame(false);
    });
    // Returns only once the dialog has closed.
    buttonWithId(&bar, TitleBarButton::Settings)->click();
    QVERIFY(shownModally);
    QVERIFY(!frame.settingFrame->isVisible());
}

void TitleBarTest::buttonsDoNothingWithoutTheirTarget()
{
    IMainTitleWidget bar(testApp());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    IIToolButton* maximize = buttonWithId(&bar, TitleBarButton::Maximize);
    IIToolButton* restore = buttonWithId(&bar, TitleBarButton::Restore);

    // No main window yet: nothing to act on, and the pair keeps its state.
    for (IIToolButton* button : bar.findChildren<IIToolButton*>())
        button->click();
    // Clicking every button, Close and Minimize included, must leave Maximize shown and Restore
    // hidden.
    QVERIFY(maximize->isVisible());
    QVERIFY(!restore->isVisible());
    // A drag and a double-click on the bar also find no window; the test only needs them to
    // return.
    sendMouse(&bar, QEvent::MouseButtonPress, QPoint(400, 10));
    sendMouse(&bar, QEvent::MouseMove, QPoint(420, 20));
    sendMouse(&bar, QEvent::MouseButtonRelease, QPoint(420, 20));
    sendMouse(&bar, QEvent::MouseButtonDblClick, QPoint(420, 20));

    // A main window that has no settings dialog yet: Settings does nothing.
    MainFrame frame(testApp(), nullptr);
    // Cleared so Settings finds no dialog to show.
    frame.settingFrame = nullptr;
    testApp()->frame = &frame;
    buttonWithId(&bar, TitleBarButton::Settings)->click();
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr));
}

int main(int argc, char** argv)
{
    TestApplication app(QStringLiteral("LumidraTitleBarTest"), argc, argv);
    int result = 0;
    {
        // Destroyed at the end of this block, before the shared instances go and while the
        // application still exists.
        TitleBarTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    IInstanceTeardown::releaseAll();
    return result;
}

#include "tst_titlebar.moc"
