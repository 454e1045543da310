/*
 * Tests the OCR worker from picture to written file: the tests paint lines of text into a
 * temporary folder, run them through `startOcr` as jobs, and read back both the worker's signals
 * (through `JobRecorder`) and the files it writes (through `ocrreadback`). `picture()` caches each
 * painted page by file name, so every call with the same name must pass the same lines. Checks
 * cover the progress order, failing jobs that leave no file behind, each export format and its
 * suffix, recognition accuracy, column order, the spacing of Chinese and other scripts, and the
 * pool of idle engines that `idleOcrEngineLanguages()` reports.
 */
#include "JobRecorder.h"
#include "OcrReadBack.h"
#include "SimulatedPageText.h"
#include "TextPages.h"

#include "ocr/IOcrEngine.h"
#include "ocr/OcrDocumentWriter.h"
#include "ocr/OcrEngineGlue.h"
#include "ocr/OcrEngineLibrary.h"

#include <leptonica/allheaders.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each page's lines are different, so `holdsLines` can tell the pages apart in the written output.
const QStringList firstPage { QStringLiteral("The quick brown fox jumps over the lazy dog."),
    QStringLiteral("Pack my box with five dozen liquor jugs.") };
const QStringList secondPage { QStringLiteral("Sphinx of black quartz, judge my vow."),
    QStringLiteral("How vexingly quick daft zebras jump!") };
const QStringList thirdPage { QStringLiteral("Bright vixens jump; dozy fowl quack.") };

// A worker that counts how often it sets the engine up.
class CountingEngine : public IOcrEngine
{
public:
    void setupEngine() override
    {
        // Counts the call before passing it on, so a setup that fails still counts; the
        // failed-model test relies on this and expects 2.
        ++setups;
        IOcrEngine::setupEngine();
    }
    // Atomic, so the test thread can read a count that the worker's setup calls may raise on
    // another thread.
    std::atomic<int> setups { 0 };
};

// `type` is cast without a range check; `unknownTypesWriteWord` depends on this to pass 7 and -1
// through. `language` holds one name or several names joined by commas, such as
// "English,ChinesePRC".
OcrParameter job(
    const QStringList& pictures, const QString& output, int type, const QString& language = QStringLiteral("English"))
{
    OcrParameter parameter;
    parameter.imageFiles = pictures;
    parameter.outputFile = output;
    parameter.exportType = static_cast<IOcrFrame::ExportFileType>(type);
    parameter.language = language;
    return parameter;
}

// True when the page's text holds every line, squeezed, in order.
bool holdsLines(const QString& page, const QStringList& lines)
{
    // Squeezing turns line breaks into single spaces, so a line still matches when the engine
    // wraps it. Because of this, each expected line must itself contain single spaces only.
    const QString text = textpages::squeezed(page);
    int from = 0;
    for (const QString& line : lines) {
        // Each search starts where the previous match ended, which enforces order. For example,
        // lines "A b" then "C" in "x A b y C" match at 2 and then at 8; in the reverse order, "A
        // b" is not found after "C" and the result is false.
        const int at = text.indexOf(line, from);
        if (at < 0)
            return false;
        from = at + line.size();
    }
    return true;
}

} // namespace

class OcrEngineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void progressFollowsPicturesAndPages_data();
    void progressFollowsPicturesAndPages();
    void unreadablePictureKeepsExistingFile();
    void emptyModelFolderFailsLoadUntilRestored();
    void missingLanguageEndsJob_data();
    void missingLanguageEndsJob();
    void emptyJobEndsWithError();
    void writersHoldPagesInOrder_data();
    void writersHoldPagesInOrder();
    void unknownTypesWriteWord_data();
    void unknownTypesWriteWord();
    void recognisesPrintedText_data();
    void recognisesPrintedText();
    void readsColumnsOneAfterTheOther();
    void lineSpacing_data();
    void lineSpacing();
    void chineseKeepsItsSpacing_data();
    void chineseKeepsItsSpacing();
    void keepsOneWarmEngine();
    void unloadEndsIdleEngines();

