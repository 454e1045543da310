/*
 * Drives the shown main window's settings dialog with simulated clicks and checks the results. It
 * checks that the dialog opens modal and centred over the main window. A folder and the jpeg
 * format picked there must take the next photo and be written to the INI settings file. The single
 * test case relies on initTestCase having shown the window, and main installs a fake camera behind
 * the camera facade for the whole run.
 */
#include "FakeCameraFacade.h"
#include "FileDialogAnswer.h"
#include "ModalAnswers.h"
#include "MouseEvents.h"
#include "ToolButtons.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "panels/ISettingFrame.h"
#include "ui/IMainTitleWidget.h"
#include "ui/MainFrame.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/PopupGeometry.h"

#include <QDir>
#include <QFileDialog>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

template<typename T> T* childWithText(QWidget* parent, const QString& text)
{
    for (T* child : parent->findChildren<T*>()) {
        if (child->text() == text)
            return child;
    }
    return nullptr;
}

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit SettingsWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void chosenFolderAndFormatTakeTheNextPhotoAndAreSaved();
    void cleanupTestCase();

private:
    IApplication& app;
    MainFrame* frame = nullptr;
    QTemporaryDir folder;
};

void SettingsWindowTest::initTestCase()
{
    QVERIFY(folder.isValid());
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // Starting from png makes the later jpeg pick an observable change.
    photoFormat = QStringLiteral("png");
}

void SettingsWindowTest::chosenFolderAndFormatTakeTheNextPhotoAndAreSaved()
{
    ISettingFrame* dialog = frame->settingFrame;
    QVERIFY(dialog);
    bool modal = false;
    QPoint place;
    QPoint expected;
    // Registered before the Settings click, which blocks until the dialog closes, so every step of
    // the dialog happens inside this callback.
    answerNextModal<ISettingFrame>([&](ISettingFrame* shown) {
        modal = shown == dialog && dialog->isVisible();
        place = dialog->pos();
        const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
        // Centre over the frame: a frame 1920 wide at x 0 with a dialog 800 wide gives x 560.
        expected = QPoint(
            origin.x() + (frame->width() - dialog->width()) / 2, origin.y() + (frame->height() - dialog->height()) / 2);

        childWithText<QToolButton>(dialog, QStringLiteral("Save"))->click();
        // Armed before the path button is clicked, because the file dialog it opens is modal too.
        answerNextModal<QFileDialog>([this](QFileDialog* files) {
            // Armed before the file dialog is accepted, so the message box that follows is
            // answered with OK.
            answerNextModal<IMsgBox>([](IMsgBox* box) { box->onOK(); });
            QVERIFY(acceptFileDialog(files, folder.path()));
        });
        childWithText<IIToolButton>(dialog, QStringLiteral("Setup picture file path"))->click();
        childWithText<QToolButton>(dialog, QStringLiteral("Format"))->click();
        childWithText<QRadioButton>(dialog, QStringLiteral("jpeg"))->click();

        // The close box is hit at its centre, reckoned from the dialog's width and the UI scale
        // factors.
        const QPoint closeBox = closeBoxRect(dialog->width(), uiScale, uiScaleX, uiScaleY).center().toPoint();
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, closeBox);
    });
    // Returns once the dialog has closed.
    buttonWithId(frame->titleWidget, static_cast<int>(TitleBarButton::Settings))->click();

    QVERIFY(modal);
    QCOMPARE(place, expected);
    QVERIFY(!dialog->isVisible());
    // The chosen folder is kept with a trailing slash.
    QCOMPARE(photoPath, folder.path() + QLatin1Char('/'));
    QCOMPARE(photoFormat, QStringLiteral("jpeg"));

    // Space on the frame must yield exactly one new file, named with the chosen format.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(frame, &space);
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files).size(), 1, 10000);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).first().endsWith(QStringLiteral(".jpeg")));

    frame->close();
    // The settings file is read only once the window has closed.
    QSettings stored(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(stored.value("path/photo").toString(), folder.path() + QLatin1Char('/'));
    QCOMPARE(stored.value("format/photo").toString(), QStringLiteral("jpeg"));
}

void SettingsWindowTest::cleanupTestCase()
{
    app.destroyMainWindow();
    frame = nullptr;
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_settingswindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        ICamera::setInstance(&facade);

        SettingsWindowTest test(app);
        result = QTest::qExec(&test, argc, argv);

        // Instances are released while the fake facade is still installed, and only then is the
        // facade closed and unset.
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_settingswindow.moc"
