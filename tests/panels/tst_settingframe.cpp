/*
 * Exercises the settings dialog ISettingFrame through its widgets alone. Tests find page buttons,
 * radio buttons, line edits and tool buttons by their text, click them, then check both the
 * widgets and the global settings variables they change. init resets those globals before every
 * test function, so each test starts from png, mp4, language 1033 and the /old/ folders. Modal
 * dialogs opened by a click are answered through answerNextModal callbacks registered before the
 * click. showFrame(true), which blocks, is inspected and closed from a zero-delay timer that fires
 * inside its event loop.
 */
#include "../ui/FileDialogAnswer.h"
#include "../ui/ModalAnswers.h"
#include "app/IConfigureService.h"
#include "app/RestartRequest.h"
#include "app/SettingsVariables.h"
#include "panels/ISettingFrame.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns the first tool button under `dialog` whose text matches exactly, or null when none does.
QToolButton* pageButton(QWidget* dialog, const QString& text)
{
    for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Lists the checked page buttons in About, Save, Format order; the tests expect exactly one entry
// at any time.
QStringList checkedPages(QWidget* dialog)
{
    QStringList checked;
    for (const char* page : { "About", "Save", "Format" }) {
        if (pageButton(dialog, QLatin1String(page))->isChecked())
            checked << QLatin1String(page);
    }
    return checked;
}

QRadioButton* formatButton(QWidget* dialog, const QString& format)
{
    for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
        if (button->text() == format)
            return button;
    }
    return nullptr;
}

// Texts of every checked radio button in findChildren order, picture and video formats together.
QStringList checkedFormats(QWidget* dialog)
{
    QStringList checked;
    for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
        if (button->isChecked())
            checked << button->text();
    }
    return checked;
}

// The main window stand-in: records that it was closed.
class MainWindowStandIn : public QWidget
{
public:
    // Incremented by each close event, so tests can tell whether and when the dialog closed the
    // window given to it as parent.
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// Offers a second language, so that the language box can change.
class TwoLanguageFrame : public ISettingFrame
{
public:
    explicit TwoLanguageFrame(QWidget* parent)
        : ISettingFrame(nullptr, parent)
    {
        // The base constructor built the About page from its own list.
        createLanguageList();
        QWidget* about = pageStack->widget(0);
        pageStack->removeWidget(about);
        // removeWidget only detaches the page; deleting it frees the old About page and its combo
        // box, so findChild later finds only the new box.
        delete about;
        pageStack->insertWidget(0, createAboutPage());
    }

protected:
    void createLanguageList() override
    {
        ISettingFrame::createLanguageList();
        // Becomes index 1 of the language box after the rebuild; the language tests select it to
        // start a change.
        languageList.append(new LanguageItem { QStringLiteral("2052"), QStringLiteral("Chinese") });
    }
};

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Called by QDesktopServices for each file URL while registered as its handler, so no folder
    // is really opened.
    void openUrl(const QUrl& url) { urls << url; }
};

} // namespace

class SettingFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void pageButtonsChooseThePage_data();
    void pageButtonsChooseThePage();
    void showFrameOpensOnAboutCentredOnParent();
    void aboutPageShowsTheApplicationAndItsLanguage();
    void choosingAFolder_data();
    void choosingAFolder();
    void openButtonsOpenTheFolderOfTheClick_data();
    void openButtonsOpenTheFolderOfTheClick();
    void formatPageChecksTheFormatsInEffect_data();
    void formatPageChecksTheFormatsInEffect();
    void clickingAFormatAssignsIt_data();
    void clickingAFormatAssignsIt();
    void openingShowsAFormatChangedMeanwhile();
    void declinedLanguageChangeKeepsTheLanguage();
    void confirmedLanguageChangeStoresItAndRestarts();
};

// QtTest runs this before every test function, so globals changed by one test (formats, paths,
// languageId) never carry into the next.
void SettingFrameTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
    languageId = QStringLiteral("1033");
    photoFormat = QStringLiteral("png");
    videoFormat = QStringLiteral("mp4");
    photoPath = QStringLiteral("/old/photos/");
    videoPath = QStringLiteral("/old/videos/");
}