private:
    QString picture(const QString& name, const QStringList& lines);
    QTemporaryDir folder;
};

void OcrEngineTest::initTestCase()
{
    QVERIFY(folder.isValid());
    // Only the English model is required here; the language tests name other models on purpose.
    QVERIFY2(QFile::exists(ocrTessdataFolder() + QStringLiteral("/eng.traineddata")), "English model missing");
}

QString OcrEngineTest::picture(const QString& name, const QStringList& lines)
{
    const QString path = folder.filePath(name);
    // An existing file is reused as it is, so rows and tests that share a name share one painted
    // page.
    if (!QFile::exists(path))
        textpages::write(path, lines);
    return path;
}

void OcrEngineTest::progressFollowsPicturesAndPages_data()
{
    QTest::addColumn<bool>("twoFrameTiff");
    QTest::addColumn<QVariantList>("expected");
    // In these rows, 40 comes once per file given and 60 once per page read. Three pictures
    // therefore give three of each, while two files holding three pages give two 40s and three
    // 60s.
    QTest::newRow("three pictures") << false << progress({ 10, 20, 30, 40, 40, 40, 50, 60, 60, 60, 70, 80, 95, 100 });
    // A picture per frame of a multi-page TIFF, the picture checked once.
    QTest::newRow("TIFF of two frames and a picture")
        << true << progress({ 10, 20, 30, 40, 40, 50, 60, 60, 60, 70, 80, 95, 100 });
}

void OcrEngineTest::progressFollowsPicturesAndPages()
{
    QFETCH(bool, twoFrameTiff);
    QFETCH(QVariantList, expected);
    QStringList pictures { picture(QStringLiteral("one.png"), firstPage),
        picture(QStringLiteral("two.png"), secondPage), picture(QStringLiteral("three.png"), thirdPage) };
    if (twoFrameTiff) {
        const QString tiff = folder.filePath(QStringLiteral("two-frames.tif"));
        // The first frame is written with "w" and the second appended with "a", so the file holds
        // exactly the two frames. `pixWriteTiff` returns 0 on success.
        QFile::remove(tiff);
        for (int i = 0; i < 2; ++i) {
            Pix* frame = pixRead(pictures.at(i).toLocal8Bit().constData());
            QVERIFY(frame);
            QCOMPARE(pixWriteTiff(tiff.toLocal8Bit().constData(), frame, IFF_TIFF_ZIP, i == 0 ? "w" : "a"), 0);
            pixDestroy(&frame);
        }
        // Three pages now come from two files, and the third picture's page stays last.
        pictures = QStringList { tiff, pictures.at(2) };
    }

    CountingEngine engine;
    JobRecorder recorder(&engine);
    const QString output = folder.filePath(QStringLiteral("progress.txt"));
    engine.startOcr(job(pictures, output, IOcrFrame::EXPORT_FILE_TEXT));
    QCOMPARE(recorder.waitForJob(), expected);
    // One setup serves every picture in the job.
    QCOMPARE(engine.setups.load(), 1);
    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The text writer ends each page with a form feed, so there must be exactly three pages here.
    const QStringList pages = QString::fromUtf8(written.readAll()).split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), 3);
    QVERIFY2(holdsLines(pages.at(0), firstPage), qPrintable(pages.at(0)));
    QVERIFY2(holdsLines(pages.at(1), secondPage), qPrintable(pages.at(1)));
    QVERIFY2(holdsLines(pages.at(2), thirdPage), qPrintable(pages.at(2)));

    // A second job reuses the engine without setting it up again.
    engine.startOcr(job({ pictures.last() }, output, IOcrFrame::EXPORT_FILE_TEXT));
    // A one-picture job gives each step once: 10 through 100 with a single 40 and a single 60.
    QCOMPARE(recorder.waitForJob(), progress({ 10, 20, 30, 40, 50, 60, 70, 80, 95, 100 }));
    QCOMPARE(engine.setups.load(), 1);
}

