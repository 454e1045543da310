/*
 * Checks the notice widget, which shows a message on a translucent panel, sizes itself to the
 * text, and fades out and hides on a timer. Every test but the last builds its own parentless box;
 * the last uses the shared instance and its release by the teardown registry. Sizes and styles
 * come from the board scale globals, which init resets to 1 before every test so data rows cannot
 * leak into later ones. Timing checks allow for coarse timers firing 5 % early through earliest().
 */
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QScreen>
#include <QtTest>

namespace {

// Passed to showMessage, this place centres the box on the primary screen; showText keeps it as
// given.
const QPoint centred(-1000, -1000);

QLabel* labelOf(ITimeMsgBox& box)
{
    // The first QLabel among the box's descendants, taken to be its text label.
    return box.findChild<QLabel*>();
}

QWidget* panelOf(ITimeMsgBox& box)
{
    // The first direct child widget of any name: the rounded panel behind the label.
    return box.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Nothing is left that could fade or hide the notice by itself.
bool nothingPending(ITimeMsgBox& box)
{
    // Any active timer, or any animation that is running or paused, counts as pending.
    const auto timers = box.findChildren<QTimer*>();
    for (QTimer* timer : timers) {
        if (timer->isActive())
            return false;
    }
    const auto animations = box.findChildren<QAbstractAnimation*>();
    for (QAbstractAnimation* animation : animations) {
        if (animation->state() != QAbstractAnimation::Stopped)
            return false;
    }
    return true;
}

} // namespace

// Qt's coarse timers may fire up to 5 % early.
static qint64 earliest(qint64 ms)
{
    // Example: 300 ms gives 285, so a hide seen at 290 ms still passes.
    return ms * 95 / 100;
}

class TimeMsgBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void windowIsFramelessOnTopAndPassive();
    void initialLookFollowsBoardScale_data();
    void initialLookFollowsBoardScale();
    void boxFitsShortText();
    void onlyBothCoordinatesAtMinus1000Centre_data();
    void onlyBothCoordinatesAtMinus1000Centre();
    void wideTextWrapsWithinMaximumWidth();
    void hidesAfterItsTimeAndFade();
    void newMessageRestartsTimeAndStopsFade_data();
    void newMessageRestartsTimeAndStopsFade();
    void showTextStaysUntilHidden();
    void colourAndBackgroundStyles();
    void sharedInstanceIsReleasedByTeardown();
};

void TimeMsgBoxTest::init()
{
    // Sizes and fonts are computed from these when a box is built, so each test starts at the
    // reference scale.
    boardUiScale = boardUiScaleX = boardUiScaleY = 1;
}

void TimeMsgBoxTest::windowIsFramelessOnTopAndPassive()
{
    ITimeMsgBox box(nullptr);
    // The window flags without the window type bits must equal this exact value, so any added or
    // removed hint fails.
    QCOMPARE(int(box.windowFlags() & ~Qt::WindowType_Mask), 0x40800);
    QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(box.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!box.isVisible());
}

void TimeMsgBoxTest::initialLookFollowsBoardScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("panelStyle");
    QTest::addColumn<int>("labelMaximum");

    QTest::newRow("reference") << 1.0 << 1.0 << 50 << 24
                               << "QWidget{background-color:rgb(0,0,0,100);border-radius:8px;}" << 500;
    // Height, point size and radius follow the overall scale, the label's maximum width the
    // horizontal one: 50 x 4/3 truncates to 66, 24 x 4/3 is 32, 8 x 4/3 prints as 10.6667 and 500
    // x 4/3 truncates to 666.
    QTest::newRow("2560x1440") << 4.0 / 3 << 4.0 / 3 << 66 << 32
                               << "QWidget{background-color:rgb(0,0,0,100);border-radius:10.6667px;}" << 666;
    // Only the horizontal scale differs, so just the label maximum changes: 500 x 1.5 = 750.
    QTest::newRow("ultrawide") << 1.0 << 1.5 << 50 << 24
                               << "QWidget{background-color:rgb(0,0,0,100);border-radius:8px;}" << 750;
}

