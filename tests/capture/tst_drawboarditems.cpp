/*
 * Tests IImageTansformThread::drawBoardItems, which paints a slide's board elements over a queued
 * photo job's picture and reports the image and its file path through sgCaptureImage. Each test
 * fills a BoardFixture slide and queues one ImageTask from boardTask. It then calls drawBoardItems
 * and reads the result back from a QSignalSpy. A job with a folder gives a written photo; one with
 * an empty folder gives only the image. Further tests cover refusals off the GUI thread or while
 * the thread runs, agreement with renderAnnotations, and turned text.
 */
#include "../board/BoardFixture.h"

#include "app/SettingsVariables.h"
#include "board/IBoardState.h"
#include "board/paths/IShapePathElement.h"
#include "board/paths/ITextPathElement.h"
#include "board/text/ITextElement.h"
#include "capture/IImageTansformThread.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const QColor ink(20, 60, 200);
const QColor paper(200, 200, 200);

// A mouse stroke through the scene points: press on the first, moves, release on the last.
void drawThrough(BoardFixture& f, const QList<QPointF>& points)
{
    // Press uses the fixture's default button and only the inner points become button-less moves,
    // so three points give one move, and a single point gives a press and release on the same spot
    // with no move.
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(points.first()));
    for (int i = 1; i < points.size() - 1; ++i)
        f.mouse(QEvent::MouseMove, f.viewPointOf(points.at(i)), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(points.last()), Qt::LeftButton, Qt::NoButton);
}

// A photo job of the board's current slide with a picture twice the size of the shown one.
ImageTask boardTask(const BoardFixture& f, const QString& folder)
{
    ImageTask task;
    // Filled with paper so that any non-paper pixel a test finds was painted from the slide's
    // elements.
    task.image = QImage(1920, 1080, QImage::Format_RGB32);
    task.image.fill(paper);
    task.scaleX = 2;
    task.scaleY = 2;
    // The element list is taken when the task is built; elements added to the slide later are not
    // in this job.
    task.items = f.slide->elements();
    task.folder = folder;
    return task;
}

} // namespace

class DrawBoardItemsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void strokesArePaintedOverThePicture();
    void timelapseFrameComesBackUnwritten();
    void refusedOffTheGuiThreadAndWhileTheLoopRuns();
    void pathFiguresMatchTheAnnotationImage();
    void textsAreDrawnTurnedAsOnTheBoard_data();
    void textsAreDrawnTurnedAsOnTheBoard();

private:
    // A stroke from (100, 100) over (300, 100) to (300, 250), rubbed out around (200, 100).
    void drawErasedStroke(BoardFixture& f);

    // Shared by every test of this object; only the first test writes its photo here.
    QTemporaryDir folder;
};

void DrawBoardItemsTest::init()
{
    // init runs before each test function, so every test starts from these two settings whatever
    // an earlier test left behind.
    uiScale = 1.0;
    photoFormat = QStringLiteral("png");
}

void DrawBoardItemsTest::drawErasedStroke(BoardFixture& f)
{
    f.board->boardState()->setInkColor(ink);
    f.board->boardState()->setInkThickness(10);
    f.board->setModeType(5);
    // Ink thickness 10 in scene units becomes about 20 pixels in the photo at scale 2.
    drawThrough(f, { { 100, 100 }, { 300, 100 }, { 300, 250 } });
    f.board->boardState()->setPointEraserSize(40, 40);
    f.board->setModeType(3);
    // After the 40 by 40 size is set, a press and release at (200, 100) cuts the horizontal leg in
    // its middle.
    drawThrough(f, { { 200, 100 } });
    // Shown once, as every stroke is by the time a photo is taken.
    f.board->viewport()->grab();
}

