/*
 * Checks IPixmapItem, which is built with a target size and shows each frame given to setImage
 * scaled to fit that box. The tests cover the bounds it reports, what it paints before and after
 * the first frame, and whether a QGraphicsScene index follows its bounds when a frame of a new
 * shape arrives.
 */
#include "board/IPixmapItem.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

class PixmapItemTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fitsTheFrameIntoTheTarget_data();
    void fitsTheFrameIntoTheTarget();
    void drawsNothingBeforeTheFirstFrame();
    void drawsTheWholeFrameScaled();
    void sceneLearnsOfANewFrameSize();
};

void PixmapItemTest::fitsTheFrameIntoTheTarget_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRectF>("bounds");

    // Scaling by 1000 / 1920 turns 1080 into 562.5, and the expected bounds are whole, 562; the
    // portrait row is the same case turned round.
    QTest::newRow("landscape") << QSize(1920, 1080) << QRectF(0, 0, 1000, 562);
    QTest::newRow("portrait") << QSize(1080, 1920) << QRectF(0, 0, 562, 1000);
    // A smaller frame is scaled up to fill the box, not kept at 10 by 10.
    QTest::newRow("small square grows") << QSize(10, 10) << QRectF(0, 0, 1000, 1000);
    // Without a frame, the bounds are the whole target.
    QTest::newRow("no frame yet") << QSize() << QRectF(0, 0, 1000, 1000);
}

void PixmapItemTest::fitsTheFrameIntoTheTarget()
{
    QFETCH(QSize, frame);
    QFETCH(QRectF, bounds);

    IPixmapItem item(QSize(1000, 1000));
    if (frame.isValid())
        item.setImage(QImage(frame, QImage::Format_RGB32));
    QCOMPARE(item.boundingRect(), bounds);
}

void PixmapItemTest::drawsNothingBeforeTheFirstFrame()
{
    // Painting with no frame set must leave every pixel at 0, fully transparent.
    IPixmapItem item(QSize(40, 20));
    QImage canvas(40, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter, nullptr, nullptr);
    painter.end();

    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x)
            QCOMPARE(canvas.pixel(x, y), 0u);
    }
}

void PixmapItemTest::drawsTheWholeFrameScaled()
{
    // A frame whose left half is red and right half blue, shown in a box twice its size.
    QImage frame(20, 10, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    QPainter(&frame).fillRect(0, 0, 10, 10, Qt::red);
    // The 20 by 10 frame fits the 40 by 40 box as 40 by 20 at the top. So (5, 10) falls in the red
    // half, (35, 10) in the blue half, and (20, 30) below the frame, where nothing is painted.
    IPixmapItem item(QSize(40, 40));
    item.setImage(frame);

    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter, nullptr, nullptr);
    painter.end();

    QCOMPARE(QColor(canvas.pixel(5, 10)), QColor(Qt::red));
    QCOMPARE(QColor(canvas.pixel(35, 10)), QColor(Qt::blue));
    QCOMPARE(qAlpha(canvas.pixel(20, 30)), 0);
}

void PixmapItemTest::sceneLearnsOfANewFrameSize()
{
    // The scene's index places the item by its bounds; it only finds the item in its new area
    // when it was told before the bounds changed.
    QGraphicsScene scene(0, 0, 2000, 2000);
    // A fixed BSP depth of 4 splits the 2000 by 2000 scene into cells, so a lookup only sees items
    // the index has filed under the queried area.
    scene.setBspTreeDepth(4);
    auto* item = new IPixmapItem(QSize(1000, 1000));
    scene.addItem(item);
    // Bounds of 1000 by 100 do not reach (50, 900).
    item->setImage(QImage(1000, 100, QImage::Format_RGB32));
    QCOMPARE(scene.items(QRectF(50, 900, 1, 1), Qt::IntersectsItemBoundingRect).size(), 0);

    item->setImage(QImage(100, 1000, QImage::Format_RGB32));
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 100, 1000));
    // After the change to 100 by 1000, the index finds the item at (50, 900) and no longer at
    // (900, 50).
    QCOMPARE(scene.items(QRectF(50, 900, 1, 1), Qt::IntersectsItemBoundingRect).size(), 1);
    QCOMPARE(scene.items(QRectF(900, 50, 1, 1), Qt::IntersectsItemBoundingRect).size(), 0);
}

QTEST_MAIN(PixmapItemTest)
#include "tst_pixmapitem.moc"
