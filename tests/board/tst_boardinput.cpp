/*
 * Drives IBoard with synthetic mouse, wheel and pinch events and checks where each one goes.
 * ToolRecord listens to the current mode's event handle, so each test sets the mode first and
 * builds the record afterwards; f.mouse sends viewport mouse events at view points. The tests
 * cover strokes reaching the tool as press, move and release, presses beside the picture, wheel
 * and pinch zoom, panning by drag in select mode, double clicks toggling fit to screen, and an
 * exception thrown from a handler of sgClickOnBoard.
 */
#include "BoardFixture.h"
#include "TestElements.h"

#include "board/IBoardException.h"
#include "board/IDeviceArgs.h"
#include "board/IModeBase.h"
#include "board/IModeEventHandle.h"

#include <QGestureEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPinchGesture>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {

// A scene item that counts the presses it receives.
class PressCounter : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Counts the presses that reach this item through the scene.
    int presses = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        ++presses;
        // Accepting the event keeps the press on this item.
        event->accept();
    }
};

// What the current tool reported, as (kind, point) pairs.
struct ToolRecord
{
    // Connects to the tool's event handle when constructed, so it sees only the tool that is
    // current at that moment. The lambdas capture this, so the record must outlive every event
    // sent.
    explicit ToolRecord(IModeBase* tool)
    {
        IModeEventHandle* handle = tool->eventHandle();
        QObject::connect(handle, &IModeEventHandle::devicePress, [this](IDeviceArgs* a) { add("press", a); });
        QObject::connect(handle, &IModeEventHandle::deviceMove, [this](IDeviceArgs* a) { add("move", a); });
        QObject::connect(handle, &IModeEventHandle::deviceRelease, [this](IDeviceArgs* a) { add("release", a); });
    }

    void add(const QString& kind, IDeviceArgs* args)
    {
        kinds << kind;
        points << args->event()->point();
        // The kind, point and device id lists grow together, one entry per event.
        deviceIds << args->event()->deviceId();
    }

    QStringList kinds;
    QList<QPointF> points;
    QList<int> deviceIds;
};

void wheel(IBoard* board, const QPoint& angle)
{
    // Sends one wheel event at the viewport centre with only an angle delta, no pixel delta and no
    // scroll phase.
    const QPointF pos = board->viewport()->rect().center();
    QWheelEvent event(pos, board->viewport()->mapToGlobal(pos.toPoint()), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(board->viewport(), &event);
}

// A viewport point left of the picture.
QPoint besidePicture(const BoardFixture& f)
{
    // The point lies 40 px left of the background rectangle's left edge, at the height of the
    // picture centre.
    return QPoint(f.viewPointOf(f.board->backgroundRect().topLeft()).x() - 40, f.pictureCentre().y());
}

} // namespace

class BoardInputTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strokeReachesTheToolAsDeviceEvents();
    void releaseOffThePictureEndsTheStrokeAtTheLastPoint();
    void pressBesideThePicture_data();
    void pressBesideThePicture();
    void rightButtonDoesNothing();
    void wheelZoomsInEveryMode_data();
    void wheelZoomsInEveryMode();
    void pinchZoomsOnlyInSelectMode();
    void selectDragPans_data();
    void selectDragPans();
    void dragFromATextElementDoesNotPan();
    void doubleClick_data();
    void doubleClick();
    void refusalInAHandlerIsCaughtAndLogged();
};

void BoardInputTest::strokeReachesTheToolAsDeviceEvents()
{
    BoardFixture f;
    // Mode 5 is the pencil, as the data rows below name it.
    f.board->setModeType(5);
    ToolRecord tool(f.board->currentMode());
    QSignalSpy clicks(f.board, &IBoard::sgClickOnBoard);
    const QPoint start = f.pictureCentre();

    f.mouse(QEvent::MouseButtonPress, start);
    f.mouse(QEvent::MouseMove, start + QPoint(10, 5), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, start + QPoint(20, 5), Qt::LeftButton, Qt::NoButton);

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(tool.kinds, (QStringList { "press", "move", "release" }));
    QCOMPARE(tool.points,
        (QList<QPointF> { QPointF(start), QPointF(start + QPoint(10, 5)), QPointF(start + QPoint(20, 5)) }));
    // All three events carry the same device id.
    QCOMPARE(tool.deviceIds, (QList<int> { 175, 175, 175 }));
}

