/*
 * Checks how the mode manager turns tool numbers into one current tool, which tools it activates
 * and deactivates on the way, and how it passes device presses to that tool. recordingModes is
 * handed to IModeManager as the builder of its tool set; each tool is a Recording wrapper that
 * appends "name:on" or "name:off" to the shared calls list, and the tests compare that list whole,
 * so order matters. init empties the list before each test, and tests that only want switches
 * clear it again after construction, because building a manager already logs. One IBoard made in
 * initTestCase serves the tests that need a board.
 */
#include "board/IBoard.h"
#include "board/IBoardException.h"
#include "board/IDeviceArgs.h"
#include "board/IDeviceEvent.h"
#include "board/IInkBaseMode.h"
#include "board/IModeEventHandle.h"
#include "board/IModeManager.h"
#include "board/INoneMode.h"
#include "board/IObjectEraseMode.h"
#include "board/IPencilMode.h"
#include "board/IPointEraseMode.h"
#include "board/ISelectorMode.h"
#include "board/figures/IFigureMode.h"
#include "board/paths/IFigurePathMode.h"
#include "board/paths/IPathEraseMode.h"
#include "board/paths/IPencilPathMode.h"
#include "board/paths/ISelectorPathMode.h"
#include "board/paths/ITextPathMode.h"
#include "board/text/ITextMode.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

// Lets IDeviceArgs pointers be stored in QVariant; initTestCase also registers the type at run
// time before any spy is made.
Q_DECLARE_METATYPE(IDeviceArgs*)

namespace {

// Shared by every Recording tool and emptied in init, so each test sees only its own calls.
QStringList calls;

// A tool of the given class that writes its activations and deactivations to `calls`.
template<typename Base> class Recording : public Base
{
public:
    // Arguments go straight to the wrapped tool's constructor: none for the none tool, the board
    // for the others.
    template<typename... Args>
    explicit Recording(const QString& name, Args... args)
        : Base(args...)
        , m_name(name)
    {
    }

    // The entry is logged before the base runs, so it appears even if the base activation does
    // nothing visible.
    void activate() override
    {
        calls << m_name + QStringLiteral(":on");
        Base::activate();
    }

    void deactivate() override
    {
        calls << m_name + QStringLiteral(":off");
        Base::deactivate();
    }

private:
    QString m_name;
};

// Fills the twelve tool slots with recording tools named after their slot, so nameOf and the logs
// use the same names.
IModeSet recordingModes(IBoard* board)
{
    IModeSet modes;
    modes.none = new Recording<INoneMode>(QStringLiteral("none"));
    modes.text = new Recording<ITextMode>(QStringLiteral("text"), board);
    modes.pencil = new Recording<IPencilMode>(QStringLiteral("pencil"), board);
    modes.figure = new Recording<IFigureMode>(QStringLiteral("figure"), board);
    modes.selector = new Recording<ISelectorMode>(QStringLiteral("selector"), board);
    modes.pointErase = new Recording<IPointEraseMode>(QStringLiteral("pointErase"), board);
    modes.objectErase = new Recording<IObjectEraseMode>(QStringLiteral("objectErase"), board);
    modes.textPath = new Recording<ITextPathMode>(QStringLiteral("textPath"), board);
    modes.pathErase = new Recording<IPathEraseMode>(QStringLiteral("pathErase"), board);
    modes.pencilPath = new Recording<IPencilPathMode>(QStringLiteral("pencilPath"), board);
    modes.figurePath = new Recording<IFigurePathMode>(QStringLiteral("figurePath"), board);
    modes.selectorPath = new Recording<ISelectorPathMode>(QStringLiteral("selectorPath"), board);
    return modes;
}

// Reverse lookup from a tool pointer to its slot name; a pointer matching no slot, such as null,
// gives an empty string.
QString nameOf(const IModeManager& manager, IModeBase* mode)
{
    const IModeSet& m = manager.modes();
    const QList<QPair<IModeBase*, QString>> names { { m.none, "none" }, { m.text, "text" }, { m.pencil, "pencil" },
        { m.figure, "figure" }, { m.selector, "selector" }, { m.pointErase, "pointErase" },
        { m.objectErase, "objectErase" }, { m.textPath, "textPath" }, { m.pathErase, "pathErase" },
        { m.pencilPath, "pencilPath" }, { m.figurePath, "figurePath" }, { m.selectorPath, "selectorPath" } };
    for (const auto& entry : names) {
        if (entry.first == mode)
            return entry.second;
    }
    return QString();
}

// A left press at (1, 1); the tests use it only as the underlying event whose accepted flag they
// read.
QMouseEvent mousePress()
{
    return QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

} // namespace

class ModeManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void startsInSelectModeFromThePencil();
    void switchSequences_data();
    void switchSequences();
    void boardBuildsTheTableTools();
    void forwardsToTheCurrentEnabledTool();
    void toolTakesEachDeviceOnce();
    void cursorImageFromFile();
    void pointAtRefusesOutsideOneToSize();
    void modeNamesKeepTheFirstEntry();

private:
    IBoard* board = nullptr;
};

