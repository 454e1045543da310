// The recording result box and the permission notice as real windows.
#include "ClockedWait.h"
#include "ModalAnswers.h"
#include "X11Tools.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "capture/IMacosPermissionBox.h"
#include "capture/IVideoRecordMsgBox.h"
#include "ui/kit/IIToolButton.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Returns the first tool button whose text matches exactly, or null when there is none.
IIToolButton* buttonWithText(QWidget* box, const QString& text)
{
    for (IIToolButton* button : box->findChildren<IIToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Stands in for the desktop: records what it was asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Holds the URLs in the order they were requested; each row clears it before use.
    QList<QUrl> opened;

public Q_SLOTS:
    // Reached by name through QDesktopServices::setUrlHandler, so it must stay a slot taking a
    // const QUrl&.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

class VideoRecordBoxesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resultBoxOpensTheFileAndTheFolder_data();
    void resultBoxOpensTheFileAndTheFolder();
    void resultBoxOpensOverTheMiddleOfItsWindow();
    void permissionBoxShowsTheKindsTexts_data();
    void permissionBoxShowsTheKindsTexts();

private:
    QTemporaryDir folder;
    UrlCatcher catcher;
    // One box for every row: it is reused, as after each recording.
    IVideoRecordMsgBox* resultBox = nullptr;
};

// Fixes the scales at 1.0, so the button-width check below expects exactly 16 extra pixels.
void VideoRecordBoxesTest::initTestCase()
{
    QVERIFY(folder.isValid());
    uiScale = uiScaleX = uiScaleY = 1.0;
    // The folder name contains a space and ends with a slash; it is compared verbatim with the
    // folder the box asks to open.
    videoPath = folder.path() + QStringLiteral("/videos dir/");
    // Sends every file: URL opened through QDesktopServices to the catcher instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    resultBox = new IVideoRecordMsgBox(nullptr);
}

void VideoRecordBoxesTest::cleanupTestCase()
{
    // Removes the handler before the catcher, a member, is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    delete resultBox;
}

void VideoRecordBoxesTest::resultBoxOpensTheFileAndTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "20261215060000.mp4";
    QTest::newRow("spaces") << "my recordings/lesson one.mp4";
    QTest::newRow("non-ASCII") << "录像/Übung ä 1.mp4";
    // The label must hold the path verbatim, markup characters included.
    QTest::newRow("markup characters") << "a <b>&amp; c.mp4";
}

void VideoRecordBoxesTest::resultBoxOpensTheFileAndTheFolder()
{
    QFETCH(QString, name);
    const QString path = folder.path() + '/' + name;
    catcher.opened.clear();
    QString shown;
    bool wasVisibleAfterOpening = false;
    bool answered = false;
    // The handler runs while showFrame waits on the modal box; answered shows that it ran.
    answerNextModal<IVideoRecordMsgBox>(
        [&](IVideoRecordMsgBox* box) {
            // A failed check must not leave the modal box waiting forever.
            const auto closeAnyway = qScopeGuard([box] { box->accept(); });
            QVERIFY(QTest::qWaitForWindowExposed(box));
            shown = box->findChild<QLabel*>()->text();
            QTest::mouseClick(buttonWithText(box, "Open file"), Qt::LeftButton);
            QTest::mouseClick(buttonWithText(box, "Open directory"), Qt::LeftButton);
            // Opening the file and the folder must leave the box open; only Close dismisses it.
            wasVisibleAfterOpening = box->isVisible();
            QTest::mouseClick(buttonWithText(box, "Close"), Qt::LeftButton);
        },
        &answered);
    // Returns only once the box has closed.
    resultBox->showFrame(true, path);
    QVERIFY(answered);
    QVERIFY(!resultBox->isVisible());
    QVERIFY(wasVisibleAfterOpening);
    QCOMPARE(shown, path);
    QCOMPARE(catcher.opened.size(), 2);
    QVERIFY(catcher.opened.at(0).isLocalFile());
    QCOMPARE(catcher.opened.at(0).toLocalFile(), path);
    // The second request is always videoPath, not the folder of the file, even for names with
    // subfolders.
    QCOMPARE(catcher.opened.at(1).toLocalFile(), videoPath);
}

