/*
 * Tests exporting the list's checked pictures: exportTarget turning a typed name and a chosen
 * filter into a path, suffix and folder, exportPdfResolution, and the Save As action end to end.
 * ScriptedList answers the save dialog with the name and filter the test sets, and the outcome is
 * read from the output folder, the shared photoFormat and fileDialogDir variables, and the message
 * texts ModalCloser records. PDF files are inspected with the pdfinfo and pdfimages tools, which
 * must be installed for those tests to pass. init gives every test fresh photos and output
 * folders, bmp as the photo format, "/start/" as the dialog folder and a 1920x1080 camera, so any
 * change an export makes shows.
 */
#include "ModalCloser.h"
#include "app/SettingsVariables.h"
#include "capture/IImgList.h"
#include "capture/IImgListItem.h"
#include "capture/PictureExport.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The selected-filter texts the dialog reports back; exportTarget takes a missing suffix from
// them.
const QString pngFilter = "PNG File(*.png)";
const QString jpegFilter = "JPEG File(*.jpeg)";
const QString tiffFilter = "TIFF File(*.tiff)";
const QString pdfFilter = "PDF File (*.pdf)";
const QString bmpFilter = "BMP File(*.bmp)";

// The picture list with the save dialog answered by the test.
class ScriptedList : public IImgList
{
public:
    ScriptedList()
        : IImgList(nullptr)
    {
    }

    // The name the dialog returns; left empty it stands for a cancelled dialog.
    QString typed;
    // The filter reported as chosen, png unless a test sets another.
    QString filter = pngFilter;
    // The default name the list offered to the dialog.
    QString offeredName;
    int dialogs = 0;

    // Triggers every child action named Save As, as choosing it from the menu would.
    void saveAs()
    {
        const auto actions = findChildren<QAction*>();
        for (QAction* action : actions)
            if (action->text() == "Save As")
                action->trigger();
    }

protected:
    // Called by Save As in place of the real save dialog.
    QString chooseExportTarget(const QString& defaultName, QString* selectedFilter) override
    {
        ++dialogs;
        offeredName = defaultName;
        *selectedFilter = filter;
        return typed;
    }
};

// Runs a poppler tool and gives its output.
QString poppler(const QString& tool, const QStringList& arguments)
{
    // Returns an empty string when the tool cannot start, runs longer than 30 seconds or exits
    // with an error, so the checks on its output fail and print what came back.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class PictureExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void targetFollowsNameAndFilter_data();
    void targetFollowsNameAndFilter();
    void pdfResolutionFollowsTheCamera_data();
    void pdfResolutionFollowsTheCamera();
    void onePictureTakesTheNameAndSetsThePhotoFormat();
    void severalPicturesAreNumberedAfterTheBase();
    void nameWithoutSuffixTakesTheFilters();
    void nameEndingInDotWritesNothingSilently();
    void unknownSuffixIsRefused();
    void cancelledDialogChangesNothing();
    void failedWritesAreReportedNotSuccess();
    void pdfHoldsOneA4PagePerPicture();
    void pdfScalesDownOnlyPicturesThatDoNotFit();
    void pdfThatCannotBeWrittenIsReported();

private:
    QString makePicture(const QString& name, const QSize& size, const QColor& color = Qt::blue);
    void listChecked(ScriptedList& list, const QStringList& files);

    QTemporaryDir folder;
    QString out;
};

void PictureExportTest::init()
{
    uiScale = 1.0;
    photoPath = folder.path() + "/photos/";
    out = folder.path() + "/out/";
    QDir().mkpath(photoPath);
    QDir().mkpath(out);
    // bmp here, so an export that changes the photo format shows it.
    photoFormat = "bmp";
    fileDialogDir = "/start/";
    // At this camera size exportPdfResolution gives 292, the resolution the PDF test expects.
    cameraResolution = QSize(1920, 1080);
}

void PictureExportTest::cleanup()
{
    QDir(photoPath).removeRecursively();
    QDir(out).removeRecursively();
}

QString PictureExportTest::makePicture(const QString& name, const QSize& size, const QColor& color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    const QString path = photoPath + name;
    if (!picture.save(path))
        qWarning() << "cannot write" << path;
    return path;
}

void PictureExportTest::listChecked(ScriptedList& list, const QStringList& files)
{
    for (const QString& file : files)
        list.addImageFile(file);
    // Checks every row added so far; rows added later stay unchecked.
    list.setAllChecked(true);
}

