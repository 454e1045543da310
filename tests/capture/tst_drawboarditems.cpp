#include "../board/BoardFixture.h"

#include "app/SettingsVariables.h"
#include "board/IBoardState.h"
#include "capture/IImageTansformThread.h"

#include <QDir>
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
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(points.first()));
    for (int i = 1; i < points.size() - 1; ++i)
        f.mouse(QEvent::MouseMove, f.viewPointOf(points.at(i)), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(points.last()), Qt::LeftButton, Qt::NoButton);
}

// A photo job of the board's current slide with a picture twice the size of the shown one.
ImageTask boardTask(const BoardFixture& f, const QString& folder)
{
    ImageTask task;
    task.image = QImage(1920, 1080, QImage::Format_RGB32);
    task.image.fill(paper);
    task.scaleX = 2;
    task.scaleY = 2;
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

private:
    // A stroke from (100, 100) over (300, 100) to (300, 250), rubbed out around (200, 100).
    void drawErasedStroke(BoardFixture& f);

    QTemporaryDir folder;
};

void DrawBoardItemsTest::init()
{
    uiScale = 1.0;
    photoFormat = QStringLiteral("png");
}

void DrawBoardItemsTest::drawErasedStroke(BoardFixture& f)
{
    f.board->boardState()->setInkColor(ink);
    f.board->boardState()->setInkThickness(10);
    f.board->setModeType(5);
    drawThrough(f, { { 100, 100 }, { 300, 100 }, { 300, 250 } });
    f.board->boardState()->setPointEraserSize(40, 40);
    f.board->setModeType(3);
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
    QCOMPARE(photo.pixelColor(600, 350), ink);
    QCOMPARE(photo.pixelColor(400, 200), paper);
    QCOMPARE(photo.pixelColor(400, 400), paper);
}

void DrawBoardItemsTest::timelapseFrameComesBackUnwritten()
{
    BoardFixture f;
    drawErasedStroke(f);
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
        std::unique_ptr<QThread> other(QThread::create([&thread] { thread.drawBoardItems(); }));
        other->start();
        QVERIFY(other->wait(10000));
        QCOMPARE(captured.count(), 0);

        // The job is still there for the GUI thread.
        thread.drawBoardItems();
        QCOMPARE(captured.count(), 1);
    }

    IImageTansformThread running(nullptr, nullptr);
    running.start();
    QTest::ignoreMessage(QtCriticalMsg, "board items are not drawn while the photo thread runs");
    running.drawBoardItems();
}

QTEST_MAIN(DrawBoardItemsTest)
#include "tst_drawboarditems.moc"