void DrawBoardItemsTest::strokesArePaintedOverThePicture()
{
    BoardFixture f;
    drawErasedStroke(f);
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.addTask(boardTask(f, folder.path() + QLatin1Char('/')));

    thread.drawBoardItems();
    // The second call finds the queue empty, so the single signal shows each job is drawn and
    // announced once.
    thread.drawBoardItems();

    QCOMPARE(captured.count(), 1);
    const QImage announced = captured.first().at(0).value<QImage>();
    const QString path = captured.first().at(1).toString();
    QCOMPARE(announced.size(), QSize(1920, 1080));
    QVERIFY(path.startsWith(folder.path()));
    const QImage photo(path);
    QCOMPARE(photo.size(), QSize(1920, 1080));
    // Scene points at twice their coordinates.
    QCOMPARE(photo.pixelColor(300, 200), ink);
    // Pixel (600, 350) is scene (300, 175) on the vertical leg; (400, 200) is the erased spot
    // (200, 100); (400, 400) is scene (200, 200), inside the corner and off the stroke.
    QCOMPARE(photo.pixelColor(600, 350), ink);
    QCOMPARE(photo.pixelColor(400, 200), paper);
    QCOMPARE(photo.pixelColor(400, 400), paper);
}

void DrawBoardItemsTest::timelapseFrameComesBackUnwritten()
{
    BoardFixture f;
    drawErasedStroke(f);
    // An empty folder could resolve against the working folder, so its files are listed before and
    // compared after.
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.addTask(boardTask(f, QString()));

    thread.drawBoardItems();

    QCOMPARE(captured.count(), 1);
    QCOMPARE(captured.first().at(1).toString(), QString());
    QCOMPARE(captured.first().at(0).value<QImage>().pixelColor(300, 200), ink);
    QCOMPARE(QDir::current().entryList(QDir::Files), filesBefore);
}

void DrawBoardItemsTest::refusedOffTheGuiThreadAndWhileTheLoopRuns()
{
    BoardFixture f;
    drawErasedStroke(f);
    {
        IImageTansformThread thread(nullptr, nullptr);
        QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
        thread.addTask(boardTask(f, QString()));

        QTest::ignoreMessage(QtCriticalMsg, "board items are drawn on the GUI thread only");
        // Called from another thread, drawBoardItems must log the critical message, emit nothing
        // and keep the job queued.
        std::unique_ptr<QThread> other(QThread::create([&thread] { thread.drawBoardItems(); }));
        other->start();
        // The wait is bounded so a call that never returns fails the test rather than blocking it.
        QVERIFY(other->wait(10000));
        QCOMPARE(captured.count(), 0);

        // The job is still there for the GUI thread.
        thread.drawBoardItems();
        QCOMPARE(captured.count(), 1);
    }

    IImageTansformThread running(nullptr, nullptr);
    // Once the thread runs, the refusal is logged even though no job was queued.
    running.start();
    QTest::ignoreMessage(QtCriticalMsg, "board items are not drawn while the photo thread runs");
    running.drawBoardItems();
}

