/*
 * Drives the picture list through its public calls, its context-menu actions and synthetic mouse
 * and context-menu events, then checks the rows, their numbers and check marks, the files on disk
 * and the URLs handed to the desktop. Each test builds its own list. init points the shared
 * settings variables (scale, photo folder, format) at a fresh photos folder inside one temporary
 * directory, and cleanup deletes that folder, so files from one test never reach the next. File
 * URLs that the list asks the desktop to open are caught by UrlCatcher, which is registered once
 * for the whole run and emptied before every test. Menus and message boxes are met by a
 * ModalCloser, whose menus count and boxTexts the tests read.
 */
#include "ModalCloser.h"
#include "app/AppDataPath.h"
#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "capture/IImgList.h"
#include "capture/IImgListItem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the desktop's program for local files.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in order of arrival; init empties it before each test.
    QList<QUrl> urls;
public Q_SLOTS:
    // Reached through QDesktopServices::openUrl once initTestCase registers this object for the
    // file scheme, so no real viewer is started.
    void open(const QUrl& url) { urls.append(url); }
};

// Returns the widget placed in that row, or null when it is not an IImgListItem, since
// qobject_cast gives null then; callers dereference the result directly.
IImgListItem* rowWidget(IImgList& list, int row)
{
    return qobject_cast<IImgListItem*>(list.itemWidget(list.item(row)));
}

// Returns the first QAction child whose text matches exactly, or null when none does; callers
// trigger the result straight away.
QAction* menuAction(IImgList& list, const QString& text)
{
    const auto actions = list.findChildren<QAction*>();
    for (QAction* action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

// Collects each row's shown number from top to bottom, so {1, 2, 3} means the rows are numbered by
// their position.
QList<int> numbers(IImgList& list)
{
    QList<int> shown;
    for (int i = 0; i < list.count(); ++i)
        shown.append(rowWidget(list, i)->number());
    return shown;
}

} // namespace

class ImgListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsAreNumberedFromOne();
    void deleteRemovesCheckedRowsAndTheirFiles();
    void deleteWithNothingCheckedKeepsEverything();
    void oneClickChecksLater();
    void twoQuickClicksOpenThePicture();
    void viewOpensTheRememberedRow();
    void rightClickChecksTheRowAndShowsTheMenu();
    void rightClickBelowTheRowsShowsNoMenu();
    void selectedFilesFollowTheChecks();
    void picturesOfOneSecondGetTheirOwnFiles();
    void failedWriteIsShownAndListsNothing();
    void recentImagesAreTheLastTwentyByName();
    void photoLandsInTheConfiguredFolder_data();
    void photoLandsInTheConfiguredFolder();

private:
    QString makePicture(const QString& name, const QColor& color = Qt::blue);
    void clickRow(IImgList& list, int row);

    QTemporaryDir folder;
    UrlCatcher opened;
};

void ImgListTest::initTestCase()
{
    // Registered once for the whole run: every file URL the list opens lands in opened.urls
    // instead of reaching the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
}

void ImgListTest::init()
{
    // These settings variables are globals shared by every test, so each one is reset here before
    // any list is built.
    uiScale = 1.0;
    // The trailing slash is kept because makePicture and the tests join file names straight onto
    // photoPath.
    photoPath = folder.path() + "/photos/";
    QDir().mkpath(photoPath);
    photoFormat = "png";
    opened.urls.clear();
}

void ImgListTest::cleanup()
{
    // Only the photos folder is removed; the temporary directory lives as long as the test object,
    // and init creates the folder again.
    QDir(photoPath).removeRecursively();
}

QString ImgListTest::makePicture(const QString& name, const QColor& color)
{
    // The picture is written in the format given by the name's suffix; a failed write only warns,
    // and the path is returned anyway so the test's own checks fail.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(color);
    const QString path = photoPath + name;
    if (!picture.save(path))
        qWarning() << "cannot write" << path;
    return path;
}

void ImgListTest::clickRow(IImgList& list, int row)
{
    // Left-clicks the centre of the row's widget; tests that click first show the list and wait
    // until it is exposed.
    QTest::mouseClick(rowWidget(list, row), Qt::LeftButton);
}

