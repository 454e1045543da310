#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ui/kit/ITimeMsgBox.h"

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
    QVERIFY(QTest::qWaitForWindowActive(&work));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());

    ITimeMsgBox* notice = ITimeMsgBox::instance();
    notice->showMessage(QStringLiteral("Video is saved."), 3000, QPoint(-1000, -1000));
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    // Centred on the 1920 x 1080 screen.
    QTRY_COMPARE(notice->pos(), QPoint((1920 - notice->width()) / 2, (1080 - notice->height()) / 2));

    // Focus would move when the window manager handles the new window; give it the time to.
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
