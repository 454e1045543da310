/*
 * Tests the OCR dialog through a subclass whose file choosers, gallery, message boxes and progress
 * run return or record values the test sets. Each test fills those answers on a TestFrame, calls
 * open() to reset the dialog and load the gallery, then presses buttons found by object name and
 * checks labels, protected fields and recorded messages. The globals languageId and uiScale are
 * changed by some tests and put back in cleanup after each one. initTestCase writes three blank
 * pictures of different shapes that the page tests share, while two tests let the real progress
 * window and engine run.
 */
#include "TextPages.h"

#include "app/SettingsVariables.h"
#include "ocr/IOcrEngine.h"
#include "ocr/IOcrFrame.h"
#include "ocr/IOcrProgressBar.h"
#include "ocr/OcrEngineLibrary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

namespace {

// The dialog with the user's answers and the boxes it shows replaced.
class TestFrame : public IOcrFrame
{
public:
    TestFrame()
        : IOcrFrame(nullptr, nullptr)
    {
    }

    using IOcrFrame::currentPage;
    using IOcrFrame::exportButtons;
    using IOcrFrame::exportType;
    using IOcrFrame::languageList;
    using IOcrFrame::pageCount;
    using IOcrFrame::pageLabel;
    using IOcrFrame::pictures;
    using IOcrFrame::previewLabel;

    // Resets before loading, so a gallery assigned after an earlier open only shows up at the next
    // open.
    void open()
    {
        resetFrame();
        loadGalleryPictures();
    }
    // The name must be the object name of a button in the dialog; click() emits the signal at
    // once, so a test can check the result on the next line.
    void press(const char* button) { findChild<QAbstractButton*>(QString::fromLatin1(button))->click(); }
    // The engine names of the list's rows, top down.
    QStringList rows() const
    {
        QStringList names;
        // Each row's name comes from the lang property of the widget set on that row, not from the
        // item's text.
        for (int row = 0; row < languageList->count(); ++row)
            names << languageList->itemWidget(languageList->item(row))->property("lang").toString();
        return names;
    }

    // What galleryPictures() returns at the next open.
    QStringList gallery;
    // What the import chooser returns; an empty list stands for a cancelled choice.
    QStringList importAnswer;
    // What the save chooser returns; left empty, start stops before any progress run.
    QString saveAnswer;
    // Every filter the save chooser was asked with, in call order.
    QStringList filters;
    QStringList messages;
    // Counted even when the real run is skipped, so a test can tell start got as far as running.
    int progressRuns = 0;
    // Set true only by the tests that let the engine really process and write a file.
    bool realProgress = false;

protected:
    QStringList chooseImportFiles() override { return importAnswer; }
    QString chooseSaveFile(const QString& filter) override
    {
        filters << filter;
        return saveAnswer;
    }
    QStringList galleryPictures() override { return gallery; }
    void showMessage(const QString& text) override { messages << text; }
    void runProgress() override
    {
        ++progressRuns;
        if (realProgress)
            IOcrFrame::runProgress();
    }
};

// The ratio of width to height of the preview's picture; 0 when it shows none.
double previewAspect(const QLabel* label)
{
    // Qt::ReturnByValue gives a copy, and a null pixmap when the label shows nothing.
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    // The null case returns 0 instead of dividing by a zero height; a 300 by 100 picture gives 3.
    return shown.isNull() ? 0.0 : double(shown.width()) / shown.height();
}

} // namespace

// QtTest runs the private slots in the order they are declared, calling cleanup after each test
// function.
class OcrFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void languageTableFollowsInterfaceLanguage_data();
    void languageTableFollowsInterfaceLanguage();
    void languageWithoutModelCannotBeChecked();
    void pageButtonsStayInsideTheList();
    void cancelledImportClearsPages();
    void importOffersOwnPhotos_data();
    void importOffersOwnPhotos();
    void formatChoosesFilterAndResetsToPdf_data();
    void formatChoosesFilterAndResetsToPdf();
    void startNamesWhatIsMissing();
    void jobRunsBehindProgressWindow();
    void failedJobShowsEngineText();
    void progressWindowOpensAtZeroInDesktopCentre();