void ImgListTest::rowsAreNumberedFromOne()
{
    IImgList list(nullptr);
    list.addImageFile(makePicture("a.png"));
    // A row added from an image and a path with no file on disk still takes the next number.
    list.addImage(QImage(139, 94, QImage::Format_RGB32), photoPath + "b.png");
    list.addImageFile(makePicture("c.png"));
    QCOMPARE(numbers(list), (QList<int> { 1, 2, 3 }));
    // New rows start unchecked.
    QVERIFY(!rowWidget(list, 0)->isChecked());
}

void ImgListTest::deleteRemovesCheckedRowsAndTheirFiles()
{
    IImgList list(nullptr);
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
        files.append(makePicture(QStringLiteral("%1.png").arg(i)));
        list.addImageFile(files.last());
    }
    // Checks rows two and three of the five (indices 1 and 2).
    rowWidget(list, 1)->setChecked(true);
    rowWidget(list, 2)->setChecked(true);

    // Delete acts on the checked rows, here 2.png and 3.png.
    menuAction(list, "Delete")->trigger();

    // The three rows that are left are renumbered 1 to 3 rather than keeping 1, 4 and 5.
    QCOMPARE(numbers(list), (QList<int> { 1, 2, 3 }));
    // selectedFiles(false) lists every row's file in row order, whatever the marks.
    QCOMPARE(list.selectedFiles(false), (QStringList { files[0], files[3], files[4] }));
    QVERIFY(!QFile::exists(files[1]));
    QVERIFY(!QFile::exists(files[2]));
    for (const QString& kept : list.selectedFiles(false))
        QVERIFY(QFile::exists(kept));
}

void ImgListTest::deleteWithNothingCheckedKeepsEverything()
{
    IImgList list(nullptr);
    const QString file = makePicture("a.png");
    list.addImageFile(file);
    // With no row checked, Delete leaves both the row and its file in place.
    menuAction(list, "Delete")->trigger();
    QCOMPARE(list.count(), 1);
    QVERIFY(QFile::exists(file));
}

