/*
 * Checks AnnotationRedrawJob against a plain reference drawing. A Scene records translucent
 * ellipses into PaintRecording objects from a fixed seed, and drawnWhole replays them in order
 * onto copies of blank canvases to give the expected images. The same shapes are then fed to a job
 * through add, followed by close. The test waits for the job's callback and compares
 * job.canvases() with the reference pixel for pixel. Two further tests cover a job closed with no
 * shapes and a job destroyed before close, which must not call back.
 */
#include "board/AnnotationRedrawJob.h"
#include "board/PaintRecording.h"

#include <QPainter>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Translucent overlapping ellipses and strokes across the whole canvas: any band drawn out of
// order or twice shows.
struct Scene
{
    // One recorded ellipse, with the index of the canvas it goes on and the rectangle handed to
    // the job as its area.
    struct Shape
    {
        int canvas;
        QRect area;
        std::shared_ptr<PaintRecording> recording;
    };

    Scene(const QSize& logical, int canvases, int count)
    {
        // A fixed seed of 7 gives the same shapes on every run, so a failure reproduces.
        QRandomGenerator random(7);
        for (int i = 0; i < count; ++i) {
            // Corners start up to 20 px left of and 30 px above the canvas, so some shapes are cut
            // at the edges; widths run from 10 to 89 and heights from 10 to 99.
            const QRectF box(random.bounded(logical.width()) - 20.0, random.bounded(logical.height()) - 30.0,
                10 + random.bounded(80), 10 + random.bounded(90));
            auto recording = std::make_shared<PaintRecording>(logical);
            {
                QPainter painter(recording.get());
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor::fromHsv(i * 37 % 360, 200, 200, 150), 3.5));
                painter.setBrush(QColor::fromHsv(i * 53 % 360, 180, 220, 90));
                painter.drawEllipse(box);
            }
            // Shapes go round robin over the canvases, so shape 5 of 2 canvases lands on canvas 1.
            // The area grows by 3 px on each side so the 3.5 px pen and its antialiasing stay
            // inside it.
            shapes.push_back({ i % canvases, box.toAlignedRect().adjusted(-3, -3, 3, 3), recording });
        }
    }

    // The canvases drawn in one piece, in order, on this thread.
    QVector<QImage> drawnWhole(const QVector<QImage>& blank) const
    {
        // copy() detaches each canvas, so painting here leaves the blank images untouched for the
        // job's own copies.
        QVector<QImage> canvases;
        for (const QImage& one : blank)
            canvases.append(one.copy());
        // Shapes are painted in vector order, the same order the test adds them to the job; with
        // translucent fills a different order gives different pixels.
        for (const Shape& shape : shapes) {
            QPainter painter(&canvases[shape.canvas]);
            shape.recording->replay(&painter);
        }
        return canvases;
    }

    std::vector<Shape> shapes;
};

// Each image has logical*ratio pixels and carries the ratio, so painting uses logical coordinates:
// 120×90 at a ratio of 2.0 is a 240×180 image.
QVector<QImage> blankCanvases(const QSize& logical, qreal ratio, int count)
{
    QVector<QImage> canvases;
    for (int i = 0; i < count; ++i) {
        QImage canvas(logical * ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        canvases.append(canvas);
    }
    return canvases;
}

} // namespace

class AnnotationRedrawJobTest : public QObject
{
    Q_OBJECT

private slots:
    void bandsDrawLikeOnePiece_data();
    void bandsDrawLikeOnePiece();
    void emptyJobFinishes();
    void stopsWhileDrawing();
};

