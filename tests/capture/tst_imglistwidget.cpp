/*
 * Tests the gallery panel: its size under the interface scale, its Select All, Deselect and Import
 * File buttons, saving and listing pictures, and importing files into the photo folder.
 * ScriptedGallery replaces the import file dialog with a list the test fills beforehand, so an
 * import runs without a window. init sets the shared scale, photo folder, format and dialog
 * folder, and cleanup empties the whole temporary directory, so each test starts from a bare
 * folder.
 */
#include "ModalCloser.h"
#include "app/SettingsVariables.h"
#include "capture/IImgListWidget.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The gallery with the import dialog answered by the test.
class ScriptedGallery : public IImgListWidget
{
public:
    // Both constructor arguments are null, as they are for the plain panels in the tests below.
    ScriptedGallery()
        : IImgListWidget(nullptr, nullptr)
    {
    }

    // The files the import dialog returns; left empty it stands for a cancelled dialog.
    QStringList chosen;
    // How many times the panel asked for the dialog.
    int dialogs = 0;

protected:
    // Called by Import File in place of the real file dialog.
    QStringList chooseImportFiles() override
    {
        ++dialogs;
        return chosen;
    }
};

// Returns the first tool button whose text matches exactly, or null; only sizesFollowTheScale
// checks for null before using it.
QToolButton* button(QWidget& panel, const QString& text)
{
    const auto buttons = panel.findChildren<QToolButton*>();
    for (QToolButton* b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// SHA-1 of the file's bytes, used to show that import leaves a source file unchanged; a file that
// cannot be opened hashes as empty content.
QByteArray digest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class ImgListWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sizesFollowTheScale_data();
    void sizesFollowTheScale();
    void iconsAreTheProgramsOwn();
    void saveImageWritesAndLists();
    void addImageListsAnExistingFile();
    void selectAllAndDeselectReachEveryRow();
    void importCopiesGoodFilesAndSkipsBadOnes();
    void importCancelledChangesNothing();
    void importThatCannotBeWrittenIsShown();

private:
    QTemporaryDir folder;
};

void ImgListWidgetTest::init()
{
    uiScale = 1.0;
    photoPath = folder.path() + "/photos/";
    QDir().mkpath(photoPath);
    photoFormat = "png";
    // Cleared so a test can see whether an import sets it.
    fileDialogDir = QString();
}

void ImgListWidgetTest::cleanup()
{
    // Removing and recreating the temporary folder also wipes the pics folders that the import
    // tests make.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
}

void ImgListWidgetTest::sizesFollowTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("buttonHeight");
    // The expected sizes are 200 and 40 times the scale with the fraction dropped: 200 × 4/3 ≈
    // 266.7 gives 266, and 40 × 1024/1420 ≈ 28.8 gives 28, so rounding to nearest would not match.
    QTest::newRow("1") << 1.0 << 200 << 40;
    QTest::newRow("4/3") << 4.0 / 3 << 266 << 53;
    QTest::newRow("0.72") << 1024.0 / 1420 << 144 << 28;
}

void ImgListWidgetTest::sizesFollowTheScale()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(int, buttonHeight);
    // Set before the panel is built.
    uiScale = scale;
    IImgListWidget panel(nullptr, nullptr);
    // A resize far wider than the expected width must not change it, so the panel's width is held
    // at the scaled value.
    panel.resize(1000, 500);
    QCOMPARE(panel.width(), width);
    for (const QString text : { "Select All", "Deselect", "Import File" }) {
        QToolButton* b = button(panel, text);
        QVERIFY2(b, qPrintable(text));
        // Every button has the panel's width and the scaled button height.
        QCOMPARE(b->size(), QSize(width, buttonHeight));
    }
}

void ImgListWidgetTest::iconsAreTheProgramsOwn()
{
    for (const char* name : { "rselect", "rselectall", "runselectall", "radd" }) {
        // Resource paths compiled into the program; a null pixmap means the icon is missing or
        // cannot be drawn.
        const QString path = QStringLiteral(":/root/root/%1.svg").arg(name);
        QVERIFY2(!QIcon(path).pixmap(30, 30).isNull(), qPrintable(path));
    }
}

void ImgListWidgetTest::saveImageWritesAndLists()
{
    IImgListWidget panel(nullptr, nullptr);
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    QVERIFY(panel.saveImage(picture));
    // Saving the same picture twice must give two rows and two distinct files.
    QVERIFY(panel.saveImage(picture));

    const QStringList files = panel.selectedFiles(false);
    QCOMPARE(files.size(), 2);
    QVERIFY(files.at(0) != files.at(1));
    for (const QString& file : files) {
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(photoPath).absolutePath());
        QVERIFY(file.endsWith(".png"));
        QCOMPARE(QImage(file).size(), QSize(320, 240));
    }
    // Saved rows start unchecked.
    QCOMPARE(panel.selectedFiles(true), QStringList());
}

