#include "app/SettingsVariables.h"
#include "capture/IImgListWidget.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class ImgListWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void widthFollowsTheScale_data();
    void widthFollowsTheScale();
    void saveImageWritesAndLists();
    void unwritablePictureIsNotListed();
    void addImageListsAnExistingFile();

private:
    QTemporaryDir folder;
};

void ImgListWidgetTest::init()
{
    uiScale = 1.0;
    photoPath = folder.path() + "/";
    photoFormat = "png";
}

void ImgListWidgetTest::widthFollowsTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::newRow("1") << 1.0 << 200;
    QTest::newRow("4/3") << 4.0 / 3 << 266;
    QTest::newRow("0.72") << 1024.0 / 1420 << 144;
}

void ImgListWidgetTest::widthFollowsTheScale()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    uiScale = scale;
    IImgListWidget list(nullptr, nullptr);
    list.resize(1000, 500);
    QCOMPARE(list.width(), width);
}

void ImgListWidgetTest::saveImageWritesAndLists()
{
    IImgListWidget list(nullptr, nullptr);
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    QVERIFY(list.saveImage(picture));
    QVERIFY(list.saveImage(picture));

    const QStringList files = list.selectedFiles(false);
    QCOMPARE(files.size(), 2);
    QVERIFY(files.at(0) != files.at(1));
    for (const QString& file : files) {
        QCOMPARE(QFileInfo(file).absolutePath(), folder.path());
        QVERIFY(file.endsWith(".png"));
        QCOMPARE(QImage(file).size(), QSize(320, 240));
    }
    QCOMPARE(list.selectedFiles(true), QStringList());
}

void ImgListWidgetTest::unwritablePictureIsNotListed()
{
    IImgListWidget list(nullptr, nullptr);
    photoPath = folder.path() + "/gone/";
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);

    QVERIFY(!list.saveImage(picture));
    QVERIFY(!list.saveImage(QImage()));
    QCOMPARE(list.selectedFiles(false), QStringList());
}

void ImgListWidgetTest::addImageListsAnExistingFile()
{
    IImgListWidget list(nullptr, nullptr);
    QImage thumbnail(139, 94, QImage::Format_RGB32);
    thumbnail.fill(Qt::yellow);
    list.addImage(thumbnail, "/photos/a.png");
    list.addImage(thumbnail, "/photos/b.png");
    list.scrollToBottom();
    QCOMPARE(list.selectedFiles(false), (QStringList { "/photos/a.png", "/photos/b.png" }));
}

QTEST_MAIN(ImgListWidgetTest)
#include "tst_imglistwidget.moc"