void AnnotationRedrawJobTest::bandsDrawLikeOnePiece_data()
{
    // The rows cover one thread, a height of 151 that three threads cannot share evenly, eight
    // threads on only five rows, shapes arriving while threads already draw, and a device pixel
    // ratio of 2.
    QTest::addColumn<int>("threads");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("addedWhileDrawing");

    QTest::newRow("one thread") << 1 << QSize(200, 150) << 1.0 << false;
    QTest::newRow("three bands of an odd height") << 3 << QSize(201, 151) << 1.0 << false;
    QTest::newRow("eight bands, shapes added while drawing") << 8 << QSize(200, 150) << 1.0 << true;
    QTest::newRow("more threads than rows") << 8 << QSize(50, 5) << 1.0 << false;
    QTest::newRow("high density screen") << 5 << QSize(120, 90) << 2.0 << true;
}

void AnnotationRedrawJobTest::bandsDrawLikeOnePiece()
{
    QFETCH(int, threads);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, addedWhileDrawing);
    const Scene scene(size, 2, 120);
    const QVector<QImage> blank = blankCanvases(size, ratio, 2);
    const QVector<QImage> expected = scene.drawnWhole(blank);

    // The counter is atomic because it is read here while the callback may run on one of the job's
    // threads.
    std::atomic<int> finished { 0 };
    const AnnotationRedrawJob* reported = nullptr;
    QVector<QImage> canvases;
    for (const QImage& one : blank)
        canvases.append(one.copy());
    AnnotationRedrawJob job(canvases, threads, [&](const AnnotationRedrawJob* done) {
        reported = done;
        ++finished;
    });
    // Dropping the local copies leaves the job as the only holder of the canvases it paints.
    canvases.clear();
    for (size_t i = 0; i < scene.shapes.size(); ++i) {
        const Scene::Shape& shape = scene.shapes[i];
        job.add(shape.canvas, shape.area, shape.recording);
        // With addedWhileDrawing, a 2 ms pause after shapes 0, 40 and 80 lets the threads start
        // drawing before the rest arrive.
        if (addedWhileDrawing && i % 40 == 0)
            QThread::msleep(2);
    }
    // Having every shape is not enough to finish; only close ends the input.
    QVERIFY(!job.isFinished());
    job.close();
    // Polls the counter for up to 10 s while the event loop runs.
    QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 1, 10000);
    QVERIFY(job.isFinished());
    QCOMPARE(reported, &job);
    const QVector<QImage> drawn = job.canvases();
    QCOMPARE(drawn.size(), expected.size());
    for (int i = 0; i < drawn.size(); ++i)
        QCOMPARE(drawn[i], expected[i]);
    // Checked again after the slow image comparisons, so a late second callback still fails the
    // test.
    QCOMPARE(finished.load(), 1);
}

void AnnotationRedrawJobTest::emptyJobFinishes()
{
    std::atomic<int> finished { 0 };
    AnnotationRedrawJob job(blankCanvases(QSize(40, 30), 1, 1), 4, [&](const AnnotationRedrawJob*) { ++finished; });
    job.close();
    QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 1, 10000);
    QVERIFY(job.isFinished());
    // With no shapes, the canvas stays equal to a fresh blank one.
    QCOMPARE(job.canvases().first(), blankCanvases(QSize(40, 30), 1, 1).first());
}

void AnnotationRedrawJobTest::stopsWhileDrawing()
{
    // Many large shapes, never closed: ending the job stops its threads without announcing an end.
    std::atomic<int> finished { 0 };
    // 400 shapes on one 800×600 canvas give the four threads enough work to still be drawing when
    // the job goes out of scope.
    const Scene scene(QSize(800, 600), 1, 400);
    {
        AnnotationRedrawJob job(
            blankCanvases(QSize(800, 600), 1, 1), 4, [&](const AnnotationRedrawJob*) { ++finished; });
        for (const Scene::Shape& shape : scene.shapes)
            job.add(shape.canvas, shape.area, shape.recording);
        QVERIFY(!job.isFinished());
    }
    // Leaving the block destroys the job unclosed, and the callback must not have run.
    QCOMPARE(finished.load(), 0);
}

QTEST_MAIN(AnnotationRedrawJobTest)
#include "tst_annotationredrawjob.moc"
