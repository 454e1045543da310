#include "ClockedWait.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ui/kit/ITimeMsgBox.h"

#include "X11Tools.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// Runs on a real X server with a window manager, which focuses new windows unless told not to.
class TimeMsgBoxFocusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noticeLeavesFocusWithTheUser();
};

void TimeMsgBoxFocusTest::noticeLeavesFocusWithTheUser()
{
    boardUiScale = boardUiScaleX = boardUiScaleY = 1;

    QWidget work;
    auto* layout = new QVBoxLayout(&work);
    auto* editor = new QLineEdit;
    layout->addWidget(editor);
    work.setGeometry(100, 100, 400, 200);
    work.show();
    work.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&work, x11::waitMs));
    editor->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), x11::waitMs);

    ITimeMsgBox* notice = ITimeMsgBox::instance();
    // Shown long enough to outlast a slow window manager.
    notice->showMessage(QStringLiteral("Video is saved."), 60000, QPoint(-1000, -1000));
    QVERIFY(QTest::qWaitForWindowExposed(notice, x11::waitMs));
    // Centred on the 1920 x 1080 screen.
    QTRY_COMPARE_WITH_TIMEOUT(
        notice->pos(), QPoint((1920 - notice->width()) / 2, (1080 - notice->height()) / 2), x11::waitMs);

    // The window manager gives focus to a new window while it takes it in. Once it has, a fixed
    // wait only lets a focus change that should not come reach us.
    WAIT_VERIFY(x11::managed(QString::number(notice->winId())), x11::waitMs);
    QTest::qWait(500);
    QCOMPARE(QApplication::activeWindow(), &work);
    QVERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QCOMPARE(editor->text(), QStringLiteral("abc"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TimeMsgBoxFocusTest test;
    const int result = QTest::qExec(&test, argc, argv);
    IInstanceTeardown::releaseAll();
    return result;
}

#include "tst_timemsgboxfocus.moc"