void ModeManagerTest::initTestCase()
{
    qRegisterMetaType<IDeviceArgs*>();
    board = new IBoard(0, nullptr);
}

void ModeManagerTest::cleanupTestCase()
{
    delete board;
}

void ModeManagerTest::init()
{
    calls.clear();
}

// Building a manager deactivates the pencil and activates the path selector, leaving type 1
// current and enabled.
void ModeManagerTest::startsInSelectModeFromThePencil()
{
    IModeManager manager(board, recordingModes);
    QCOMPARE(calls, (QStringList { "pencil:off", "selectorPath:on" }));
    QCOMPARE(nameOf(manager, manager.currentMode()), QStringLiteral("selectorPath"));
    QCOMPARE(manager.modeType(), 1);
    QVERIFY(manager.isCurrentEnabled());
}

// Each row applies its types in order after the construction log is cleared. Repeating 5 activates
// pencilPath again, while repeating 2 does not; 7 reuses the selector but reports 7; 0 switches to
// the none tool without activating it, and leaving it logs no off; -1 and 40 keep the selector yet
// report the number given. With the manager inactive, 2 then 5 log nothing and only the repeated 5
// activates.
void ModeManagerTest::switchSequences_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("modeType");

    QTest::newRow("select again") << QList<int> { 1 } << true << QStringList {} << "selectorPath" << 1;
    QTest::newRow("pencil twice re-activates it")
        << QList<int> { 5, 5 } << true << QStringList { "selectorPath:off", "pencilPath:on", "pencilPath:on" }
        << "pencilPath" << 5;
    QTest::newRow("text twice activates once")
        << QList<int> { 2, 2 } << true << QStringList { "selectorPath:off", "text:on" } << "text" << 2;
    QTest::newRow("pencil to eraser") << QList<int> { 5,
        3 } << true << QStringList { "selectorPath:off", "pencilPath:on", "pencilPath:off", "pathErase:on" }
                                      << "pathErase" << 3;
    QTest::newRow("7 re-activates the selector")
        << QList<int> { 7 } << true << QStringList { "selectorPath:off", "selectorPath:on" } << "selectorPath" << 7;
    QTest::newRow("0 leaves the none tool unactivated")
        << QList<int> { 0 } << true << QStringList { "selectorPath:off" } << "none" << 0;
    QTest::newRow("none is not deactivated")
        << QList<int> { 0, 2 } << true << QStringList { "selectorPath:off", "text:on" } << "text" << 2;
    QTest::newRow("-1 selects no tool") << QList<int> { -1 } << true
                                        << QStringList { "selectorPath:off", "selectorPath:on" } << "selectorPath"
                                        << -1;
    QTest::newRow("40 selects no tool") << QList<int> { 40 } << true
                                        << QStringList { "selectorPath:off", "selectorPath:on" } << "selectorPath"
                                        << 40;
    QTest::newRow("4 lasso eraser") << QList<int> { 4 } << true << QStringList { "selectorPath:off", "objectErase:on" }
                                    << "objectErase" << 4;
    QTest::newRow("25 figure tool") << QList<int> { 25 } << true << QStringList { "selectorPath:off", "figure:on" }
                                    << "figure" << 25;
    QTest::newRow("21 path figure tool") << QList<int> { 21 } << true
                                         << QStringList { "selectorPath:off", "figurePath:on" } << "figurePath" << 21;
    QTest::newRow("inactive switch swaps only")
        << QList<int> { 2, 5, 5 } << false << QStringList { "pencilPath:on" } << "pencilPath" << 5;
}

void ModeManagerTest::switchSequences()
{
    QFETCH(QList<int>, types);
    QFETCH(bool, active);
    QFETCH(QStringList, expected);
    QFETCH(QString, current);
    QFETCH(int, modeType);

    // Clearing after construction drops the "pencil:off" and "selectorPath:on" that building logs.
    IModeManager manager(board, recordingModes);
    calls.clear();
    manager.setActive(active);
    for (int type : types)
        manager.setModeType(type);

    QCOMPARE(calls, expected);
    QCOMPARE(nameOf(manager, manager.currentMode()), current);
    QCOMPARE(manager.modeType(), modeType);
}

// A board builds its own manager. Types 25 and 27 share one figure tool, reconfigured from type 19
// with 3 vertices to type 21 with 6; each path figure row pairs a tool number with the figure type
// the path figure tool must report, 9 giving 1 and 19 giving 13.
void ModeManagerTest::boardBuildsTheTableTools()
{
    // The figure rows set the figure type before the tool is chosen.
    IBoard view(0, nullptr);
    IModeManager* manager = view.modeManager();
    QCOMPARE(view.modeType(), 1);
    QVERIFY(dynamic_cast<ISelectorPathMode*>(view.currentMode()));

    view.setModeType(25);
    auto* figure = dynamic_cast<IFigureMode*>(view.currentMode());
    QVERIFY(figure);
    QCOMPARE(figure->figureType(), 19);
    QCOMPARE(figure->vertexCount(), 3);
    view.setModeType(27);
    QCOMPARE(figure->figureType(), 21);
    QCOMPARE(figure->vertexCount(), 6);

    const QList<QPair<int, int>> pathFigures { { 9, 1 }, { 19, 13 }, { 20, 14 }, { 21, 15 }, { 24, 18 } };
    for (const auto& row : pathFigures) {
        view.setModeType(row.first);
        auto* tool = dynamic_cast<IFigurePathMode*>(view.currentMode());
        QVERIFY(tool);
        QCOMPARE(tool->figureType(), row.second);
    }
    view.setModeType(5);
    QCOMPARE(view.currentMode(), static_cast<IModeBase*>(manager->modes().pencilPath));
    view.setModeType(2);
    QVERIFY(dynamic_cast<ITextMode*>(view.currentMode()));
}

