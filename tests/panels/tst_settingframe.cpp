#include "app/SettingsVariables.h"
#include "panels/ISettingFrame.h"

#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {

QToolButton* pageButton(QWidget* dialog, const QString& text)
{
    for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QStringList checkedPages(QWidget* dialog)
{
    QStringList checked;
    for (const char* page : { "About", "Save", "Format" }) {
        if (pageButton(dialog, QLatin1String(page))->isChecked())
            checked << QLatin1String(page);
    }
    return checked;
}

} // namespace

class SettingFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void pageButtonsChooseThePage_data();
    void pageButtonsChooseThePage();
    void showFrameOpensOnAboutCentredOnParent();
};

void SettingFrameTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
}

void SettingFrameTest::pageButtonsChooseThePage_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("page");

    QTest::newRow("save") << QStringList({ "Save" }) << 1;
    QTest::newRow("format") << QStringList({ "Format" }) << 2;
    QTest::newRow("back to about") << QStringList({ "Format", "About" }) << 0;
    QTest::newRow("the shown page's button stays checked") << QStringList({ "Save", "Save" }) << 1;
}

void SettingFrameTest::pageButtonsChooseThePage()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, page);

    ISettingFrame dialog(nullptr, nullptr);
    for (const QString& text : clicks)
        pageButton(&dialog, text)->click();
    QCOMPARE(dialog.findChild<QStackedWidget*>()->currentIndex(), page);
    QCOMPARE(checkedPages(&dialog), QStringList({ clicks.last() }));
}

void SettingFrameTest::showFrameOpensOnAboutCentredOnParent()
{
    QWidget mainWindow;
    mainWindow.setGeometry(120, 80, 1000, 700);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    auto* dialog = new ISettingFrame(nullptr, &mainWindow);
    pageButton(dialog, QStringLiteral("Format"))->click();

    bool modal = false;
    QStringList checked;
    int page = -1;
    QPoint place;
    QTimer::singleShot(0, this, [&] {
        modal = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        checked = checkedPages(dialog);
        page = dialog->findChild<QStackedWidget*>()->currentIndex();
        place = dialog->pos();
        dialog->showFrame(false);
    });
    // Returns when the dialog closes.
    dialog->showFrame(true);

    QVERIFY(modal);
    QCOMPARE(checked, QStringList({ "About" }));
    QCOMPARE(page, 0);
    QCOMPARE(dialog->size(), QSize(650, 450));
    QCOMPARE(place, QPoint(120 + (1000 - 650) / 2, 80 + (700 - 450) / 2));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

QTEST_MAIN(SettingFrameTest)
#include "tst_settingframe.moc"