void DrawBoardItemsTest::pathFiguresMatchTheAnnotationImage()
{
    BoardFixture f;
    IBoardState* state = f.board->boardState();
    state->setInkColor(ink);
    state->setInkThickness(6);
    state->setInkOpacity(160);
    // The picture's rectangle in scene units, used to place the circle partly outside it.
    const QRectF picture = f.board->backgroundRect();
    // Each figure tool once and a text path; the circle (side 80) reaches beyond the picture's right edge, the triangle
    // is small and dragged upwards.
    const QList<QPair<int, QLineF>> drags {
        { 9, QLineF(60, 60, 300, 120) },
        { 19, QLineF(picture.right() - 40, 200, picture.right() - 10, 280) },
        { 20, QLineF(400, 300, 250, 200) },
        { 21, QLineF(500, 80, 700, 200) },
        { 24, QLineF(600, 400, 612, 388) },
    };
    for (const auto& figure : drags) {
        f.board->setModeType(figure.first);
        // p2 appears twice so drawThrough sends exactly one move to the end point before releasing
        // there.
        drawThrough(f, { figure.second.p1(), figure.second.p2(), figure.second.p2() });
    }
    QCOMPARE(f.slide->elements().size(), drags.size());
    auto* circle = dynamic_cast<IShapePathElement*>(f.slide->elements().at(1));
    QVERIFY(circle);
    // The drag spans 30 wide and 80 high, yet the rect is 80 by 80 from the press point, so it
    // runs 40 past the right edge.
    QCOMPARE(circle->rect(), QRectF(picture.right() - 40, 200, 80, 80));
    auto* text = new ITextPathElement(nullptr);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(24);
    text->setFont(font);
    text->setTextPos(QPointF(100, 470));
    text->setColor(ink);
    text->setAlpha(220);
    text->setText(QStringLiteral("Lumidra\nphoto"));
    f.slide->addElement(text, false);
    // Shows the slide once so the new text element is in the same state as drawn items when
    // photographed.
    f.board->viewport()->grab();

    QImage expected(1920, 1080, QImage::Format_ARGB32);
    expected.fill(paper);
    {
        QPainter painter(&expected);
        // renderAnnotations at the task's scale 2 over the same paper gives the reference the
        // photo should match pixel for pixel.
        painter.drawImage(0, 0, f.board->renderAnnotations(2, 2));
    }
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.addTask(boardTask(f, QString()));
    thread.drawBoardItems();
    QCOMPARE(captured.count(), 1);
    const QImage photo = captured.first().at(0).value<QImage>().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(photo.size(), expected.size());

    // Antialiased edges may differ a little; the figures' bodies must not.
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb a = photo.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // inked counts non-paper reference pixels; differing counts pixels where any channel
            // is off by more than 24.
            if (b != paper.rgba())
                ++inked;
            if (qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 || qAbs(qBlue(a) - qBlue(b)) > 24)
                ++differing;
        }
    }
    QVERIFY2(inked > 20000, qPrintable(QString::number(inked)));
    // At most one percent of inked pixels may differ, e.g. under 300 when 30000 are inked.
    QVERIFY2(differing < inked / 100, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(inked)));
    // The circle's outline at the picture's right edge and the upward triangle's base.
    const auto at = [](const QPointF& scene) { return QPoint(qRound(scene.x() * 2), qRound(scene.y() * 2)); };
    // Scene (right - 40, 240) is the circle's left edge halfway down its 200..280 span.
    QCOMPARE(photo.pixelColor(at({ picture.right() - 40, 240 })), ink);
    // x 606 is the middle of the 600..612 drag and y 388 is the row of its end point.
    QCOMPARE(photo.pixelColor(at({ 606, 388 })), ink);
}

void DrawBoardItemsTest::textsAreDrawnTurnedAsOnTheBoard_data()
{
    QTest::addColumn<double>("rotation");
    QTest::newRow("upright") << 0.0;
    // The text itself turned by -90 degrees, so its line runs vertically in the photo.
    QTest::newRow("on a board turned by 90") << -90.0;
}

void DrawBoardItemsTest::textsAreDrawnTurnedAsOnTheBoard()
{
    QFETCH(double, rotation);
    BoardFixture f;
    auto* text = new ITextElement(QStringLiteral("MMMMMMMM"));
    text->setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
    text->setDefaultTextColor(ink);
    text->setFittedTextWidth(600);
    text->setPos(300, 400);
    text->setRotation(rotation);
    f.slide->addElement(text, false);
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.addTask(boardTask(f, QString()));
    thread.drawBoardItems();
    QCOMPARE(captured.count(), 1);
    const QImage photo = captured.first().at(0).value<QImage>();

    // Where the ink lies: the line runs along the text's own x axis, at twice the scene's scale.
    QRect inked;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            if (photo.pixelColor(x, y) != paper)
                inked |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!inked.isEmpty());
    // The text's bounding rect in scene units, doubled to photo pixels; all ink must fall inside
    // it.
    const QRectF expected = QTransform::fromScale(2, 2).mapRect(text->sceneTransform().mapRect(text->boundingRect()));
    QVERIFY(expected.contains(QRectF(inked)));
    // Eight bold M glyphs are far wider than tall, so the box's long side shows which way the line
    // was drawn.
    if (rotation == 0.0)
        QVERIFY(inked.width() > 3 * inked.height());
    else
        QVERIFY(inked.height() > 3 * inked.width());
}

QTEST_MAIN(DrawBoardItemsTest)
#include "tst_drawboarditems.moc"