void OcrEngineTest::unreadablePictureKeepsExistingFile()
{
    QTemporaryDir out;
    // The name ends in .png, but the file contains a path and a line break, not image data.
    const QString notAPicture = out.filePath(QStringLiteral("list.png"));
    {
        // The engine's own reader would take this for a list of files to read.
        QFile file(notAPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture(QStringLiteral("one.png"), firstPage).toLocal8Bit() + "\n");
    }
    const QString target = out.filePath(QStringLiteral("kept.pdf"));
    {
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // This content must survive the failed job unchanged.
        existing.write("earlier result");
    }
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    engine.startOcr(job({ picture(QStringLiteral("one.png"), firstPage), notAPicture }, target, 0));
    const QVariantList events = recorder.waitForJob();
    // Only one 40 appears before the error: the first picture passes its check and the job stops
    // at the second.
    QCOMPARE(events.mid(0, 4), progress({ 10, 20, 30, 40 }));
    QCOMPARE(events.size(), 5);
    QVERIFY2(events.at(4).toString().contains(QStringLiteral("list.png")), qPrintable(events.at(4).toString()));
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("earlier result"));
    // `Hidden` also lists dot files, so any temporary file the job leaves in the folder would fail
    // this comparison.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList({ QStringLiteral("kept.pdf"), QStringLiteral("list.png") }));
}

void OcrEngineTest::emptyModelFolderFailsLoadUntilRestored()
{
    QTemporaryDir empty;
    // `qgetenv` returns a null array when the variable is unset, which lets the restore step tell
    // unset apart from set-but-empty.
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
    CountingEngine engine;
    JobRecorder recorder(&engine);
    const QString output = folder.filePath(QStringLiteral("restored.txt"));
    engine.startOcr(job({ picture(QStringLiteral("three.png"), thirdPage) }, output, IOcrFrame::EXPORT_FILE_TEXT));
    const QVariantList failed = recorder.waitForJob();
    // The variable is restored before any check, because a failing `QCOMPARE` returns from the
    // test and would otherwise leave the empty folder in place for later tests.
    if (saved.isNull())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", saved);
    // The failed setup sends only its error, with no 10 before it.
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().toString().contains(empty.path()), qPrintable(failed.first().toString()));
    QVERIFY(!QFile::exists(output));

    engine.startOcr(job({ picture(QStringLiteral("three.png"), thirdPage) }, output, IOcrFrame::EXPORT_FILE_TEXT));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    // After a failure, the next job sets the engine up again instead of keeping the failed state:
    // two setups in all.
    QCOMPARE(engine.setups.load(), 2);
    QVERIFY(QFile::exists(output));
}

void OcrEngineTest::missingLanguageEndsJob_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("named");
    // The job names two languages, and the error must name the one that cannot be loaded.
    QTest::newRow("no model") << QStringLiteral("English,Bashkir") << QStringLiteral("Bashkir");
    QTest::newRow("unknown name") << QStringLiteral("Klingon") << QStringLiteral("Klingon");
}

void OcrEngineTest::missingLanguageEndsJob()
{
    QFETCH(QString, language);
    QFETCH(QString, named);
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    const QString output = folder.filePath(QStringLiteral("language.txt"));
    engine.startOcr(
        job({ picture(QStringLiteral("three.png"), thirdPage) }, output, IOcrFrame::EXPORT_FILE_TEXT, language));
    const QVariantList events = recorder.waitForJob();
    // The job sends 10, then the error naming the language, and writes nothing.
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.first(), QVariant(10));
    QVERIFY2(events.last().toString().contains(named), qPrintable(events.last().toString()));
    QVERIFY(!QFile::exists(output));
}