void SettingFrameTest::pageButtonsChooseThePage_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("page");

    QTest::newRow("save") << QStringList({ "Save" }) << 1;
    QTest::newRow("format") << QStringList({ "Format" }) << 2;
    QTest::newRow("back to about") << QStringList({ "Format", "About" }) << 0;
    // Clicking the checked button again leaves it checked and the page unchanged.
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
    // Only the last clicked page's button is checked; for example, Format then About leaves just
    // About.
    QCOMPARE(checkedPages(&dialog), QStringList({ clicks.last() }));
}

void SettingFrameTest::showFrameOpensOnAboutCentredOnParent()
{
    QWidget mainWindow;
    mainWindow.setGeometry(120, 80, 1000, 700);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // Allocated on the heap with the main window as parent, which deletes it when the window goes
    // out of scope.
    auto* dialog = new ISettingFrame(nullptr, &mainWindow);
    // Leaves the About page first, so the checks below show that showFrame(true) goes back to
    // About.
    pageButton(dialog, QStringLiteral("Format"))->click();

    bool modal = false;
    QStringList checked;
    int page = -1;
    QPoint place;
    // A zero-delay timer fires only once an event loop runs, here the modal one inside
    // showFrame(true), so the state is captured while the dialog is up and then the dialog is
    // closed.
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
    // Centred on the parent: 120 + 175 = 295 and 80 + 125 = 205.
    QCOMPARE(place, QPoint(120 + (1000 - 650) / 2, 80 + (700 - 450) / 2));
    QVERIFY(!dialog->isVisible());
    // Closing through showFrame(false) leaves the dialog hidden with an Accepted result.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void SettingFrameTest::aboutPageShowsTheApplicationAndItsLanguage()
{
    appName = QStringLiteral("Lumidra Test");
    appVersion = QStringLiteral("9.8.7");
    companyName = QStringLiteral("Example Works");
    languageId = QStringLiteral("2052");

    ISettingFrame dialog(nullptr, nullptr);
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(appName));
    QVERIFY(texts.contains(appVersion));
    QVERIFY(texts.contains(companyName));
    // The base list holds only English with id 1033, so the box shows it even though languageId is
    // 2052, and building the dialog does not rewrite languageId.
    auto* box = dialog.findChild<QComboBox*>();
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->currentText(), QStringLiteral("English"));
    QCOMPARE(box->currentData().toString(), QStringLiteral("1033"));
    QCOMPARE(languageId, QStringLiteral("2052"));
}

void SettingFrameTest::choosingAFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("pickFolder");
    QTest::addColumn<bool>("confirm");

    QTest::newRow("picture: folder dialog cancelled") << "Setup picture file path" << false << false << false;
    QTest::newRow("picture: confirmation cancelled") << "Setup picture file path" << false << true << false;
    QTest::newRow("picture: confirmed") << "Setup picture file path" << false << true << true;
    QTest::newRow("video: confirmation cancelled") << "Setup video file path" << true << true << false;
    QTest::newRow("video: confirmed") << "Setup video file path" << true << true << true;
}