// The event is ignored first so acceptance shows that the press reached the tool. Once the tool is
// disabled, the manager passes nothing on and the event stays ignored; the second event uses
// device 176 so the first press on 175 cannot interfere.
void ModeManagerTest::forwardsToTheCurrentEnabledTool()
{
    IModeManager manager(board, recordingModes);
    IModeBase* tool = manager.currentMode();
    QSignalSpy pressed(tool->eventHandle(), &IModeEventHandle::devicePress);
    QMouseEvent source = mousePress();

    IDeviceEvent event(QPointF(5, 6), &source, 175);
    event.event()->ignore();
    manager.press(&event);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(event.event()->isAccepted());

    tool->setEnabled(false);
    QVERIFY(!manager.isCurrentEnabled());
    IDeviceEvent other(QPointF(5, 6), &source, 176);
    other.event()->ignore();
    manager.press(&other);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(!other.event()->isAccepted());
}

// A tool follows each device id separately: a move before any press, a second press from device
// 175, a move from device 9 that never pressed and a second release are each dropped, giving one
// press, one move and one release. deactivate forgets a device still held down.
void ModeManagerTest::toolTakesEachDeviceOnce()
{
    INoneMode tool;
    QSignalSpy pressed(tool.eventHandle(), &IModeEventHandle::devicePress);
    QSignalSpy moved(tool.eventHandle(), &IModeEventHandle::deviceMove);
    QSignalSpy released(tool.eventHandle(), &IModeEventHandle::deviceRelease);
    QMouseEvent source = mousePress();
    IDeviceEvent first(QPointF(1, 2), &source, 175);
    IDeviceEvent second(QPointF(3, 4), &source, 175);
    IDeviceEvent otherDevice(QPointF(3, 4), &source, 9);

    tool.move(&first);
    tool.press(&first);
    tool.press(&second);
    tool.move(&otherDevice);
    tool.move(&second);
    QVERIFY(tool.isDeviceActive(175));
    tool.release(&second);
    tool.release(&second);

    QCOMPARE(pressed.count(), 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(released.count(), 1);
    QVERIFY(!tool.isDeviceActive(175));

    tool.press(&first);
    tool.deactivate();
    QVERIFY(!tool.isDeviceActive(175));
}

// A cursor image loads from the resource file at the size given, 24 by 30; a file that does not
// exist falls back to the arrow cursor.
void ModeManagerTest::cursorImageFromFile()
{
    ITextMode tool(board);
    QCOMPARE(tool.cursor().shape(), Qt::ArrowCursor);
    tool.setCursorImage(QStringLiteral(":/cursors/cursors/pencil_red.png"), 24, 30);
    QCOMPARE(tool.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(tool.cursor().pixmap().size(), QSize(24, 30));
    tool.setCursorImage(QStringLiteral(":/cursors/cursors/no_such_cursor.png"), 24, 30);
    QCOMPARE(tool.cursor().shape(), Qt::ArrowCursor);
}

// With three points, indices 1 and 2 return that point, while 0 and 3 throw IBoardException.
void ModeManagerTest::pointAtRefusesOutsideOneToSize()
{
    const QVector<QPointF> points { QPointF(0, 0), QPointF(1, 1), QPointF(2, 2) };
    QCOMPARE(IInkBaseMode::pointAt(points, 1), QPointF(1, 1));
    QCOMPARE(IInkBaseMode::pointAt(points, 2), QPointF(2, 2));
    QVERIFY_EXCEPTION_THROWN(IInkBaseMode::pointAt(points, 0), IBoardException);
    QVERIFY_EXCEPTION_THROWN(IInkBaseMode::pointAt(points, 3), IBoardException);
}

// Registering a name twice keeps the first number, 5, and unregistering removes the name entirely.
void ModeManagerTest::modeNamesKeepTheFirstEntry()
{
    IModeManager manager(board, recordingModes);
    manager.registerModeName(QStringLiteral("pen"), 5);
    manager.registerModeName(QStringLiteral("pen"), 9);
    QCOMPARE(manager.modeNames().value(QStringLiteral("pen")), 5);
    manager.unregisterModeName(QStringLiteral("pen"));
    QVERIFY(manager.modeNames().isEmpty());
}

QTEST_MAIN(ModeManagerTest)
#include "tst_modemanager.moc"