void OcrEngineTest::emptyJobEndsWithError()
{
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    const QString output = folder.filePath(QStringLiteral("nothing.pdf"));
    engine.startOcr(job({}, output, 0));
    // The wait is shorter because an empty job does no recognition.
    const QVariantList events = recorder.waitForJob(10000);
    // No 40 appears, because there is no file to check: 10, 20, 30, 50, then the error string.
    QCOMPARE(events.mid(0, 4), progress({ 10, 20, 30, 50 }));
    QCOMPARE(events.size(), 5);
    QCOMPARE(events.last().type(), QVariant::String);
    QVERIFY(!QFile::exists(output));
}

void OcrEngineTest::writersHoldPagesInOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // Linux save dialogs add no suffix: the format's is added when the name has none.
    QTest::newRow("PDF") << 0 << QStringLiteral("pages") << QStringLiteral("pages.pdf");
    QTest::newRow("Word") << 1 << QStringLiteral("pages") << QStringLiteral("pages.docx");
    QTest::newRow("spreadsheet") << 2 << QStringLiteral("pages") << QStringLiteral("pages.xlsx");
    QTest::newRow("text") << 3 << QStringLiteral("pages") << QStringLiteral("pages.txt");
    // With type 3, a name that already has a suffix is written as it stands.
    QTest::newRow("own suffix kept") << 3 << QStringLiteral("pages.notes") << QStringLiteral("pages.notes");
}

void OcrEngineTest::writersHoldPagesInOrder()
{
    QFETCH(int, type);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QTemporaryDir out;
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    engine.startOcr(
        job({ picture(QStringLiteral("one.png"), firstPage), picture(QStringLiteral("two.png"), secondPage) },
            out.filePath(chosen), type));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    // The folder must hold exactly one file, under the name with its suffix added where needed.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList { written });
    const QString path = out.filePath(written);
    // Searchable: each page's picture under its text.
    if (type == IOcrFrame::EXPORT_FILE_PDF)
        QCOMPARE(ocrreadback::pdfPicturePages(path), QList<int>({ 1, 2 }));
    // `writtenPages` splits each format into pages in its own way, and both pages must come back
    // in order.
    const QStringList pages = ocrreadback::writtenPages(path, type);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(holdsLines(pages.at(0), firstPage), qPrintable(pages.at(0)));
    QVERIFY2(holdsLines(pages.at(1), secondPage), qPrintable(pages.at(1)));
}

void OcrEngineTest::unknownTypesWriteWord_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("7") << 7;
    QTest::newRow("-1") << -1;
}

void OcrEngineTest::unknownTypesWriteWord()
{
    QFETCH(int, type);
    IOcrEngine engine;
    // Both out-of-range types map to the same value 8. The file is then written with the .docx
    // suffix and reads back as Word.
    QCOMPARE(engine.exportFormat(type), 8);
    QTemporaryDir out;
    JobRecorder recorder(&engine);
    engine.startOcr(job({ picture(QStringLiteral("three.png"), thirdPage) }, out.filePath(QStringLiteral("w")), type));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    const QStringList pages = ocrreadback::wordPages(out.filePath(QStringLiteral("w.docx")));
    QCOMPARE(pages.size(), 1);
    QVERIFY2(holdsLines(pages.first(), thirdPage), qPrintable(pages.first()));
}

void OcrEngineTest::recognisesPrintedText_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("English and Chinese") << QStringLiteral("English,ChinesePRC");
}

void OcrEngineTest::recognisesPrintedText()
{
    QFETCH(QString, language);
    const QStringList lines { QStringLiteral("Recognition turns the pictures of printed pages into text that"),
        QStringLiteral("can be searched, copied and edited. Each page is read line by line,"),
        QStringLiteral("and the words are written in the order in which they appear: 1234567890."),
        QStringLiteral("Letters, digits and marks (commas, points; colons!) all count.") };
    const QString output = folder.filePath(QStringLiteral("accuracy.txt"));
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    engine.startOcr(
        job({ picture(QStringLiteral("accuracy.png"), lines) }, output, IOcrFrame::EXPORT_FILE_TEXT, language));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The lines are joined with single spaces to match the squeezed output, where line breaks
    // become spaces.
    const QString expected = lines.join(QLatin1Char(' '));
    const QString read = textpages::squeezed(QString::fromUtf8(file.readAll()));
    // This is the share of characters read right. For a 250-character text, 5 edits give 1 − 5/250
    // = 0.98, the lowest score that passes.
    const double correct = 1.0 - double(textpages::editDistance(read, expected)) / expected.size();
    QVERIFY2(correct >= 0.98, qPrintable(QStringLiteral("%1: %2").arg(correct).arg(read)));
}