// After each recording the box opens again over the middle of the main window, also when it opens
// soon after it closed.
void VideoRecordBoxesTest::resultBoxOpensOverTheMiddleOfItsWindow()
{
    // Off the screen's middle, so that a box centred on the screen is not taken for one on it.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    // Frameless, so the geometry the X server reports equals the widget geometry compared below.
    window.setGeometry(200, 150, 1200, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits until the X server reports the window where it was put, so the centre comparison uses
    // its final place.
    WAIT_COMPARE(x11::windowGeometry(QString::number(window.winId())), window.geometry(), x11::waitMs);
    IVideoRecordMsgBox box(&window);
    // Three showings cover the box opening again soon after it closed.
    for (int showing = 1; showing <= 3; ++showing) {
        QRect placed;
        bool answered = false;
        answerNextModal<IVideoRecordMsgBox>(
            [&](IVideoRecordMsgBox* shown) {
                // Closing through showFrame(false) ends the modal wait even when a check fails.
                const auto closeAnyway = qScopeGuard([shown] { shown->showFrame(false, QString()); });
                QVERIFY(QTest::qWaitForWindowExposed(shown));
                // Where the X server shows it, once the window manager has placed it.
                const QString id = QString::number(shown->winId());
                const auto centred = [&] {
                    placed = x11::windowGeometry(id);
                    // Allows up to 2 px of Manhattan distance between the two centres for
                    // rounding.
                    return (placed.center() - window.geometry().center()).manhattanLength() <= 2;
                };
                WAIT_VERIFY2(centred(),
                    qPrintable(QStringLiteral("showing %1 at %2,%3 %4 x %5")
                                   .arg(showing)
                                   .arg(placed.x())
                                   .arg(placed.y())
                                   .arg(placed.width())
                                   .arg(placed.height())),
                    x11::waitMs);
            },
            &answered);
        box.showFrame(true, folder.path() + QStringLiteral("/%1.mp4").arg(showing));
        QVERIFY(answered);
        // Stops after the first showing that fails instead of reporting the same fault three
        // times.
        if (QTest::currentTestFailed())
            return;
    }
}

void VideoRecordBoxesTest::permissionBoxShowsTheKindsTexts_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    const QString microphone = "The application requires microphone access to record the audio.";
    const QString screen = "The application requires Screen Recording access to record the video.";
    QTest::newRow("microphone") << QList<int> { 0 } << microphone << "Microphone Preferences...";
    QTest::newRow("screen") << QList<int> { 1 } << screen << "Screen Recording Preferences...";
    // A kind other than 0 or 1 keeps the current message; a fresh box shows the microphone texts.
    QTest::newRow("unknown kind first") << QList<int> { 5 } << microphone << "Microphone Preferences...";
    QTest::newRow("unknown kind keeps the last") << QList<int> { 1, 5 } << screen << "Screen Recording Preferences...";
    QTest::newRow("back to microphone") << QList<int> { 1, 0 } << microphone << "Microphone Preferences...";
}

void VideoRecordBoxesTest::permissionBoxShowsTheKindsTexts()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QString, text);
    QFETCH(QString, button);
    IMacosPermissionBox box(nullptr);
    // Every kind is shown in turn on the same box, but only the last showing's texts are compared.
    for (int i = 0; i < kinds.size(); ++i) {
        const int kind = kinds.at(i);
        QString shownText;
        QString shownButton;
        int buttonWidth = 0;
        QFont buttonFont;
        bool answered = false;
        answerNextModal<IMacosPermissionBox>(
            [&](IMacosPermissionBox* shown) {
                const auto closeAnyway = qScopeGuard([shown] { shown->accept(); });
                QVERIFY(QTest::qWaitForWindowExposed(shown));
                shownText = shown->findChild<QLabel*>()->text();
                IIToolButton* preferences = shown->findChild<IIToolButton*>();
                shownButton = preferences->text();
                buttonWidth = preferences->width();
                buttonFont = preferences->font();
                // Its button is the one way out: the box has no close box and ignores Escape.
                QTest::mouseClick(preferences, Qt::LeftButton);
            },
            &answered);
        // Shows the box modally; it returns after the preferences button is clicked.
        box.setMessage(kind);
        QVERIFY(answered);
        QVERIFY(!box.isVisible());
        if (i + 1 < kinds.size())
            continue;
        QCOMPARE(shownText, text);
        QCOMPARE(shownButton, button);
        // At uiScale 1.0 the width is the text's advance plus 16, truncated to an integer.
        QCOMPARE(buttonWidth, static_cast<int>(QFontMetrics(buttonFont).horizontalAdvance(button) + 16 * uiScale));
    }
}

// A custom main, so that the test object is destroyed, by the inner scope, before
// IInstanceTeardown::releaseAll runs.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int result = 0;
    {
        VideoRecordBoxesTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    IInstanceTeardown::releaseAll();
    return result;
}

#include "tst_videorecordboxes.moc"