private:
    // Holds the three page pictures for the whole run and is removed with the test object.
    QTemporaryDir folder;
    QStringList pages;
    // Read when the test object is built, before any test changes uiScale, so cleanup can restore
    // it.
    const double startScale = uiScale;
};

void OcrFrameTest::initTestCase()
{
    // Without a usable temporary folder no picture can be written, so the run stops here.
    QVERIFY(folder.isValid());
    // Three pictures of different shapes, so the preview tells them apart.
    const QList<QSize> sizes { { 300, 100 }, { 100, 300 }, { 200, 200 } };
    for (int i = 0; i < sizes.size(); ++i) {
        QImage picture(sizes.at(i), QImage::Format_RGB32);
        picture.fill(Qt::white);
        // page1 is 300 by 100 (aspect 3), page2 100 by 300 (aspect 1/3), page3 square (aspect 1).
        pages << folder.filePath(QStringLiteral("page%1.png").arg(i + 1));
        QVERIFY(picture.save(pages.last()));
    }
}

void OcrFrameTest::cleanup()
{
    // 1033 is the id the English row expects, so every test starts from that interface language.
    languageId = QStringLiteral("1033");
    uiScale = startScale;
}

void OcrFrameTest::languageTableFollowsInterfaceLanguage_data()
{
    QTest::addColumn<QString>("id");
    // The expected prefix of the list order; only that many rows are compared.
    QTest::addColumn<QStringList>("firstRows");
    // The comma-joined languages checked each time the dialog opens.
    QTest::addColumn<QString>("chosen");
    const QStringList table { "English", "ChinesePRC", "Bashkir", "Catalan", "Croatian", "Czech", "Danish", "Dutch",
        "Finnish", "French", "German", "Greek", "Italian", "Indonesian", "Latvian", "Polish", "Russian", "Slovak",
        "Spanish", "Swedish", "Tatar", "Turkish", "Ukrainian", "Japanese", "Korean" };
    QTest::newRow("English") << QStringLiteral("1033") << table << QStringLiteral("English,ChinesePRC");
    QTest::newRow("Chinese") << QStringLiteral("2052") << QStringList { "ChinesePRC", "English", "Bashkir" }
                             << QStringLiteral("English,ChinesePRC");
    QTest::newRow("Russian") << QStringLiteral("1049") << QStringList { "Russian", "English", "ChinesePRC", "Bashkir" }
                             << QStringLiteral("English,Russian");
    // An id missing from the table leaves the same order as English.
    QTest::newRow("Japanese, not in the table")
        << QStringLiteral("1041") << table << QStringLiteral("English,ChinesePRC");
    // An empty id matches every language without one: those come first, last inserted on top.
    QTest::newRow("empty") << QString()
                           << QStringList { "Japanese", "Ukrainian", "Turkish", "Tatar", "Swedish", "Slovak", "Polish",
                                  "Latvian", "Indonesian", "Greek", "Finnish", "Dutch", "Danish", "Czech", "Croatian",
                                  "Catalan", "Bashkir", "English", "ChinesePRC", "French", "German", "Italian",
                                  "Russian", "Spanish", "Korean" }
                           << QStringLiteral("Ukrainian,Japanese");
}

void OcrFrameTest::languageTableFollowsInterfaceLanguage()
{
    QFETCH(QString, id);
    QFETCH(QStringList, firstRows);
    QFETCH(QString, chosen);
    languageId = id;
    TestFrame frame;
    // The list holds all 25 languages whatever the interface id.
    QCOMPARE(frame.rows().size(), 25);
    QCOMPARE(frame.rows().mid(0, firstRows.size()), firstRows);
    frame.open();
    QCOMPARE(frame.selectedLanguage(), chosen);
    // Every opening checks the same two again.
    for (QCheckBox* box : frame.findChildren<QCheckBox*>())
        box->setChecked(box->property("lang") == QLatin1String("Korean"));
    frame.open();
    QCOMPARE(frame.selectedLanguage(), chosen);
}