void OcrEngineTest::readsColumnsOneAfterTheOther()
{
    // Each column has words of its own, and each line is level with the one beside it.
    // Fewer lines than this look like one block with wide gaps to the engine as well.
    const QStringList left { QStringLiteral("Apples and pears grow in"), QStringLiteral("the old orchard behind"),
        QStringLiteral("the house where the hens"), QStringLiteral("scratch about all summer."),
        QStringLiteral("Plums ripen in the warm"), QStringLiteral("autumn sun by the wall.") };
    const QStringList right { QStringLiteral("Trains leave the station"), QStringLiteral("every quarter hour for"),
        QStringLiteral("towns along the coast and"), QStringLiteral("return late at night."),
        QStringLiteral("Buses run less often on"), QStringLiteral("Sundays and holidays.") };
    const QString path = folder.filePath(QStringLiteral("columns.png"));
    QVERIFY(textpages::renderColumns(left, right).save(path));
    const QString output = folder.filePath(QStringLiteral("columns.txt"));
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    engine.startOcr(job({ path }, output, IOcrFrame::EXPORT_FILE_TEXT));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString read = QString::fromUtf8(file.readAll());
    const auto wordsOf = [](const QString& text) {
        // Splits on runs of non-word characters, dropping punctuation and empty pieces.
        return text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    };
    // Short words like "the" and "in" are in both columns.
    const auto longWords = [&](const QStringList& lines) {
        QStringList words = wordsOf(lines.join(QLatin1Char(' ')));
        // Words shorter than 4 characters are removed. The remaining words of the two columns
        // share none, so a word shows which column it came from.
        words.erase(std::remove_if(words.begin(), words.end(), [](const QString& word) { return word.size() < 4; }),
            words.end());
        return words;
    };
    const QStringList leftWords = longWords(left);
    const QStringList rightWords = longWords(right);
    const auto holdsAny = [&](const QString& line, const QStringList& words) {
        for (const QString& word : wordsOf(line)) {
            if (words.contains(word))
                return true;
        }
        return false;
    };
    // A line holding long words from both columns would mean the engine read straight across the
    // gap between the columns.
    for (const QString& line : read.split(QLatin1Char('\n')))
        QVERIFY2(!(holdsAny(line, leftWords) && holdsAny(line, rightWords)), qPrintable(read));
    // The left column comes first, whole.
    QVERIFY2(holdsLines(read, left + right), qPrintable(read));
}

