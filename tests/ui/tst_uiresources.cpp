#include "SvgPictures.h"

#include <QDirIterator>
#include <QImage>
#include <QSvgRenderer>
#include <QtTest>

// A missing picture silently changes a button's size and a pop-up's hit areas, so every
// resource path the shell names must load.
class UiResourcesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namedPicturesLoad_data();
    void namedPicturesLoad();
};

void UiResourcesTest::namedPicturesLoad_data()
{
    QTest::addColumn<QString>("path");
    // Every picture of the bars and pop-ups; the bars' own tests check that each name they use is here.
    for (const char* folder : { ":/root/root", ":/title/title", ":/cameratoolbar/cameratoolbar",
             ":/boardtoolbar/boardtoolbar", ":/figure/figure", ":/android" }) {
        QDirIterator pictures(QLatin1String(folder), { QStringLiteral("*.svg") });
        while (pictures.hasNext()) {
            const QString path = pictures.next();
            QTest::newRow(qPrintable(path)) << path;
        }
    }
}

void UiResourcesTest::namedPicturesLoad()
{
    QFETCH(QString, path);

    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    QVERIFY(!renderer.defaultSize().isEmpty());

    // Style sheets load the same files through the image plug-in.
    const QImage image(path);
    QVERIFY(!image.isNull());

    // Something visible is drawn, not just a valid empty document.
    QVERIFY(opaquePixelsOf(renderer, 48) > 40);
}

QTEST_MAIN(UiResourcesTest)
#include "tst_uiresources.moc"
