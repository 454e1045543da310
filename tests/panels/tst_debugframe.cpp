/*
 * Tests the debug log window singleton: its fixed frameless stay-on-top top-level form, the time
 * prefix on each appended line, its three caption buttons and its close box. init clears the text
 * edit and hides the window, because the same instance carries over between tests.
 */
#include "../ui/MouseEvents.h"
#include "app/SettingsVariables.h"
#include "panels/IDebugFrame.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/PopupGeometry.h"

#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>

namespace {

// Returns the first IIToolButton under window with exactly the given text, or nullptr.
IIToolButton* textButton(QWidget* window, const QString& text)
{
    for (IIToolButton* button : window->findChildren<IIToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Returns the whole plain text of the log's text edit.
QString logText()
{
    return IDebugFrame::instance()->findChild<QTextEdit*>()->toPlainText();
}

} // namespace

class DebugFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void windowIsAFixedFramelessTopLevel();
    void linesStartWithTheTime_data();
    void linesStartWithTheTime();
    void buttons_data();
    void buttons();
    void closeBoxHidesAndKeepsTheLines();
};

void DebugFrameTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
    IDebugFrame::instance()->findChild<QTextEdit*>()->clear();
    IDebugFrame::instance()->hide();
}

void DebugFrameTest::windowIsAFixedFramelessTopLevel()
{
    IDebugFrame* window = IDebugFrame::instance();
    // A second call returns the same instance.
    QCOMPARE(IDebugFrame::instance(), window);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->parentWidget());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window must not be a tool window.
    QVERIFY(window->windowType() != Qt::Tool);
    QVERIFY(!window->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window->size(), QSize(800, 600));
    QCOMPARE(window->minimumSize(), QSize(800, 600));
    QCOMPARE(window->maximumSize(), QSize(800, 600));
}

void DebugFrameTest::linesStartWithTheTime_data()
{
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("text") << false << "camera opened";
    QTest::newRow("negative number") << true << "-5";
}

void DebugFrameTest::linesStartWithTheTime()
{
    QFETCH(bool, number);
    QFETCH(QString, text);

    if (number)
        IDebugFrame::instance()->appendNumber(text.toInt());
    else
        IDebugFrame::instance()->appendLine(text);
    // The expected log is exactly one line: hh:mm:ss, a space, three more digits, two spaces, then
    // the escaped text. A number appended as an int shows as its decimal form, for example "-5".
    const QRegularExpression line(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d\\d\\d  %1$").arg(QRegularExpression::escape(text)));
    QVERIFY2(line.match(logText()).hasMatch(), qPrintable(logText()));
}

void DebugFrameTest::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("linesKept");

    // Rows pick a button by its caption; visible and linesKept describe the window and the log
    // after the click.
    QTest::newRow("clear empties") << "清空" << true << false;
    QTest::newRow("export changes nothing") << "导出" << true << true;
    QTest::newRow("close hides and keeps the lines") << "关闭" << false << true;
}

void DebugFrameTest::buttons()
{
    QFETCH(QString, button);
    QFETCH(bool, visible);
    QFETCH(bool, linesKept);

    IDebugFrame* window = IDebugFrame::instance();
    window->appendLine(QStringLiteral("first"));
    window->appendLine(QStringLiteral("second"));
    const QString before = logText();
    window->show();
    textButton(window, button)->click();

    QCOMPARE(window->isVisible(), visible);
    QCOMPARE(logText(), linesKept ? before : QString());
    // Showing the window again checks that it reopens with the same log.
    window->show();
    QCOMPARE(logText(), linesKept ? before : QString());
}

void DebugFrameTest::closeBoxHidesAndKeepsTheLines()
{
    IDebugFrame* window = IDebugFrame::instance();
    window->appendLine(QStringLiteral("kept"));
    window->show();
    // Centre of the close box computed for the window's width at the current scale.
    const QPoint closeBox = closeBoxRect(window->width(), uiScale, uiScaleX, uiScaleY).center().toPoint();
    clickAt(window, closeBox, closeBox);
    QVERIFY(!window->isVisible());
    // The line survives hiding; it ends with the two-space separator and its text.
    QVERIFY(logText().endsWith(QStringLiteral("  kept")));
}

QTEST_MAIN(DebugFrameTest)
#include "tst_debugframe.moc"