void OcrEngineTest::lineSpacing_data()
{
    // A line as the engine gives it, with the gaps it measured counted in spaces.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("written");
    QTest::newRow("Han after a comma") << QStringLiteral("过程中， 同时") << QStringLiteral("过程中，同时");
    // A run of spaces goes the same way as a single one.
    QTest::newRow("Han after a full stop, wide gap")
        << QStringLiteral("分组。   在保存") << QStringLiteral("分组。在保存");
    QTest::newRow("comma after Han") << QStringLiteral("失败 ，或者") << QStringLiteral("失败，或者");
    QTest::newRow("brackets") << QStringLiteral("（注） 见下「说明」 。") << QStringLiteral("（注）见下「说明」。");
    QTest::newRow("kana") << QStringLiteral("ひらがな カタカナ、 漢字。") << QStringLiteral("ひらがなカタカナ、漢字。");
    QTest::newRow("half-width katakana") << QStringLiteral("ｶﾀｶﾅ ｶﾅ｡") << QStringLiteral("ｶﾀｶﾅｶﾅ｡");
    QTest::newRow("full-width letters and digits")
        << QStringLiteral("ＯＣＲ 第１２３页") << QStringLiteral("ＯＣＲ第１２３页");
    // Characters outside the basic plane are stored as surrogate pairs, and the space between them
    // still goes.
    QTest::newRow("ideographs beyond the basic plane")
        << QStringLiteral("\U00020000 \U0002A700") << QStringLiteral("\U00020000\U0002A700");
    // Korean separates its words with spaces.
    QTest::newRow("hangul words") << QStringLiteral("한국어 문장은  띄어 씁니다.")
                                  << QStringLiteral("한국어 문장은 띄어 씁니다.");
    // A space between Han and hangul is kept.
    QTest::newRow("hangul beside Han") << QStringLiteral("大韓民國 국민") << QStringLiteral("大韓民國 국민");
    QTest::newRow("Latin words") << QStringLiteral("  The  quick   brown fox, 42.  ")
                                 << QStringLiteral("The quick brown fox, 42.");
    // A space between Latin letters or digits and Han is kept, while other runs of spaces shrink
    // to one and the ends are trimmed.
    QTest::newRow("Latin beside Han") << QStringLiteral("使用 OCR 识别 2048 页")
                                      << QStringLiteral("使用 OCR 识别 2048 页");
}

void OcrEngineTest::lineSpacing()
{
    QFETCH(QString, engine);
    QFETCH(QString, written);
    // The rules are checked on the writer's function directly, without running recognition.
    QCOMPARE(OcrDocumentWriter::spacedLine(engine), written);
}

void OcrEngineTest::chineseKeepsItsSpacing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("type");
    // The simulated camera's page: English lines and one Chinese, printed without spaces.
    const QStringList simulated = simulatedPageLines();
    // This row set uses the lines of the simulated camera's page, with English and Chinese lines
    // mixed.
    const QString simulatedPath = picture(QStringLiteral("simulated.png"), simulated);
    // Full-width commas and stops leave half their width blank. On a photographed page, turned
    // a little, the engine takes that blank for a space.
    const QStringList punctuated { QStringLiteral("拍照的过程中，同时把文字分组。在保存时，将结果写入文件。"),
        QStringLiteral("这一步由程序控制。如果识别失败，或者图片不清楚，请重新拍照。") };
    const QString punctuatedPath = folder.filePath(QStringLiteral("punctuated.png"));
    // The picture is painted once at 144 dpi and turned 2 degrees, and later runs reuse it.
    if (!QFile::exists(punctuatedPath))
        QVERIFY(textpages::turned(textpages::render(punctuated, QStringLiteral("Liberation Serif"), 12, 144), 2)
                    .save(punctuatedPath));
    const QList<QPair<const char*, int>> formats { { "text", IOcrFrame::EXPORT_FILE_TEXT },
        { "Word", IOcrFrame::EXPORT_FILE_WORD }, { "spreadsheet", IOcrFrame::EXPORT_FILE_EXCEL },
        { "PDF", IOcrFrame::EXPORT_FILE_PDF } };
    // Each picture is checked in all four formats, giving eight rows, plus one text row with
    // Chinese alone.
    for (const auto& format : formats) {
        QTest::addRow("simulated page, %s", format.first)
            << simulatedPath << simulated << QStringLiteral("English,ChinesePRC") << format.second;
        QTest::addRow("punctuation, %s", format.first)
            << punctuatedPath << punctuated << QStringLiteral("English,ChinesePRC") << format.second;
    }
    QTest::newRow("punctuation, Chinese alone")
        << punctuatedPath << punctuated << QStringLiteral("ChinesePRC") << int(IOcrFrame::EXPORT_FILE_TEXT);
}