void OcrFrameTest::languageWithoutModelCannotBeChecked()
{
    // A model folder with English and German only.
    QTemporaryDir models;
    for (const char* model : { "eng", "deu" }) {
        const QString name = QString::fromLatin1(model) + QStringLiteral(".traineddata");
        // Links to the installed models rather than copying them; the test needs the link call to
        // succeed.
        QVERIFY(QFile::link(ocrTessdataFolder() + QLatin1Char('/') + name, models.filePath(name)));
    }
    // qgetenv returns a null array when the variable is unset, which lets the restore below tell
    // unset from empty.
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", models.path().toLocal8Bit());
    // Chinese heads the list and is checked at each opening, when it can be.
    languageId = QStringLiteral("2052");
    // Rows as tall as on screen, so that the list shows its boxes.
    uiScale = 1.0;
    TestFrame frame;
    frame.open();
    // The variable is put back once the frame is built and opened, so only those steps see the
    // two-model folder.
    if (saved.isNull())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", saved);
    frame.show();
    // Tool tips show only in the active window.
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    const auto boxOf = [&](const char* language) -> QCheckBox* {
        for (QCheckBox* box : frame.findChildren<QCheckBox*>()) {
            if (box->property("lang") == QLatin1String(language))
                return box;
        }
        return nullptr;
    };
    // One point, 10 pixels in and halfway down, used relative to whichever box is clicked or
    // hovered.
    const QPoint onBox(10, boxOf("English")->height() / 2);

    // Chinese still heads the list without a model, but only English ends up checked.
    QCOMPARE(frame.rows().mid(0, 2), QStringList({ "ChinesePRC", "English" }));
    QCOMPARE(frame.selectedLanguage(), QStringLiteral("English"));
    for (const char* language : { "Bashkir", "ChinesePRC" }) {
        QCheckBox* box = boxOf(language);
        // The list shows its rows once it has laid them out.
        QTRY_VERIFY(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, {}, onBox);
        // A box whose model is missing stays unchecked after a click.
        QVERIFY2(!box->isChecked(), language);
    }
    // The same click reaches a box that can be checked.
    frame.languageList->scrollToItem(frame.languageList->item(frame.rows().indexOf(QStringLiteral("German"))));
    QTRY_VERIFY(boxOf("German")->isVisible());
    QTest::mouseClick(boxOf("German"), Qt::LeftButton, {}, onBox);
    // German joins English, in list order.
    QCOMPARE(frame.selectedLanguage(), QStringLiteral("English,German"));

    // Every language without a model is greyed, and resting the pointer on one tells why.
    for (QCheckBox* box : frame.findChildren<QCheckBox*>()) {
        const QString language = box->property("lang").toString();
        // Enabled exactly for the two languages with linked models.
        QCOMPARE(box->isEnabled(), language == QLatin1String("English") || language == QLatin1String("German"));
    }
    QTest::mouseMove(boxOf("Bashkir"), onBox);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QStringLiteral("not installed")), qPrintable(QToolTip::text()));
}

