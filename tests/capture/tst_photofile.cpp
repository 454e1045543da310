/*
 * Tests writePhotoFile, which writes a picture into a folder under a name built from a time stamp
 * and returns the path, or an empty string when it fails. The tests check the name, that the file
 * really holds the format asked for, that pictures of the same second get distinct names, and that
 * each failing case leaves the folder empty.
 */
#include "capture/PhotoFile.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A plain 64x48 picture of one colour, with an alpha channel.
QImage picture(const QColor& colour)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A fixed time stamp shared by every test; it gives the base name 20240102150405, year to second
// without separators.
const QDateTime shot(QDate(2024, 1, 2), QTime(15, 4, 5));

} // namespace

class PhotoFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesEveryFormat_data();
    void writesEveryFormat();
    void sameSecondNeverOverwrites();
    void failureWritesNothing_data();
    void failureWritesNothing();
};

void PhotoFileTest::writesEveryFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << "png";
    QTest::newRow("jpeg") << "jpeg";
    QTest::newRow("tiff") << "tiff";
    QTest::newRow("bmp") << "bmp";
}

void PhotoFileTest::writesEveryFormat()
{
    QFETCH(QString, format);
    QTemporaryDir folder;
    // Quality 100 is passed as the fifth argument; the other calls leave it out.
    const QString path = writePhotoFile(picture(Qt::blue), folder.path() + "/", format, shot, 100);
    QCOMPARE(path, folder.path() + "/20240102150405." + format);

    QImageReader reader(path);
    // The format the reader sees in the file must be the one asked for.
    QCOMPARE(reader.format(), format.toLatin1());
    const QImage read = reader.read();
    QCOMPARE(read.size(), QSize(64, 48));
    // Only the blue channel is checked, and only against a threshold, so JPEG loss stays within
    // it.
    QCOMPARE(QColor(read.pixel(32, 24)).blue() > 200, true);
}

void PhotoFileTest::sameSecondNeverOverwrites()
{
    QTemporaryDir folder;
    const QString dir = folder.path() + "/";
    // Three writes with the same time stamp: the second gets _1 and the third _2, and the colours
    // show that no file was overwritten.
    const QString first = writePhotoFile(picture(Qt::red), dir, "png", shot);
    const QString second = writePhotoFile(picture(Qt::green), dir, "png", shot);
    const QString third = writePhotoFile(picture(Qt::blue), dir, "png", shot);

    QCOMPARE(first, dir + "20240102150405.png");
    QCOMPARE(second, dir + "20240102150405_1.png");
    QCOMPARE(third, dir + "20240102150405_2.png");
    QCOMPARE(QImage(first).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(QImage(second).pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(QImage(third).pixelColor(0, 0), QColor(Qt::blue));
}

void PhotoFileTest::failureWritesNothing_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("nullPicture");
    // Each row makes the write fail in a different way: a folder that does not exist, a format no
    // writer knows, no format at all, and a null picture.
    QTest::newRow("missing folder") << "missing/"
                                    << "png" << false;
    QTest::newRow("unknown format") << ""
                                    << "nosuchformat" << false;
    QTest::newRow("no format") << ""
                               << "" << false;
    QTest::newRow("null picture") << ""
                                  << "png" << true;
}

void PhotoFileTest::failureWritesNothing()
{
    QFETCH(QString, subfolder);
    QFETCH(QString, format);
    QFETCH(bool, nullPicture);
    QTemporaryDir folder;
    const QString path
        = writePhotoFile(nullPicture ? QImage() : picture(Qt::red), folder.path() + "/" + subfolder, format, shot);
    QVERIFY(path.isEmpty());
    // Nothing may be left behind, neither the subfolder nor a partial file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(PhotoFileTest)
#include "tst_photofile.moc"