void OcrEngineTest::chineseKeepsItsSpacing()
{
    QFETCH(QString, path);
    QFETCH(QStringList, lines);
    QFETCH(QString, language);
    QFETCH(int, type);
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QTemporaryDir out;
    // The name has no suffix. `outputPath` with the same format value gives the name the engine
    // actually wrote.
    const QString output = out.filePath(QStringLiteral("chinese"));
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    engine.startOcr(job({ path }, output, type, language));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    const QString read = ocrreadback::writtenPages(IOcrEngine::outputPath(output, engine.exportFormat(type)), type)
                             .join(QLatin1Char('\n'));
    // No white space between two Chinese characters or marks, as printed.
    const QString cjk = QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]");
    // `[^\S\n]+` matches white space other than a line break. The engine may still start a new
    // line between two characters, but it must put no spaces between them.
    const QRegularExpression spacedCjk(
        cjk + QStringLiteral("[^\\S\\n]+") + cjk, QRegularExpression::UseUnicodePropertiesOption);
    QVERIFY2(!spacedCjk.match(read).hasMatch(), qPrintable(read));
    // And read right, but for one character at most.
    QString readChinese;
    // Only lines holding Han are kept, each trimmed and joined without separators, so line breaks
    // do not count as edits.
    for (const QString& line : read.split(QLatin1Char('\n'))) {
        if (line.contains(han))
            readChinese += line.trimmed();
    }
    QVERIFY2(textpages::editDistance(readChinese, lines.filter(han).join(QString())) <= 1, qPrintable(read));
    // The English lines keep the spaces between their words.
    QStringList english;
    for (const QString& line : lines) {
        if (!line.contains(han))
            english << line;
    }
    int found = 0;
    for (const QString& line : english)
        found += holdsLines(read, { line }) ? 1 : 0;
    // One English line may be misread. The punctuated page has no English lines, so the bound
    // there is -1 and this check holds at once.
    QVERIFY2(found >= english.size() - 1, qPrintable(read));
}

void OcrEngineTest::keepsOneWarmEngine()
{
    QStringList pictures;
    for (int i = 0; i < 10; ++i)
        pictures << picture(QStringLiteral("line%1.png").arg(i), { QStringLiteral("Page %1 of ten.").arg(i + 1) });
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    // Ten pages run on a page worker per core, each with an engine instance of its own.
    engine.startOcr(job(pictures, folder.filePath(QStringLiteral("ten.txt")), IOcrFrame::EXPORT_FILE_TEXT));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    // However many instances the page workers used, only one is kept idle afterwards. It is listed
    // under its model code, "eng" for "English".
    QCOMPARE(idleOcrEngineLanguages(), QStringList { QStringLiteral("eng") });
    // Another language replaces it.
    engine.startOcr(job(pictures.mid(0, 2), folder.filePath(QStringLiteral("two.txt")), IOcrFrame::EXPORT_FILE_TEXT,
        QStringLiteral("German")));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    // A job in another language leaves only that language's engine, "deu", idle.
    QCOMPARE(idleOcrEngineLanguages(), QStringList { QStringLiteral("deu") });
}

void OcrEngineTest::unloadEndsIdleEngines()
{
    IOcrEngine engine;
    JobRecorder recorder(&engine);
    engine.startOcr(job({ picture(QStringLiteral("three.png"), thirdPage) }, folder.filePath(QStringLiteral("u.txt")),
        IOcrFrame::EXPORT_FILE_TEXT));
    QCOMPARE(recorder.waitForJob().last(), QVariant(100));
    // The finished job leaves exactly one idle engine to unload.
    QCOMPARE(idleOcrEngineLanguages().size(), 1);
    engine.destroyEngine();
    // Unloading finishes after the call returns, so the test polls until the list is empty.
    QTRY_VERIFY(idleOcrEngineLanguages().isEmpty());
    // `waitForJob` emptied the list, so any signal sent while unloading would show up here.
    QVERIFY(recorder.events.isEmpty());
}

QTEST_MAIN(OcrEngineTest)
#include "tst_ocrengine.moc"