void SettingFrameTest::choosingAFolder()
{
    QFETCH(QString, button);
    QFETCH(bool, video);
    QFETCH(bool, pickFolder);
    QFETCH(bool, confirm);

    QTemporaryDir chosen;
    QVERIFY(chosen.isValid());
    ISettingFrame dialog(nullptr, nullptr);
    // A reference to the global under test, so the comparisons below see what the dialog wrote
    // into it.
    QString& folder = video ? videoPath : photoPath;
    const QString before = folder;
    QLineEdit* field = nullptr;
    // The path field is found by its text, which at construction equals the current folder.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->text() == before)
            field = edit;
    }
    QVERIFY(field);

    bool fileDialogCame = false;
    bool confirmationCame = false;
    // Registered before the click, because the click opens the folder dialog modally and returns
    // only once it is answered; the flags record that each dialog actually appeared.
    answerNextModal<QFileDialog>(
        [&](QFileDialog* files) {
            if (!pickFolder) {
                files->reject();
                return;
            }
            // Registered before accepting, since accepting the folder dialog is what raises the
            // confirmation box.
            answerNextModal<IMsgBox>(
                [confirm](IMsgBox* box) { confirm ? box->onOK() : box->onCancel(); }, &confirmationCame);
            QVERIFY(acceptFileDialog(files, chosen.path()));
        },
        &fileDialogCame);
    for (IIToolButton* setup : dialog.findChildren<IIToolButton*>()) {
        if (setup->text() == button)
            setup->click();
    }

    QVERIFY(fileDialogCame);
    QCOMPARE(confirmationCame, pickFolder);
    // Only a confirmed choice changes the folder, stored with a trailing slash, so a chosen /tmp/x
    // becomes /tmp/x/; cancelling either dialog keeps the /old/ path in both the global and the
    // field.
    const QString expected = confirm ? chosen.path() + QLatin1Char('/') : before;
    QCOMPARE(folder, expected);
    QCOMPARE(field->text(), expected);
}

void SettingFrameTest::openButtonsOpenTheFolderOfTheClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("video");

    QTest::newRow("picture") << "View picture file path" << false;
    QTest::newRow("video") << "View video file path" << true;
}

void SettingFrameTest::openButtonsOpenTheFolderOfTheClick()
{
    QFETCH(QString, button);
    QFETCH(bool, video);

    UrlRecorder recorder;
    // Routes file URLs to the recorder; the handler is unset right after the click so it does not
    // outlive the recorder.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
    ISettingFrame dialog(nullptr, nullptr);
    // Changed after the dialog was built: the click takes the folder of its moment.
    (video ? videoPath : photoPath) = QStringLiteral("/later/folder/");
    for (IIToolButton* open : dialog.findChildren<IIToolButton*>()) {
        if (open->text() == button)
            open->click();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Exactly one URL, for the folder set after construction, not the /old/ one the dialog was
    // built with.
    QCOMPARE(recorder.urls, QList<QUrl>({ QUrl::fromLocalFile(QStringLiteral("/later/folder/")) }));
}

void SettingFrameTest::formatPageChecksTheFormatsInEffect_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("storedVideo");
    QTest::addColumn<QStringList>("checked");

    // Stored formats the page offers are checked as they are; others, including offered names in
    // another case, show png and mp4 instead.
    QTest::newRow("known formats") << "tiff"
                                   << "avi" << QStringList({ "tiff", "avi" });
    QTest::newRow("unknown formats fall back") << "gif"
                                               << "mkv" << QStringList({ "png", "mp4" });
    QTest::newRow("case matters") << "JPEG"
                                  << "MOV" << QStringList({ "png", "mp4" });
}

void SettingFrameTest::formatPageChecksTheFormatsInEffect()
{
    QFETCH(QString, stored);
    QFETCH(QString, storedVideo);
    QFETCH(QStringList, checked);

    photoFormat = stored;
    videoFormat = storedVideo;
    ISettingFrame dialog(nullptr, nullptr);
    QCOMPARE(checkedFormats(&dialog), checked);
    // Showing a fallback does not put it in effect.
    QCOMPARE(photoFormat, stored);
    QCOMPARE(videoFormat, storedVideo);
}

void SettingFrameTest::clickingAFormatAssignsIt_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("line");

    QTest::newRow("picture") << "bmp"
                             << "bmp"
                             << "mp4"
                             << "picture format: bmp";
    // Clicking the png fallback that is already shown checked still assigns png, replacing the
    // stored gif.
    QTest::newRow("the checked picture format again") << "png"
                                                      << "png"
                                                      << "mp4"
                                                      << "picture format: png";
    // A video click leaves photoFormat at its unoffered gif.
    QTest::newRow("video") << "mov"
                           << "gif"
                           << "mov"
                           << "video format: mov";
}