void PictureExportTest::targetFollowsNameAndFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("known");

    // A typed suffix wins over the filter: a.png with the JPEG filter stays png.
    QTest::newRow("typed suffix") << "/out/a.png" << jpegFilter << "/out/a.png"
                                  << "png"
                                  << "/out/" << true;
    // A name ending in a dot has an empty suffix, which is not filled in from the filter and is
    // not a known export suffix.
    QTest::newRow("empty suffix") << "/out/a." << pngFilter << "/out/a."
                                  << ""
                                  << "/out/" << false;
    QTest::newRow("none, png") << "/out/a" << pngFilter << "/out/a.png"
                               << "png"
                               << "/out/" << true;
    QTest::newRow("none, jpeg") << "/out/a" << jpegFilter << "/out/a.jpeg"
                                << "jpeg"
                                << "/out/" << true;
    QTest::newRow("none, tiff") << "/out/a" << tiffFilter << "/out/a.tiff"
                                << "tiff"
                                << "/out/" << true;
    QTest::newRow("none, pdf") << "/out/a" << pdfFilter << "/out/a.pdf"
                               << "pdf"
                               << "/out/" << true;
    QTest::newRow("none, bmp") << "/out/a" << bmpFilter << "/out/a.bmp"
                               << "bmp"
                               << "/out/" << true;
    // With neither a suffix nor a filter, the name stays as typed and unknown.
    QTest::newRow("none, no filter") << "/out/a"
                                     << ""
                                     << "/out/a"
                                     << ""
                                     << "/out/" << false;
    // jpg, and PNG in upper case below, are kept as typed but are not known suffixes, so known
    // suffixes match exactly, case included.
    QTest::newRow("jpg") << "/out/x.jpg" << jpegFilter << "/out/x.jpg"
                         << "jpg"
                         << "/out/" << false;
    QTest::newRow("upper case") << "/out/x.PNG" << pngFilter << "/out/x.PNG"
                                << "PNG"
                                << "/out/" << false;
    // Dots in folder names are not taken for a suffix, and the folder keeps its trailing slash.
    QTest::newRow("dotted folder") << "/o.ut/my.dir/scan" << pngFilter << "/o.ut/my.dir/scan.png"
                                   << "png"
                                   << "/o.ut/my.dir/" << true;
    QTest::newRow("dotted folder, suffix") << "/o.ut/my.dir/scan.tiff" << pngFilter << "/o.ut/my.dir/scan.tiff"
                                           << "tiff"
                                           << "/o.ut/my.dir/" << true;
}

void PictureExportTest::targetFollowsNameAndFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(QString, folder);
    QFETCH(bool, known);

    const ExportTarget target = exportTarget(typed, filter);
    QCOMPARE(target.path, path);
    QCOMPARE(target.suffix, suffix);
    QCOMPARE(target.folder, folder);
    QCOMPARE(isExportSuffix(target.suffix), known);
}

void PictureExportTest::pdfResolutionFollowsTheCamera_data()
{
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<int>("dpi");
    // Expected resolution for each camera size; 292 is the value for the 1920x1080 camera that
    // init sets.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 292;
    QTest::newRow("3264x2448") << QSize(3264, 2448) << 454;
    QTest::newRow("640x480") << QSize(640, 480) << 137;
}

void PictureExportTest::pdfResolutionFollowsTheCamera()
{
    QFETCH(QSize, camera);
    QFETCH(int, dpi);
    QCOMPARE(exportPdfResolution(camera), dpi);
}

void PictureExportTest::onePictureTakesTheNameAndSetsThePhotoFormat()
{
    ScriptedList list;
    listChecked(list, { makePicture("p.bmp", QSize(40, 30)) });
    list.typed = out + "a.png";

    ModalCloser closer;
    list.saveAs();

    // The offered name starts in the dialog folder, and its file name begins with 2.
    QVERIFY(list.offeredName.startsWith("/start/2"));
    // A single checked picture is written under exactly the typed name, in its suffix's format,
    // with no number added.
    QCOMPARE(QImageReader(out + "a.png").format(), QByteArray("png"));
    QCOMPARE(QImage(out + "a.png").size(), QSize(40, 30));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList { "a.png" });
    // Exporting pictures makes the export suffix the new photo format.
    QCOMPARE(photoFormat, QStringLiteral("png"));
    QCOMPARE(closer.boxTexts, QStringList { "Save Successful." });
    // The dialog folder becomes the target's folder, with its trailing slash.
    QCOMPARE(fileDialogDir, out);
}