void TimeMsgBoxTest::initialLookFollowsBoardScale()
{
    QFETCH(double, scale);
    QFETCH(double, scaleX);
    QFETCH(int, height);
    QFETCH(int, pointSize);
    QFETCH(QString, panelStyle);
    QFETCH(int, labelMaximum);

    boardUiScale = scale;
    boardUiScaleX = scaleX;
    ITimeMsgBox box(nullptr);
    QCOMPARE(box.height(), height);
    QCOMPARE(panelOf(box)->height(), height);
    QCOMPARE(panelOf(box)->styleSheet(), panelStyle);
    QLabel* label = labelOf(box);
    QCOMPARE(label->font().pointSize(), pointSize);
    QVERIFY(label->font().bold());
    QCOMPARE(label->maximumWidth(), labelMaximum);
    QCOMPARE(label->styleSheet(), QStringLiteral("QLabel{background-color:transparent;color:white;}"));
}

void TimeMsgBoxTest::boxFitsShortText()
{
    ITimeMsgBox box(nullptr);
    box.showMessage(QStringLiteral("Video is saved."), 1000, QPoint(100, 200));

    QLabel* label = labelOf(box);
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->text(), QStringLiteral("Video is saved."));
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    // Box and panel add 40 pixels of width and 20 of height around the label.
    const QSize expected(label->width() + 40, label->height() + 20);
    QCOMPARE(box.size(), expected);
    QCOMPARE(panelOf(box)->size(), expected);
    QCOMPARE(box.pos(), QPoint(100, 200));
    QVERIFY(box.isVisible());
    QCOMPARE(box.windowOpacity(), 1.0);
}

void TimeMsgBoxTest::onlyBothCoordinatesAtMinus1000Centre_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("centres");
    QTest::newRow("(-1000, -1000) centres") << centred << true;
    QTest::newRow("(-1000, 0) is a place") << QPoint(-1000, 0) << false;
    QTest::newRow("(0, -1000) is a place") << QPoint(0, -1000) << false;
    QTest::newRow("top right") << QPoint(1460, 25) << false;
}

void TimeMsgBoxTest::onlyBothCoordinatesAtMinus1000Centre()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, centres);

    ITimeMsgBox box(nullptr);
    // A first message of another size must not skew the centring of the next.
    box.showMessage(QStringLiteral("x"), 1000, QPoint(0, 0));
    box.showMessage(QStringLiteral("Current resolution: 1920*1080"), 1000, pos);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Example: a 1920 x 1080 screen and a 400 x 50 box give (760, 515); any other place is used
    // exactly as given.
    const QPoint expected
        = centres ? QPoint((screen.width() - box.width()) / 2, (screen.height() - box.height()) / 2) : pos;
    QCOMPARE(box.pos(), expected);
}

void TimeMsgBoxTest::wideTextWrapsWithinMaximumWidth()
{
    // Raises the label's maximum width to 600, so text wider than 500 pixels must wrap at no more
    // than 600.
    boardUiScaleX = 1.2;
    ITimeMsgBox box(nullptr);
    box.showMessage(QStringLiteral("Short"), 1000, QPoint(0, 0));
    const int oneLine = box.height();

    const QString wide = QStringLiteral("Resolution settings failed, please re-select. Resolution settings failed, "
                                        "please re-select.");
    QLabel* label = labelOf(box);
    QVERIFY(label->fontMetrics().horizontalAdvance(wide) > 500);
    box.showMessage(wide, 1000, QPoint(0, 0));
    QVERIFY(label->wordWrap());
    QVERIFY(label->width() <= 600);
    // Wrapping must add more than half a line to the one-line height.
    QVERIFY(box.height() > oneLine + label->fontMetrics().height() / 2);
    QCOMPARE(box.size(), QSize(label->width() + 40, label->height() + 20));

    // Text that fits unwraps again.
    box.showMessage(QStringLiteral("Short"), 1000, QPoint(0, 0));
    QVERIFY(!label->wordWrap());
    // Word wrap is off again and the height returns to the one-line value.
    QCOMPARE(box.height(), oneLine);
}

void TimeMsgBoxTest::hidesAfterItsTimeAndFade()
{
    ITimeMsgBox box(nullptr);
    QElapsedTimer shown;
    shown.start();
    box.showMessage(QStringLiteral("Video is saved."), 300, centred);
    QVERIFY(box.isVisible());

    // A starved test process may see the fade only once it has ended, so visibility is not
    // checked here; the hide time below proves the fade ran after the display time.
    QTRY_VERIFY_WITH_TIMEOUT(box.windowOpacity() < 0.9, 5000);
    // Fading must not begin before the display time: at least 285 ms after showing.
    QVERIFY(shown.elapsed() >= earliest(300));
    QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), 5000);
    // Hidden only after display time plus a 1000 ms fade, here no earlier than 1235 ms.
    QVERIFY(shown.elapsed() >= earliest(300 + 1000));

    // The object stays for the next message.
    box.showMessage(QStringLiteral("Again"), 300, centred);
    QVERIFY(box.isVisible());
    // A later message makes the box fully opaque again.
    QCOMPARE(box.windowOpacity(), 1.0);
}