void BoardInputTest::releaseOffThePictureEndsTheStrokeAtTheLastPoint()
{
    BoardFixture f;
    f.board->setModeType(5);
    ToolRecord tool(f.board->currentMode());
    const QPoint start = f.pictureCentre();
    const QPoint last = start + QPoint(30, 0);

    f.mouse(QEvent::MouseButtonPress, start);
    f.mouse(QEvent::MouseMove, last, Qt::NoButton);
    // This move lies off the picture and is not forwarded to the tool.
    f.mouse(QEvent::MouseMove, besidePicture(f), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, besidePicture(f), Qt::LeftButton, Qt::NoButton);

    // The release off the picture still ends the stroke, reported at the last point on the picture
    // rather than where the pointer is.
    QCOMPARE(tool.kinds, (QStringList { "press", "move", "release" }));
    QCOMPARE(tool.points.last(), QPointF(last));

    // The stroke is over: a later release off the picture reaches nothing.
    f.mouse(QEvent::MouseButtonRelease, besidePicture(f), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(tool.kinds.size(), 3);
}

void BoardInputTest::pressBesideThePicture_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("itemPresses");

    // In pencil and eraser mode, a press beside the picture yields no tool event and reaches no
    // item. Only select mode lets it through to the scene item there.
    QTest::newRow("pencil") << 5 << 0;
    QTest::newRow("eraser") << 3 << 0;
    QTest::newRow("select passes it to the scene") << 1 << 1;
}

void BoardInputTest::pressBesideThePicture()
{
    QFETCH(int, mode);
    QFETCH(int, itemPresses);

    BoardFixture f;
    f.board->setModeType(mode);
    ToolRecord tool(f.board->currentMode());
    const QPoint beside = besidePicture(f);
    const QPointF sceneBeside = f.board->mapToScene(beside);
    // Places a 20×20 item centred on the spot beside the picture.
    auto* item = new PressCounter(QRectF(sceneBeside - QPointF(10, 10), QSizeF(20, 20)));
    f.slide->addItem(item);
    QSignalSpy clicks(f.board, &IBoard::sgClickOnBoard);

    f.mouse(QEvent::MouseButtonPress, beside);
    f.mouse(QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);

    QCOMPARE(clicks.count(), 1);
    QVERIFY(tool.kinds.isEmpty());
    QCOMPARE(item->presses, itemPresses);
}

void BoardInputTest::rightButtonDoesNothing()
{
    BoardFixture f;
    f.board->setModeType(5);
    ToolRecord tool(f.board->currentMode());
    QSignalSpy clicks(f.board, &IBoard::sgClickOnBoard);

    f.mouse(QEvent::MouseButtonPress, f.pictureCentre(), Qt::RightButton, Qt::RightButton);
    f.mouse(QEvent::MouseButtonRelease, f.pictureCentre(), Qt::RightButton, Qt::NoButton);

    // A right press and release neither counts as a click nor reaches the tool.
    QCOMPARE(clicks.count(), 0);
    QVERIFY(tool.kinds.isEmpty());
}

void BoardInputTest::wheelZoomsInEveryMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QPoint>>("angles");
    QTest::addColumn<double>("scale");

    // One notch of 120 scales by 1.1, and 240 scales by 1.1 twice, giving 1.21. Smaller deltas add
    // up: three of 40 make one step, two make none. A change of direction drops what has built up,
    // so 100, -40, 100 never reaches 120. Horizontal deltas never zoom.
    const QPoint up(0, 120);
    const QPoint down(0, -120);
    QTest::newRow("notch up, select") << 1 << QList<QPoint> { up } << 1.1;
    QTest::newRow("notch up, pencil") << 5 << QList<QPoint> { up } << 1.1;
    QTest::newRow("notch down, text") << 2 << QList<QPoint> { down } << 0.9;
    QTest::newRow("two notches at once") << 1 << QList<QPoint> { QPoint(0, 240) } << 1.21;
    QTest::newRow("touchpad thirds make one step")
        << 1 << QList<QPoint> { QPoint(0, 40), QPoint(0, 40), QPoint(0, 40) } << 1.1;
    QTest::newRow("touchpad part of a step") << 1 << QList<QPoint> { QPoint(0, 40), QPoint(0, 40) } << 1.0;
    QTest::newRow("direction turn starts over")
        << 1 << QList<QPoint> { QPoint(0, 100), QPoint(0, -40), QPoint(0, 100) } << 1.0;
    QTest::newRow("sideways only") << 1 << QList<QPoint> { QPoint(120, 0), QPoint(-120, 0) } << 1.0;
}