void ImgListWidgetTest::addImageListsAnExistingFile()
{
    IImgListWidget panel(nullptr, nullptr);
    QImage thumbnail(139, 94, QImage::Format_RGB32);
    thumbnail.fill(Qt::yellow);
    // The paths need not exist; addImage lists them as given and in order.
    panel.addImage(thumbnail, "/photos/a.png");
    panel.addImage(thumbnail, "/photos/b.png");
    panel.scrollToBottom();
    QCOMPARE(panel.selectedFiles(false), (QStringList { "/photos/a.png", "/photos/b.png" }));
}

void ImgListWidgetTest::selectAllAndDeselectReachEveryRow()
{
    IImgListWidget panel(nullptr, nullptr);
    QImage thumbnail(139, 94, QImage::Format_RGB32);
    panel.addImage(thumbnail, "/photos/a.png");
    // Select All marks only the rows that exist when it is clicked, so b.png, added afterwards,
    // stays unchecked.
    button(panel, "Select All")->click();
    panel.addImage(thumbnail, "/photos/b.png");
    QCOMPARE(panel.selectedFiles(true), QStringList { "/photos/a.png" });

    button(panel, "Select All")->click();
    QCOMPARE(panel.selectedFiles(true), (QStringList { "/photos/a.png", "/photos/b.png" }));
    button(panel, "Deselect")->click();
    QCOMPARE(panel.selectedFiles(true), QStringList());
}

void ImgListWidgetTest::importCopiesGoodFilesAndSkipsBadOnes()
{
    // With jpeg as the photo format, every imported picture is expected back as a .jpeg file,
    // whatever its source format.
    photoFormat = "jpeg";
    const QString pics = folder.path() + "/pics/";
    QDir().mkpath(pics);
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(pics + "own.jpeg"));
    QVERIFY(picture.save(pics + "scan.tif", "tiff"));
    // A PNG under a wrong suffix is still read by its content.
    QVERIFY(picture.save(pics + "misnamed.bmp", "png"));
    // A file with a picture suffix but text content, which the import must skip.
    QFile bad(pics + "notes.png");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("no picture here");
    bad.close();

    ScriptedGallery panel;
    QImage thumbnail(139, 94, QImage::Format_RGB32);
    panel.addImage(thumbnail, "/photos/first.png");
    panel.chosen = QStringList { pics + "own.jpeg", pics + "notes.png", pics + "scan.tif", pics + "misnamed.bmp" };
    const QByteArray before = digest(pics + "own.jpeg");

    // The skipped file makes the import print this debug message; the test declares it as expected
    // so it is not shown.
    QTest::ignoreMessage(QtDebugMsg, "image read failed!");
    button(panel, "Import File")->click();

    const QStringList files = panel.selectedFiles(false);
    // The first row plus the three readable pictures; notes.png adds no row.
    QCOMPARE(files.size(), 4);
    QCOMPARE(files.first(), QStringLiteral("/photos/first.png"));
    for (const QString& file : files.mid(1)) {
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(photoPath).absolutePath());
        QVERIFY2(file.endsWith(".jpeg"), qPrintable(file));
        QCOMPARE(QImage(file).size(), QSize(120, 80));
    }
    // Four distinct paths: own.jpeg is copied into the photo folder, not listed in place.
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), 4);
    QCOMPARE(digest(pics + "own.jpeg"), before);
    QVERIFY(QFile::exists(pics + "notes.png"));
    // The dialog folder becomes the folder of the chosen files, with its trailing slash.
    QCOMPARE(fileDialogDir, pics);
}

void ImgListWidgetTest::importCancelledChangesNothing()
{
    // A known start folder, which the cancelled import must leave untouched.
    fileDialogDir = "/start/";
    ScriptedGallery panel;
    // chosen is empty, which the panel takes as a cancelled dialog.
    button(panel, "Import File")->click();
    QCOMPARE(panel.dialogs, 1);
    QCOMPARE(panel.selectedFiles(false), QStringList());
    QCOMPARE(fileDialogDir, QStringLiteral("/start/"));
}

void ImgListWidgetTest::importThatCannotBeWrittenIsShown()
{
    const QString pics = folder.path() + "/pics/";
    QDir().mkpath(pics);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(pics + "a.png"));
    // The copy has nowhere to go, so the import must list nothing and show exactly one message.
    photoPath = folder.path() + "/missing/";

    ScriptedGallery panel;
    panel.chosen = QStringList { pics + "a.png" };
    ModalCloser closer;
    button(panel, "Import File")->click();

    QCOMPARE(panel.selectedFiles(false), QStringList());
    QCOMPARE(closer.boxTexts.size(), 1);
}

QTEST_MAIN(ImgListWidgetTest)
#include "tst_imglistwidget.moc"