void TimeMsgBoxTest::newMessageRestartsTimeAndStopsFade_data()
{
    QTest::addColumn<bool>("whileFading");
    QTest::newRow("while the first is shown") << false;
    QTest::newRow("while the first fades") << true;
}

void TimeMsgBoxTest::newMessageRestartsTimeAndStopsFade()
{
    QFETCH(bool, whileFading);

    ITimeMsgBox box(nullptr);
    box.showMessage(QStringLiteral("First"), 100, centred);
    // In the fading row the second message arrives once opacity has dropped below 0.9.
    if (whileFading)
        QTRY_VERIFY_WITH_TIMEOUT(box.windowOpacity() < 0.9, 5000);

    QElapsedTimer second;
    second.start();
    box.showMessage(QStringLiteral("Second message"), 500, QPoint(10, 20));
    QCOMPARE(box.windowOpacity(), 1.0);
    QCOMPARE(labelOf(box)->text(), QStringLiteral("Second message"));
    QCOMPARE(box.pos(), QPoint(10, 20));

    // The first message's timer or fade would hide it sooner than its own time and fade.
    QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), 8000);
    // The second message must get its full 500 ms plus the fade, at least 1425 ms; the elapsed
    // time is printed on failure.
    QVERIFY2(second.elapsed() >= earliest(500 + 1000), qPrintable(QString::number(second.elapsed())));
}

void TimeMsgBoxTest::showTextStaysUntilHidden()
{
    ITimeMsgBox box(nullptr);
    box.showMessage(QStringLiteral("First"), 100, centred);
    QTRY_VERIFY_WITH_TIMEOUT(box.windowOpacity() < 0.9, 5000);

    // Unlike showMessage, showText puts the box at the point as given, even (-1000, -1000), and
    // leaves no timer or animation running.
    box.showText(QStringLiteral("Stays"), centred);
    QVERIFY(box.isVisible());
    QCOMPARE(box.windowOpacity(), 1.0);
    QCOMPARE(box.pos(), centred);
    QVERIFY(nothingPending(box));
}

void TimeMsgBoxTest::colourAndBackgroundStyles()
{
    ITimeMsgBox box(nullptr);
    QFont font(QStringLiteral("Liberation Sans"), 18);
    box.setTextColor(font, QColor(235, 120, 7));
    // setTextColor sets both the label's font and its colour style.
    QCOMPARE(labelOf(box)->styleSheet(), QStringLiteral("QLabel{background-color:transparent;color:rgb(235,120,7);"));
    QCOMPARE(labelOf(box)->font().pointSize(), 18);

    box.setBackground(QColor(10, 20, 30, 40), 6);
    QCOMPARE(
        panelOf(box)->styleSheet(), QStringLiteral("QWidget{background-color:rgb(10,20,30,40);border-radius:6px;}"));
}

void TimeMsgBoxTest::sharedInstanceIsReleasedByTeardown()
{
    QPointer<ITimeMsgBox> shared = ITimeMsgBox::instance();
    QVERIFY(shared);
    QCOMPARE(ITimeMsgBox::instance(), shared.data());
    // Parentless, so only the teardown registry deletes it.
    QVERIFY(!shared->parent());

    // Released mid-fade, as at an exit right after a notice.
    shared->showMessage(QStringLiteral("Video is saved."), 50, centred);
    QTRY_VERIFY_WITH_TIMEOUT(shared->windowOpacity() < 1, 5000);
    IInstanceTeardown::releaseAll();
    // The QPointer going null shows the box was deleted at once, not deferred.
    QVERIFY(shared.isNull());
    // Lets events queued for the interrupted fade be delivered after the deletion.
    QCoreApplication::processEvents();

    // A later notice gets a fresh one, which main's teardown releases at exit.
    ITimeMsgBox* next = ITimeMsgBox::instance();
    QVERIFY(next);
    // Left showing; main's releaseAll deletes it at exit.
    next->showMessage(QStringLiteral("Saving, please wait!"), 1000, centred);
}

int main(int argc, char** argv)
{
    // The notice's font sizes are given for a 96 DPI desktop.
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    TimeMsgBoxTest test;
    const int result = QTest::qExec(&test, argc, argv);
    // As the program does: shared widgets go while the application object still exists.
    IInstanceTeardown::releaseAll();
    return result;
}

#include "tst_timemsgbox.moc"