void BoardInputTest::wheelZoomsInEveryMode()
{
    QFETCH(int, mode);
    QFETCH(QList<QPoint>, angles);
    QFETCH(double, scale);

    BoardFixture f;
    f.board->setModeType(mode);
    for (const QPoint& angle : angles)
        wheel(f.board, angle);
    QVERIFY2(qAbs(f.board->scaleFactor() - scale) < 1e-9, qPrintable(QString::number(f.board->scaleFactor())));
}

void BoardInputTest::pinchZoomsOnlyInSelectMode()
{
    BoardFixture f;
    // Sends a pinch gesture to the board widget itself, carrying only its last scale factor.
    auto pinch = [&f](double factor) {
        QPinchGesture gesture;
        gesture.setLastScaleFactor(factor);
        QGestureEvent event(QList<QGesture*> { &gesture });
        QApplication::sendEvent(f.board, &event);
    };

    // In select mode, the starting mode, a pinch of 1.5 scales the view to 1.5.
    pinch(1.5);
    QVERIFY(qAbs(f.board->scaleFactor() - 1.5) < 1e-9);
    // In pencil mode the same pinch is ignored and the scale stays 1.5.
    f.board->setModeType(5);
    pinch(1.5);
    QVERIFY(qAbs(f.board->scaleFactor() - 1.5) < 1e-9);
}

void BoardInputTest::selectDragPans_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("turns");

    QTest::newRow("reset view") << 1.0 << 0;
    QTest::newRow("zoom 2") << 2.0 << 0;
    QTest::newRow("turned 90") << 1.0 << 1;
    QTest::newRow("zoom 2, turned 90") << 2.0 << 1;
}

void BoardInputTest::selectDragPans()
{
    QFETCH(double, zoom);
    QFETCH(int, turns);

    BoardFixture f;
    if (!qFuzzyCompare(zoom, 1.0))
        f.board->zoomBy(zoom);
    for (int i = 0; i < turns; ++i)
        f.board->rotateBy(90);
    const QPoint start = f.pictureCentre();
    // The scene point under the press, tracked to check that it follows the pointer.
    const QPointF grabbed = f.board->mapToScene(start);
    const QPoint step(30, 20);

    // Two moves of (30,20) with the button down, then the release at (60,40) from the start.
    f.mouse(QEvent::MouseButtonPress, start);
    f.mouse(QEvent::MouseMove, start + step);
    f.mouse(QEvent::MouseMove, start + 2 * step);
    f.mouse(QEvent::MouseButtonRelease, start + 2 * step, Qt::LeftButton, Qt::NoButton);

    // The picture point under the press follows the pointer.
    const QPoint now = f.viewPointOf(grabbed);
    QVERIFY2((now - (start + 2 * step)).manhattanLength() <= 2,
        qPrintable(QStringLiteral("grabbed point at %1,%2, pointer at %3,%4")
                       .arg(now.x())
                       .arg(now.y())
                       .arg(start.x() + 2 * step.x())
                       .arg(start.y() + 2 * step.y())));
    // Panning leaves the zoom as it was.
    QVERIFY(qAbs(f.board->scaleFactor() - zoom) < 1e-9);

    // After the release moves no longer pan.
    f.mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    QCOMPARE(f.viewPointOf(grabbed), now);
}

void BoardInputTest::dragFromATextElementDoesNotPan()
{
    BoardFixture f;
    auto* text = new TestTextElement(QStringLiteral("a note on the page"));
    f.slide->addElement(text, false);
    // Centres the text element on the picture centre so the press lands on it.
    text->setPos(f.board->mapToScene(f.pictureCentre()) - text->boundingRect().center());
    const QTransform before = f.board->transform();
    const QPoint start = f.pictureCentre();
    QCOMPARE(f.board->sceneItemAt(start), static_cast<QGraphicsItem*>(text));

    f.mouse(QEvent::MouseButtonPress, start);
    f.mouse(QEvent::MouseMove, start + QPoint(40, 40));
    f.mouse(QEvent::MouseButtonRelease, start + QPoint(40, 40), Qt::LeftButton, Qt::NoButton);

    // A drag that starts on a text element leaves the view transform untouched.
    QCOMPARE(f.board->transform(), before);
}