void ImgListTest::oneClickChecksLater()
{
    IImgList list(nullptr);
    // Tall enough that both rows are visible, so a click lands inside a row.
    list.resize(200, 600);
    list.addImageFile(makePicture("a.png"));
    list.addImageFile(makePicture("b.png"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    clickRow(list, 1);
    // Right after the click the mark has not changed yet, because a single click is held back in
    // case a second quick click turns it into an open; QTRY_VERIFY then polls until the mark
    // appears.
    QVERIFY(!rowWidget(list, 1)->isChecked());
    QTRY_VERIFY(rowWidget(list, 1)->isChecked());
    // Only the clicked row is marked.
    QVERIFY(!rowWidget(list, 0)->isChecked());

    // Later clicks, each on its own, toggle the mark back.
    clickRow(list, 1);
    QTRY_VERIFY(!rowWidget(list, 1)->isChecked());
    // Neither click followed another quickly enough to count as a double click, so nothing was
    // opened.
    QVERIFY(opened.urls.isEmpty());
}

void ImgListTest::twoQuickClicksOpenThePicture()
{
    IImgList list(nullptr);
    list.resize(200, 600);
    const QString file = makePicture("a.png");
    list.addImageFile(file);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    clickRow(list, 0);
    clickRow(list, 0);
    // The second quick click opens the row's file through the desktop handler, and exactly once.
    QCOMPARE(opened.urls, (QList<QUrl> { QUrl::fromLocalFile(file) }));
    // The first click's timer finds nothing pending and the mark stays as it was: a fixed wait
    // past the timer for a change that must not come.
    QTest::qWait(300);
    QVERIFY(!rowWidget(list, 0)->isChecked());
}

void ImgListTest::viewOpensTheRememberedRow()
{
    IImgList list(nullptr);
    list.resize(200, 600);
    list.addImageFile(makePicture("a.png"));
    const QString file = makePicture("b.png");
    list.addImageFile(file);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // Clicking row 1 and waiting for its mark makes it the row that View acts on.
    clickRow(list, 1);
    QTRY_VERIFY(rowWidget(list, 1)->isChecked());
    menuAction(list, "View")->trigger();
    // View opens b.png, the clicked row, and not the first row.
    QCOMPARE(opened.urls, (QList<QUrl> { QUrl::fromLocalFile(file) }));
}

void ImgListTest::rightClickChecksTheRowAndShowsTheMenu()
{
    IImgList list(nullptr);
    list.resize(200, 600);
    list.addImageFile(makePicture("a.png"));
    list.addImageFile(makePicture("b.png"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // Created before the event so that it is in place when the menu appears; the test expects it
    // to count exactly one menu.
    ModalCloser closer;
    // Centre of row 1 in viewport coordinates, the frame an event sent to the viewport uses; the
    // global position is mapped from the same point.
    const QPoint pos = list.visualItemRect(list.item(1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list.viewport()->mapToGlobal(pos));
    // sendEvent is delivered synchronously, so the handling, including the menu, is over when it
    // returns.
    QApplication::sendEvent(list.viewport(), &event);

    QCOMPARE(closer.menus, 1);
    // A right click marks the row under the pointer and leaves the other rows alone.
    QVERIFY(rowWidget(list, 1)->isChecked());
    QVERIFY(!rowWidget(list, 0)->isChecked());
    // The right-clicked row is what "View" opens.
    menuAction(list, "View")->trigger();
    QCOMPARE(opened.urls, (QList<QUrl> { QUrl::fromLocalFile(photoPath + "b.png") }));
}

void ImgListTest::rightClickBelowTheRowsShowsNoMenu()
{
    IImgList list(nullptr);
    list.resize(200, 600);
    list.addImageFile(makePicture("a.png"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    ModalCloser closer;
    // With a single row at the top of a list 600 pixels high, y = 500 is empty space below every
    // row.
    const QPoint pos(50, 500);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list.viewport(), &event);

    QCOMPARE(closer.menus, 0);
    QVERIFY(!rowWidget(list, 0)->isChecked());
}

void ImgListTest::selectedFilesFollowTheChecks()
{
    IImgList list(nullptr);
    const QStringList files { makePicture("a.png"), makePicture("b.png"), makePicture("c.png") };
    for (const QString& file : files)
        list.addImageFile(file);
    // selectedFiles(true) gives only the checked rows, none so far, while false gives all rows.
    QCOMPARE(list.selectedFiles(true), QStringList());
    QCOMPARE(list.selectedFiles(false), files);

    rowWidget(list, 2)->setChecked(true);
    rowWidget(list, 0)->setChecked(true);
    // The rows were checked in the order 2 then 0, but the result follows row order.
    QCOMPARE(list.selectedFiles(true), (QStringList { files[0], files[2] }));
    list.setAllChecked(true);
    QCOMPARE(list.selectedFiles(true), files);
    list.setAllChecked(false);
    QCOMPARE(list.selectedFiles(true), QStringList());
}

void ImgListTest::picturesOfOneSecondGetTheirOwnFiles()
{
    IImgList list(nullptr);
    const QList<QColor> colors { Qt::red, Qt::green, Qt::blue };
    for (const QColor& color : colors) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        // The three saves normally fall within one second; each must still succeed.
        QVERIFY(list.saveImage(picture));
    }

    const QStringList files = list.selectedFiles(false);
    QCOMPARE(files.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each file has the png suffix and, judged by its colour, holds the picture saved in that
        // turn, so no save overwrote another.
        QVERIFY2(files[i].endsWith(".png"), qPrintable(files[i]));
        QCOMPARE(QImage(files[i]).pixelColor(5, 5), colors[i]);
    }

    // Deleting one row leaves the others' files alone.
    rowWidget(list, 1)->setChecked(true);
    menuAction(list, "Delete")->trigger();
    // Only the middle file is gone; the other two files keep their own colours.
    QVERIFY(!QFile::exists(files[1]));
    QCOMPARE(QImage(files[0]).pixelColor(5, 5), colors[0]);
    QCOMPARE(QImage(files[2]).pixelColor(5, 5), colors[2]);
}

void ImgListTest::failedWriteIsShownAndListsNothing()
{
    IImgList list(nullptr);
    // Points photoPath at a folder that was never created; init restores it for the next test.
    photoPath = folder.path() + "/missing/";
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);

    ModalCloser closer;
    // The failed save returns false, adds no row and shows one message box containing "could not
    // be saved".
    QVERIFY(!list.saveImage(picture));
    QCOMPARE(list.count(), 0);
    QCOMPARE(closer.boxTexts.size(), 1);
    QVERIFY2(closer.boxTexts[0].contains("could not be saved"), qPrintable(closer.boxTexts[0]));
}

void ImgListTest::recentImagesAreTheLastTwentyByName()
{
    IImgList list(nullptr);
    // Writes 10.png to 34.png, 25 files whose two-digit names sort in numeric order, plus a jpg
    // whose name sorts after all of them.
    for (int i = 10; i < 35; ++i)
        makePicture(QStringLiteral("%1.png").arg(i));
    makePicture("99.jpg");

    list.loadRecentImages();
    // Only twenty rows are loaded: 15.png to 34.png, the last twenty by name, so 10 to 14 drop
    // out, and the jpg is not among them.
    QCOMPARE(list.count(), 20);
    // Paths are compared in absolute form, the form the list reports them in.
    QCOMPARE(list.selectedFiles(false).first(), QFileInfo(photoPath + "15.png").absoluteFilePath());
    QCOMPARE(list.selectedFiles(false).last(), QFileInfo(photoPath + "34.png").absoluteFilePath());
    QCOMPARE(numbers(list).last(), 20);

    IImgList none(nullptr);
    // The photo folder is changed after the list is built but before loading; a folder that does
    // not exist loads no rows.
    photoPath = folder.path() + "/missing/";
    none.loadRecentImages();
    QCOMPARE(none.count(), 0);
}

void ImgListTest::photoLandsInTheConfiguredFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QString chosen = folder.path() + "/chosen";
    // The folder must be the same with or without its trailing slash; an empty setting falls back
    // to the app-data photo folder.
    QTest::newRow("with its slash") << chosen + "/" << chosen;
    QTest::newRow("without its slash") << chosen << chosen;
    QTest::newRow("empty") << QString() << QString();
}

// From the settings file to the written photo and the gallery of the next start.
void ImgListTest::photoLandsInTheConfiguredFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    if (expected.isEmpty())
        expected = QDir(appDataPath("photo/")).absolutePath();
    // Whatever lands in the working folder lands here, where the test can see it.
    const QString working = QDir::currentPath();
    // Moving the working folder into the temporary directory makes any file written with a
    // relative path show up in scratch, which is checked to be empty below.
    const QString scratch = folder.path() + "/working";
    QVERIFY(QDir().mkpath(scratch));
    QVERIFY(QDir::setCurrent(scratch));
    // Restores the working folder and removes scratch and chosen even when a failed check returns
    // early.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(working);
        QDir(scratch).removeRecursively();
        QDir(folder.path() + "/chosen").removeRecursively();
    });
    {
        // Kept in its own block so that QSettings is destroyed and the value written out before
        // the configure service loads the file.
        QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
        settings.setValue("path/photo", stored);
    }
    // The test expects loading to make saveImage write into the stored folder.
    IConfigureService::instance()->load();

    IImgList list(nullptr);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(list.saveImage(picture));
    const QString written = list.selectedFiles(false).value(0);
    // The written file's folder, made absolute, must equal the expected folder without its slash.
    QCOMPARE(QFileInfo(written).absolutePath(), expected);
    QCOMPARE(QImage(written).pixelColor(5, 5), QColor(Qt::green));
    QCOMPARE(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Covers the case without a slash: joining a file name directly onto "<tmp>/chosen" would put
    // a file such as "<tmp>/chosen<name>.png" into the temporary directory itself.
    QCOMPARE(QDir(folder.path()).entryList({ "*.png" }, QDir::Files), QStringList());

    IImgList nextStart(nullptr);
    // A second list that loads recent images stands for the next start and must find the written
    // file.
    nextStart.loadRecentImages();
    QVERIFY2(nextStart.selectedFiles(false).contains(QFileInfo(written).absoluteFilePath()), qPrintable(written));
    // Removed here because in the empty case the file lies in the app-data folder, which the scope
    // guard does not clean.
    QFile::remove(written);
}

QTEST_MAIN(ImgListTest)
#include "tst_imglist.moc"
