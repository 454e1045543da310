/*
 * Checks that a pencil stroke moved, turned and resized through an ICommonElementFrame keeps those
 * changes in its own path, so drawBoardItems and the eraser both find it where it shows. The test
 * drags the frame's body, rotate handle and corner handle, checks the path and an identity scene
 * transform, photographs the slide with photoOf, erases the stroke's middle and photographs again.
 */
#include "../board/BoardFixture.h"
#include "../board/PathStrokes.h"

#include "app/SettingsVariables.h"
#include "board/IBoardState.h"
#include "board/ICommonElementFrame.h"
#include "capture/IImageTansformThread.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor ink(20, 60, 200);
const QColor paper(200, 200, 200);

// The photo drawBoardItems makes of the slide, at twice the scene's scale.
QImage photoOf(const BoardFixture& f)
{
    // Shown once, as every stroke is by the time a photo is taken.
    f.board->viewport()->grab();
    ImageTask task;
    // Picture and scale match the board photos, so photoAt can double scene coordinates to find
    // pixels.
    task.image = QImage(1920, 1080, QImage::Format_RGB32);
    task.image.fill(paper);
    task.scaleX = 2;
    task.scaleY = 2;
    task.items = f.slide->elements();
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.addTask(task);
    thread.drawBoardItems();
    // An empty image when no signal came, so the colour checks fail instead of first() reading an
    // empty spy.
    return captured.isEmpty() ? QImage() : captured.first().at(0).value<QImage>();
}

QColor photoAt(const QImage& photo, const QPointF& scenePoint)
{
    // Scene (150, 100) maps to pixel (300, 200).
    return photo.pixelColor((2 * scenePoint).toPoint());
}

// The point turned about the centre, clockwise on the screen.
QPointF turnedAbout(const QPointF& centre, const QPointF& point, qreal degrees)
{
    // Moves the centre to the origin, rotates and moves back; with y pointing down, positive
    // degrees turn clockwise.
    return QTransform()
        .translate(centre.x(), centre.y())
        .rotate(degrees)
        .translate(-centre.x(), -centre.y())
        .map(point);
}

} // namespace

class FramedStrokeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void transformedStrokeIsErasedAndPhotographedWhereItShows();
};

void FramedStrokeTest::init()
{
    uiScale = 1.0;
}

void FramedStrokeTest::transformedStrokeIsErasedAndPhotographedWhereItShows()
{
    BoardFixture f;
    auto* frame = new ICommonElementFrame(f.board);
    frame->setFrameVisible(false);
    f.board->setElementFrame(frame);
    auto* stroke = new IPencilPathElement;
    strokeThrough(stroke, { { 100, 100 }, { 200, 100 }, { 300, 100 } }, 10, ink);
    f.slide->addElement(stroke, false);
    f.board->selectItem(stroke, true);

    // Down by 100 view pixels, then a quarter turn clockwise about its middle.
    const QPointF body = QRectF(frame->rect()).center();
    frame->pressAt(body, Qt::NoModifier);
    frame->moveAt(body + QPointF(0, 100), Qt::NoModifier);
    frame->releaseAt(body + QPointF(0, 100), Qt::NoModifier);
    // The frame's middle in its own pixels; the handle is dragged through 45 to 90 degrees about
    // it for a quarter turn.
    const QPointF c((frame->width() - 1) / 2, (frame->height() - 1) / 2);
    const QPointF handle = frame->rotateHandleRect().center();
    frame->pressAt(handle, Qt::NoModifier);
    frame->moveAt(turnedAbout(c, handle, 45), Qt::NoModifier);
    frame->moveAt(turnedAbout(c, handle, 90), Qt::NoModifier);
    frame->releaseAt(turnedAbout(c, handle, 90), Qt::NoModifier);

    // The move and turn must be baked into the path, not left as an item transform.
    QVERIFY(stroke->sceneTransform().isIdentity());
    const QRectF shown = stroke->path().boundingRect();
    // The 200-long stroke at y 100 moved down 100 centres at (200, 200) and, turned upright, is
    // about 200 high and under 8 wide.
    QVERIFY2(std::abs(shown.center().x() - 200) < 3 && std::abs(shown.center().y() - 200) < 3 && shown.width() < 8
            && std::abs(shown.height() - 200) < 4,
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));

    // Still framed: the photo shows it where it is seen.
    QImage photo = photoOf(f);
    QCOMPARE(photoAt(photo, stroke->path().pointAtPercent(0.25)), ink);
    QCOMPARE(photoAt(photo, stroke->path().pointAtPercent(0.75)), ink);
    // Points of the stroke's first place must show paper in the photo.
    QCOMPARE(photoAt(photo, QPointF(120, 100)), paper);
    QCOMPARE(photoAt(photo, QPointF(280, 100)), paper);

    // Grown by a corner, then let go.
    const QPointF corner = frame->bottomRightHandleRect().center();
    frame->pressAt(corner, Qt::NoModifier);
    frame->moveAt(corner + QPointF(20, 20), Qt::NoModifier);
    frame->releaseAt(corner + QPointF(20, 20), Qt::NoModifier);
    f.board->hideFrames();
    QVERIFY(stroke->sceneTransform().isIdentity());
    // Dragging the corner out by 20 makes the stroke longer than 210 and its width above the drawn
    // 10.
    QVERIFY(stroke->path().boundingRect().height() > 210);
    QVERIFY(stroke->width() > 10);

    // The eraser finds it where it shows.
    const QPointF middle = stroke->path().pointAtPercent(0.5);
    f.board->boardState()->setPointEraserSize(20, 20);
    f.board->setModeType(3);
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(middle));
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(middle), Qt::LeftButton, Qt::NoButton);
    // With an identity scene transform, the erased region's coordinates are scene coordinates, so
    // the pressed point must lie in it.
    QVERIFY(stroke->erasedRegion().contains(middle.toPoint()));

    photo = photoOf(f);
    // The second photo shows the gap at the middle while the quarter points stay inked.
    QCOMPARE(photoAt(photo, middle), paper);
    QCOMPARE(photoAt(photo, stroke->path().pointAtPercent(0.2)), ink);
    QCOMPARE(photoAt(photo, stroke->path().pointAtPercent(0.8)), ink);
}

QTEST_MAIN(FramedStrokeTest)
#include "tst_framedstroke.moc"