void BoardInputTest::doubleClick_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("onPicture");
    // Where the pair's first press went: "board", or "elsewhere" (a button that went away under the
    // pointer, the recording's Stop); "elsewhere, the board pressed before" has a press of the board
    // a few seconds earlier.
    QTest::addColumn<QString>("firstPress");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("select mode, on the picture") << 1 << true << "board" << true;
    QTest::newRow("pencil mode") << 5 << true << "board" << false;
    QTest::newRow("beside the picture") << 1 << false << "board" << false;
    QTest::newRow("first press elsewhere") << 1 << true << "elsewhere" << false;
    QTest::newRow("first press elsewhere, the board pressed before")
        << 1 << true << "elsewhere, the board pressed before" << false;
}

// A double click as the window system delivers it: the first press and release to whatever was
// under the pointer, the second press to what is under it then, as a double click, 80 ms later.
void BoardInputTest::doubleClick()
{
    QFETCH(int, mode);
    QFETCH(bool, onPicture);
    QFETCH(QString, firstPress);
    QFETCH(bool, toggles);
    BoardFixture f;
    QSignalSpy fullScreen(f.board, &IBoard::sgIsFullScreen);
    f.board->setModeType(mode);
    const QPoint at = onPicture ? f.pictureCentre() : besidePicture(f);
    // Timestamps are set by hand from an arbitrary start, so the board's timing checks see fixed
    // gaps.
    ulong clock = 100000;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, QPointF(at), QPointF(f.board->viewport()->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(clock);
        QApplication::sendEvent(f.board->viewport(), &event);
    };
    // A pair on the board sends a press at t, a release at t+40, a double click at t+80 and a
    // release at t+120, then leaves a 2000 ms gap. With firstOnBoard false only the clock moves 80
    // ms, as if the first press went to another widget.
    const auto pair = [&](bool firstOnBoard) {
        if (firstOnBoard) {
            send(QEvent::MouseButtonPress, Qt::LeftButton);
            clock += 40;
            send(QEvent::MouseButtonRelease, Qt::NoButton);
            clock += 40;
        } else {
            clock += 80;
        }
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        clock += 40;
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        clock += 2000;
    };
    // A full press and release on the board comes first, then a 3000 ms gap, then a pair whose
    // first press went elsewhere. The double click arrives about 3.1 s after the board's last
    // press and must not toggle.
    if (firstPress == "elsewhere, the board pressed before") {
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        clock += 40;
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        clock += 3000;
    }
    // Toggling needs select mode, a point on the picture and a first press that the board
    // received.
    pair(firstPress == "board");
    QCOMPARE(f.board->isFitToScreen(), toggles);
    if (!toggles) {
        QCOMPARE(fullScreen.count(), 0);
        return;
    }
    // A second double click restores the view.
    pair(true);
    QVERIFY(!f.board->isFitToScreen());
    // Entering and leaving fit to screen each emit sgIsFullScreen once.
    QCOMPARE(fullScreen.count(), 2);
}

void BoardInputTest::refusalInAHandlerIsCaughtAndLogged()
{
    BoardFixture f;
    // Every click on the board throws from this handler.
    QObject::connect(f.board, &IBoard::sgClickOnBoard, [] { throw IBoardException(QStringLiteral("refused")); });
    // Qt Test fails when an ignored message never arrives, so this also checks that the exception
    // is logged in the given form.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[Exception\\]: .*iboard ; \\d+$")));
    const QPoint start = f.pictureCentre();
    const QPointF grabbed = f.board->mapToScene(start);

    f.mouse(QEvent::MouseButtonPress, start);
    f.mouse(QEvent::MouseMove, start + QPoint(25, 0));
    f.mouse(QEvent::MouseButtonRelease, start + QPoint(25, 0), Qt::LeftButton, Qt::NoButton);

    // The press handling went on after the refusal: the drag panned.
    QVERIFY((f.viewPointOf(grabbed) - (start + QPoint(25, 0))).manhattanLength() <= 2);
}

QTEST_MAIN(BoardInputTest)
#include "tst_boardinput.moc"