void PictureExportTest::severalPicturesAreNumberedAfterTheBase()
{
    ScriptedList list;
    const QList<QColor> colors { Qt::red, Qt::green, Qt::blue };
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files.append(makePicture(QStringLiteral("%1.bmp").arg(i), QSize(40, 30), colors[i]));
    listChecked(list, files);
    // Added after the checks, so it stays unchecked and is not exported.
    list.addImageFile(makePicture("unchecked.bmp", QSize(10, 10)));
    list.typed = out + "a.jpeg";

    ModalCloser closer;
    list.saveAs();

    // Several pictures take the base name plus 1, 2 and 3 in row order, placed before the suffix.
    QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList { "a1.jpeg", "a2.jpeg", "a3.jpeg" }));
    for (int i = 0; i < 3; ++i) {
        const QString written = out + QStringLiteral("a%1.jpeg").arg(i + 1);
        // Written at quality 100: byte for byte what the writer gives at that quality.
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        // The reference bytes come from QImage::save at quality 100.
        QVERIFY(QImage(files[i]).save(&buffer, "jpeg", 100));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }
    QCOMPARE(photoFormat, QStringLiteral("jpeg"));
    QCOMPARE(closer.boxTexts, QStringList { "Save Successful." });
}

void PictureExportTest::nameWithoutSuffixTakesTheFilters()
{
    ScriptedList list;
    listChecked(list, { makePicture("p.bmp", QSize(40, 30)) });
    // my.dir has a dot in its name but is a folder.
    QDir().mkpath(out + "my.dir");
    list.typed = out + "my.dir/scan";
    // scan has no suffix, so the TIFF filter supplies it.
    list.filter = tiffFilter;

    ModalCloser closer;
    list.saveAs();

    QCOMPARE(QDir(out + "my.dir").entryList(QDir::Files), QStringList { "scan.tiff" });
    QCOMPARE(QImageReader(out + "my.dir/scan.tiff").format(), QByteArray("tiff"));
    QCOMPARE(photoFormat, QStringLiteral("tiff"));
    QCOMPARE(fileDialogDir, out + "my.dir/");
    QCOMPARE(closer.boxTexts, QStringList { "Save Successful." });
}

void PictureExportTest::nameEndingInDotWritesNothingSilently()
{
    ScriptedList list;
    listChecked(list, { makePicture("p.bmp", QSize(40, 30)) });
    list.typed = out + "a.";

    ModalCloser closer;
    list.saveAs();

    // Nothing is written and no message is shown, yet the dialog folder still moves to out.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    QCOMPARE(closer.boxTexts, QStringList());
    QCOMPARE(photoFormat, QStringLiteral("bmp"));
    QCOMPARE(fileDialogDir, out);
}

void PictureExportTest::unknownSuffixIsRefused()
{
    ScriptedList list;
    listChecked(list, { makePicture("p.bmp", QSize(40, 30)) });
    // The typed jpg suffix is kept over the JPEG filter and then refused, since jpg is not a known
    // suffix.
    list.typed = out + "x.jpg";
    list.filter = jpegFilter;

    ModalCloser closer;
    list.saveAs();

    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    QCOMPARE(photoFormat, QStringLiteral("bmp"));
    // A single message naming the file, with no success text, and the photo format unchanged.
    QCOMPARE(closer.boxTexts.size(), 1);
    QVERIFY2(closer.boxTexts[0].contains("x.jpg") && !closer.boxTexts[0].contains("Successful"),
        qPrintable(closer.boxTexts[0]));
}

void PictureExportTest::cancelledDialogChangesNothing()
{
    ScriptedList list;
    listChecked(list, { makePicture("p.bmp", QSize(40, 30)) });

    ModalCloser closer;
    // typed is left empty, which stands for a cancelled dialog.
    list.saveAs();

    QCOMPARE(list.dialogs, 1);
    QCOMPARE(fileDialogDir, QStringLiteral("/start/"));
    QCOMPARE(photoFormat, QStringLiteral("bmp"));
    QCOMPARE(closer.boxTexts, QStringList());
}

void PictureExportTest::failedWritesAreReportedNotSuccess()
{
    ScriptedList list;
    const QString good = makePicture("p.bmp", QSize(40, 30));
    // A file with a bmp name that holds text and cannot be read as a picture.
    QFile unreadable(photoPath + "broken.bmp");
    QVERIFY(unreadable.open(QIODevice::WriteOnly));
    unreadable.write("not a picture");
    unreadable.close();
    listChecked(list, { good, unreadable.fileName() });
    list.typed = out + "a.png";

    ModalCloser closer;
    list.saveAs();
    // Two checked rows: the good one gives a1.png, while the broken one's target a2.png is never
    // written, and its full path appears in the only message, with no success text.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList { "a1.png" });
    QCOMPARE(closer.boxTexts.size(), 1);
    QVERIFY2(closer.boxTexts[0].contains(out + "a2.png") && !closer.boxTexts[0].contains("Successful"),
        qPrintable(closer.boxTexts[0]));

    // The same list is reused; earlier messages are cleared first.
    closer.boxTexts.clear();
    // A target in a folder that does not exist must give one message and no success.
    list.typed = folder.path() + "/missing/b.png";
    list.saveAs();
    QCOMPARE(closer.boxTexts.size(), 1);
    QVERIFY2(!closer.boxTexts[0].contains("Successful"), qPrintable(closer.boxTexts[0]));
}