void OcrFrameTest::pageButtonsStayInsideTheList()
{
    TestFrame frame;
    frame.open();
    // With an empty gallery there is no page label and no preview picture.
    QVERIFY(frame.pageLabel->text().isEmpty());
    QCOMPARE(previewAspect(frame.previewLabel), 0.0);

    frame.gallery = pages;
    frame.open();
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("1/3"));
    // Page one is the 300 by 100 picture, so the aspect rounds to 3.
    QCOMPARE(qRound(previewAspect(frame.previewLabel)), 3);
    frame.press("lastButton");
    // lastButton steps back one page and does not go below the first.
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("1/3"));
    frame.press("nextButton");
    frame.press("nextButton");
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("3/3"));
    QCOMPARE(previewAspect(frame.previewLabel), 1.0);
    frame.press("nextButton");
    // nextButton stops at the last page instead of wrapping.
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("3/3"));
    // currentPage counts from 1 here, matching the label.
    QCOMPARE(frame.currentPage, 3);
    frame.press("lastButton");
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("2/3"));
    // Page two is 100 by 300, so the inverse aspect rounds to 3.
    QCOMPARE(qRound(1.0 / previewAspect(frame.previewLabel)), 3);
}

void OcrFrameTest::cancelledImportClearsPages()
{
    TestFrame frame;
    frame.gallery = pages;
    frame.open();
    frame.press("nextButton");
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("2/3"));
    frame.importAnswer = QStringList();
    frame.press("importButton");
    // The cancelled choice empties the pictures and zeroes both counters.
    QVERIFY(frame.pictures.isEmpty());
    QCOMPARE(frame.pageCount, 0);
    QCOMPARE(frame.currentPage, 0);
    QVERIFY(frame.pageLabel->text().isEmpty());
    QCOMPARE(previewAspect(frame.previewLabel), 0.0);
    // Next page used to read past the emptied list.
    frame.press("nextButton");
    frame.press("lastButton");
    QVERIFY(frame.pageLabel->text().isEmpty());
    frame.press("startButton");
    // Start with no pictures shows only the import message.
    QCOMPARE(frame.messages, QStringList { QStringLiteral("Please import a picture for parsing.") });

    frame.importAnswer = pages.mid(1);
    frame.press("importButton");
    // The new import replaces the old pages, so two pages show from the first.
    QCOMPARE(frame.pageLabel->text(), QStringLiteral("1/2"));
}

void OcrFrameTest::importOffersOwnPhotos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    // Each of these names must match a pattern of the import filter.
    for (const char* name : { "a.jpg", "a.jpeg", "a.png", "a.bmp", "a.tif", "a.tiff" })
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("a.pdf") << QStringLiteral("a.pdf") << false;
}

void OcrFrameTest::importOffersOwnPhotos()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);
    // importFilter() is split on spaces into wildcard patterns; QDir::match is true when any one
    // matches the name.
    QCOMPARE(QDir::match(IOcrFrame::importFilter().split(QLatin1Char(' ')), name), offered);
}

void OcrFrameTest::formatChoosesFilterAndResetsToPdf_data()
{
    // The index into exportButtons and the value exportType takes; 0 is PDF.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("filter");
    QTest::newRow("PDF") << 0 << QStringLiteral("(*.pdf)");
    QTest::newRow("WORD") << 1 << QStringLiteral("(*.docx)");
    QTest::newRow("EXCEL") << 2 << QStringLiteral("(*.xlsx)");
    QTest::newRow("TEXT") << 3 << QStringLiteral("(*.txt)");
}

void OcrFrameTest::formatChoosesFilterAndResetsToPdf()
{
    QFETCH(int, type);
    QFETCH(QString, filter);
    TestFrame frame;
    frame.gallery = pages;
    frame.open();
    frame.exportButtons.at(type)->click();
    QCOMPARE(frame.exportType, type);
    frame.press("startButton");
    // One save prompt, with the filter of the chosen format.
    QCOMPARE(frame.filters, QStringList { filter });
    // The empty save answer stops start before the progress runs.
    QCOMPARE(frame.progressRuns, 0);
    frame.open();
    // Reopening resets the format to PDF and checks its button.
    QCOMPARE(frame.exportType, 0);
    QVERIFY(frame.exportButtons.at(0)->isChecked());
    frame.press("startButton");
    QCOMPARE(frame.filters.last(), QStringLiteral("(*.pdf)"));
}