void SettingFrameTest::clickingAFormatAssignsIt()
{
    QFETCH(QString, format);
    QFETCH(QString, photo);
    QFETCH(QString, video);
    QFETCH(QString, line);

    // gif is not offered, so the picture side starts on the png fallback while videoFormat stays
    // mp4.
    photoFormat = QStringLiteral("gif");
    ISettingFrame dialog(nullptr, nullptr);
    // The click must log this exact debug line; QtTest fails the test when an ignored message
    // never arrives.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
    formatButton(&dialog, format)->click();
    QCOMPARE(photoFormat, photo);
    QCOMPARE(videoFormat, video);
}

void SettingFrameTest::openingShowsAFormatChangedMeanwhile()
{
    QWidget mainWindow;
    mainWindow.resize(1000, 700);
    auto* dialog = new ISettingFrame(nullptr, &mainWindow);
    // Built while png and mp4 are in effect; the globals then change before the dialog opens.
    QCOMPARE(checkedFormats(dialog), QStringList({ "png", "mp4" }));
    // As the picture export does.
    photoFormat = QStringLiteral("jpeg");
    videoFormat = QStringLiteral("flv");

    QStringList shown;
    QTimer::singleShot(0, this, [&] {
        shown = checkedFormats(dialog);
        dialog->showFrame(false);
    });
    dialog->showFrame(true);
    // Opening re-reads the globals, so the new formats are checked rather than those from
    // construction.
    QCOMPARE(shown, QStringList({ "jpeg", "flv" }));
}

void SettingFrameTest::declinedLanguageChangeKeepsTheLanguage()
{
    // Removes the settings file so that its absence afterwards proves the declined change wrote
    // nothing.
    QFile::remove(IConfigureService::settingsFilePath());
    MainWindowStandIn mainWindow;
    auto* dialog = new TwoLanguageFrame(&mainWindow);
    auto* box = dialog->findChild<QComboBox*>();
    QCOMPARE(box->currentData().toString(), QStringLiteral("1033"));

    bool asked = false;
    answerNextModal<IMsgBox>([](IMsgBox* message) { message->onCancel(); }, &asked);
    // The confirmation is asked before this call returns, as the check on `asked` right after
    // requires.
    box->setCurrentIndex(1);

    QVERIFY(asked);
    // Cancelling puts the box back on 1033 and leaves languageId, the settings file, the window
    // and the restart flag untouched.
    QCOMPARE(box->currentData().toString(), QStringLiteral("1033"));
    QCOMPARE(languageId, QStringLiteral("1033"));
    QVERIFY(!QFile::exists(IConfigureService::settingsFilePath()));
    QCOMPARE(mainWindow.closes, 0);
    QVERIFY(!RestartRequest::isRequested());
}

void SettingFrameTest::confirmedLanguageChangeStoresItAndRestarts()
{
    MainWindowStandIn mainWindow;
    mainWindow.show();
    auto* dialog = new TwoLanguageFrame(&mainWindow);
    auto* box = dialog->findChild<QComboBox*>();

    bool asked = false;
    int closesWhenAsked = -1;
    answerNextModal<IMsgBox>(
        [&](IMsgBox* message) {
            // Records the close count at question time, proving the window is not closed before
            // the answer.
            closesWhenAsked = mainWindow.closes;
            message->onOK();
        },
        &asked);
    box->setCurrentIndex(1);

    QVERIFY(asked);
    QCOMPARE(closesWhenAsked, 0);
    QCOMPARE(languageId, QStringLiteral("2052"));
    QSettings stored(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    // The choice is written to the INI settings file under lang/langid.
    QCOMPARE(stored.value("lang/langid").toString(), QStringLiteral("2052"));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // After confirming, the dialog is accepted, its parent window is closed once and a restart is
    // requested.
    QCOMPARE(mainWindow.closes, 1);
    QVERIFY(RestartRequest::isRequested());
}

QTEST_MAIN(SettingFrameTest)
#include "tst_settingframe.moc"