void PictureExportTest::pdfHoldsOneA4PagePerPicture()
{
    ScriptedList list;
    listChecked(list,
        { makePicture("1.bmp", QSize(400, 300)), makePicture("2.bmp", QSize(300, 400)),
            makePicture("3.bmp", QSize(640, 480)) });
    list.typed = out + "a.pdf";

    ModalCloser closer;
    list.saveAs();

    QCOMPARE(closer.boxTexts, QStringList { "Save Successful." });
    // A PDF export leaves the photo format unchanged, unlike the picture formats.
    QCOMPARE(photoFormat, QStringLiteral("bmp"));
    const QString info = poppler("pdfinfo", { out + "a.pdf" });
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
    // The pattern accepts 841 or 842 points for the height, with or without a fraction.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
        qPrintable(info));

    // Small pictures keep one pixel per dot at the camera's resolution.
    const QStringList images = poppler("pdfimages", { "-list", out + "a.pdf" }).split('\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines, then one line per image: three pictures give three
    // images.
    QCOMPARE(images.size(), 2 + 3);
    for (const QString& line : images.mid(2)) {
        const QStringList columns = line.simplified().split(' ');
        // Columns 12 and 13 are the horizontal and vertical pixels per inch; 292 is the resolution
        // of the 1920x1080 camera set in init.
        QCOMPARE(columns.at(12).toInt(), 292);
        QCOMPARE(columns.at(13).toInt(), 292);
    }
}

void PictureExportTest::pdfScalesDownOnlyPicturesThatDoNotFit()
{
    ScriptedList list;
    // At 292 dpi, 5000 pixels are about 17.1 inches and 6000 pixels about 20.5 inches, both beyond
    // the room on the page, so both pictures must be scaled down.
    listChecked(list, { makePicture("wide.bmp", QSize(5000, 1000)), makePicture("tall.bmp", QSize(800, 6000)) });
    list.typed = out + "big.pdf";

    ModalCloser closer;
    list.saveAs();
    QCOMPARE(closer.boxTexts, QStringList { "Save Successful." });

    // Room inside the 60 point margins of an A4 page, in inches.
    const double roomWidth = (595.0 - 120) / 72;
    const double roomHeight = (842.0 - 120) / 72;
    const QStringList images = poppler("pdfimages", { "-list", out + "big.pdf" }).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 2 + 2);
    const QStringList wide = images.at(2).simplified().split(' ');
    const QStringList tall = images.at(3).simplified().split(' ');
    // The whole picture fits and fills the room along its long side, aspect kept.
    QVERIFY2(qAbs(5000 / wide.at(12).toDouble() - roomWidth) < 0.03, qPrintable(images.at(2)));
    // Equal horizontal and vertical ppi, within one, show that the aspect ratio is kept.
    QVERIFY(qAbs(wide.at(12).toInt() - wide.at(13).toInt()) <= 1);
    // 6000 pixels down 10.03 inches is about 598 ppi, the height filling the room.
    QVERIFY2(qAbs(6000 / tall.at(13).toDouble() - roomHeight) < 0.03, qPrintable(images.at(3)));
    QVERIFY(qAbs(tall.at(12).toInt() - tall.at(13).toInt()) <= 1);
}

void PictureExportTest::pdfThatCannotBeWrittenIsReported()
{
    ScriptedList list;
    listChecked(list, { makePicture("p.bmp", QSize(40, 30)) });
    // A PDF target in a folder that does not exist must give one message naming a.pdf, with no
    // success text.
    list.typed = folder.path() + "/missing/a.pdf";

    ModalCloser closer;
    list.saveAs();

    QCOMPARE(closer.boxTexts.size(), 1);
    QVERIFY2(closer.boxTexts[0].contains("a.pdf") && !closer.boxTexts[0].contains("Successful"),
        qPrintable(closer.boxTexts[0]));
}

QTEST_MAIN(PictureExportTest)
#include "tst_pictureexport.moc"