void OcrFrameTest::startNamesWhatIsMissing()
{
    TestFrame frame;
    frame.open();
    for (QCheckBox* box : frame.findChildren<QCheckBox*>())
        box->setChecked(false);
    frame.press("startButton");
    // The missing picture is reported before the missing language.
    QCOMPARE(frame.messages, QStringList { QStringLiteral("Please import a picture for parsing.") });
    frame.importAnswer = pages;
    frame.press("importButton");
    frame.press("startButton");
    QCOMPARE(frame.messages.last(), QStringLiteral("Please select a language for parsing."));
    // Neither missing item lets start reach the save chooser or the progress run.
    QVERIFY(frame.filters.isEmpty());
    QCOMPARE(frame.progressRuns, 0);
}

void OcrFrameTest::jobRunsBehindProgressWindow()
{
    const QString picture = folder.filePath(QStringLiteral("text.png"));
    // The picture shows a known sentence, so the text file can be checked for part of it.
    QVERIFY(textpages::write(picture, { QStringLiteral("Sphinx of black quartz, judge my vow.") }));
    TestFrame frame;
    frame.realProgress = true;
    frame.importAnswer = QStringList { picture };
    // Given without an extension; the text format adds .txt, as the read below expects.
    frame.saveAnswer = folder.filePath(QStringLiteral("result"));
    frame.open();
    frame.exportButtons.at(IOcrFrame::EXPORT_FILE_TEXT)->click();
    frame.press("importButton");
    // Returns when the progress window has closed.
    frame.press("startButton");
    QCOMPARE(frame.progressRuns, 1);
    QCOMPARE(frame.messages, QStringList { QStringLiteral("OCR Analysing Succeed!") });
    // The window ends at 100 and is hidden once the job is done.
    QCOMPARE(IOcrProgressBar::instance()->value(), 100);
    QVERIFY(!IOcrProgressBar::instance()->isVisible());
    QFile written(frame.saveAnswer + QStringLiteral(".txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(textpages::squeezed(QString::fromUtf8(written.readAll())).contains(QStringLiteral("judge my vow")));
}

void OcrFrameTest::failedJobShowsEngineText()
{
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A .png name holding text, which the engine cannot read as a picture.
        file.write("not a picture");
    }
    TestFrame frame;
    frame.realProgress = true;
    frame.importAnswer = QStringList { broken };
    frame.saveAnswer = folder.filePath(QStringLiteral("broken.pdf"));
    frame.open();
    frame.press("importButton");
    frame.press("startButton");
    // Exactly one message, naming the file, and no result file is left behind.
    QCOMPARE(frame.messages.size(), 1);
    QVERIFY2(frame.messages.first().contains(QStringLiteral("broken.png")), qPrintable(frame.messages.first()));
    QVERIFY(!IOcrProgressBar::instance()->isVisible());
    QVERIFY(!QFile::exists(frame.saveAnswer));
}

void OcrFrameTest::progressWindowOpensAtZeroInDesktopCentre()
{
    IOcrProgressBar* window = IOcrProgressBar::instance();
    // Starts at 60 so that a reading of 0 proves showFrame resets the value.
    window->setValue(60);
    int shownValue = -1;
    QPoint shownAt;
    // A zero timer runs from inside showFrame(true), which does not return until showFrame(false)
    // is called here.
    QTimer::singleShot(0, [&] {
        shownValue = window->value();
        shownAt = window->pos();
        window->showFrame(false);
    });
    window->showFrame(true);
    QCOMPARE(shownValue, 0);
    const QRect desktop = QApplication::desktop()->geometry();
    // Centred on the desktop: a 1920 by 1080 desktop and a 400 by 100 window give (760, 490).
    QCOMPARE(shownAt, QPoint((desktop.width() - window->width()) / 2, (desktop.height() - window->height()) / 2));
}

// Creates the QApplication the widgets need and runs every test slot.
QTEST_MAIN(OcrFrameTest)
#include "tst_ocrframe.moc"
