/*
 * Checks IBoardState on its own: the values a new state holds, which setters emit
 * notifyStateChanged and with what property type and value, and how QObject property writes go
 * through the same setters. It also covers ink texture loading and shows that the stored device
 * event outlives the one passed in. Most tests first apply setBoardDefaults, so a same-value row
 * compares against those values, not the constructor's. Changes travel in data rows as StateChange
 * functions, and the emitted signals are read back through QSignalSpy.
 */
#include "board/IBoardState.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using StateChange = std::function<void(IBoardState&)>;
// Lets data rows hold a change to apply and QFETCH return it.
Q_DECLARE_METATYPE(StateChange)

namespace {

// The values the board gives a new state.
void setBoardDefaults(IBoardState& state)
{
    // These differ from a new state in thickness, ink colour, eraser size and figure colours, so
    // the same-value rows compare against them.
    state.setInkOpacity(255);
    state.setInkThickness(5);
    state.setInkColor(Qt::red);
    state.setPointEraserSize(100, 100);
    state.setFigureForeground(Qt::black);
    state.setFigureThickness(5);
    state.setFigureBackground(Qt::blue);
}

} // namespace

class BoardStateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newStateValues();
    void announceRules_data();
    void announceRules();
    void propertyWritesUseTheSetters_data();
    void propertyWritesUseTheSetters();
    void propertiesReadInTheirTypes();
    void textureThatDoesNotLoadIsStillAnnounced();
    void keepsItsOwnCopyOfTheLastDeviceEvent();
};

void BoardStateTest::initTestCase()
{
    // QSignalSpy can record the property-type argument only after its type is registered;
    // announceRules checks that the recorded argument is valid.
    qRegisterMetaType<IBoardState::NotifyStatePropertyType>();
}

void BoardStateTest::newStateValues()
{
    const IBoardState state(nullptr);
    QCOMPARE(state.inkOpacity(), 255);
    // A new state has thickness 10 and black ink, unlike the board's 5 and red, and an eraser of
    // −1 by −1 until one is set.
    QCOMPARE(state.inkThickness(), 10.0);
    QCOMPARE(state.inkColor(), QColor(Qt::black));
    QVERIFY(!state.figureForeground().isValid());
    QVERIFY(!state.figureBackground().isValid());
    QCOMPARE(state.pointEraserSize(), QSizeF(-1, -1));
    QCOMPARE(state.inkTexturePath(), QString());
    QVERIFY(state.inkTexturePixmap().isNull());
    QCOMPARE(state.isDrawing(), false);
    QVERIFY(!state.editingTextItem());
    // No device event is stored until setLastDeviceEvent is called.
    QVERIFY(!state.lastDeviceEvent().event());
}

void BoardStateTest::announceRules_data()
{
    QTest::addColumn<StateChange>("change");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");

    // -1 marks rows that expect no signal; their type and value are never read.
    const int none = -1;
    QTest::newRow("same opacity") << StateChange([](IBoardState& s) { s.setInkOpacity(255); }) << 0 << none
                                  << QVariant();
    QTest::newRow("new opacity") << StateChange([](IBoardState& s) { s.setInkOpacity(128); }) << 1
                                 << int(IBoardState::InkOpacity) << QVariant(128);
    // Opacity is not clamped: 300 is stored and announced as given.
    QTest::newRow("opacity out of range is kept") << StateChange([](IBoardState& s) { s.setInkOpacity(300); }) << 1
                                                  << int(IBoardState::InkOpacity) << QVariant(300);
    // 255,0,0 equals the default Qt::red, so nothing is emitted; the row after it shows that a
    // different alpha counts as a change.
    QTest::newRow("same colour") << StateChange([](IBoardState& s) { s.setInkColor(QColor(255, 0, 0)); }) << 0 << none
                                 << QVariant();
    QTest::newRow("new colour") << StateChange([](IBoardState& s) { s.setInkColor(Qt::green); }) << 1
                                << int(IBoardState::InkColor) << QVariant(QColor(Qt::green));
    QTest::newRow("same colour, other alpha")
        << StateChange([](IBoardState& s) { s.setInkColor(QColor(255, 0, 0, 10)); }) << 1 << int(IBoardState::InkColor)
        << QVariant(QColor(255, 0, 0, 10));
    QTest::newRow("same thickness") << StateChange([](IBoardState& s) { s.setInkThickness(5); }) << 0 << none
                                    << QVariant();
    // An int argument is announced as the double 8.0, and announceRules checks the type as well as
    // the value.
    QTest::newRow("new thickness announces a double") << StateChange([](IBoardState& s) { s.setInkThickness(8); }) << 1
                                                      << int(IBoardState::InkThickness) << QVariant(8.0);
    QTest::newRow("same eraser") << StateChange([](IBoardState& s) { s.setPointEraserSize(100, 100); }) << 0 << none
                                 << QVariant();
    // A height difference of 1e-12 counts as equal and emits nothing, while a whole pixel or half
    // a pixel does count.
    QTest::newRow("eraser equal by the fuzzy rule")
        << StateChange([](IBoardState& s) { s.setPointEraserSize(100, 100 + 1e-12); }) << 0 << none << QVariant();
    QTest::newRow("eraser height differs") << StateChange([](IBoardState& s) { s.setPointEraserSize(100, 101); }) << 1
                                           << int(IBoardState::PointEraserSize) << QVariant(QSizeF(100, 101));
    QTest::newRow("eraser width differs") << StateChange([](IBoardState& s) { s.setPointEraserSize(99.5, 100); }) << 1
                                          << int(IBoardState::PointEraserSize) << QVariant(QSizeF(99.5, 100));
    // The figure setters announce even an unchanged value: black, blue and 5 match the defaults,
    // yet each emits once.
    QTest::newRow("same figure foreground") << StateChange([](IBoardState& s) { s.setFigureForeground(Qt::black); })
                                            << 1 << int(IBoardState::FigureForeground) << QVariant(QColor(Qt::black));
    QTest::newRow("same figure background") << StateChange([](IBoardState& s) { s.setFigureBackground(Qt::blue); }) << 1
                                            << int(IBoardState::FigureBackground) << QVariant(QColor(Qt::blue));
    QTest::newRow("same figure thickness") << StateChange([](IBoardState& s) { s.setFigureThickness(5); }) << 1
                                           << int(IBoardState::FigureThickness) << QVariant(5);
    // setDrawing emits nothing at all.
    QTest::newRow("drawing flag is not announced")
        << StateChange([](IBoardState& s) { s.setDrawing(true); }) << 0 << none << QVariant();
}

void BoardStateTest::announceRules()
{
    QFETCH(StateChange, change);
    QFETCH(int, count);
    QFETCH(int, type);
    QFETCH(QVariant, value);

    IBoardState state(nullptr);
    setBoardDefaults(state);
    // The spy is attached after the defaults, so it counts only the signal from the row's change.
    QSignalSpy spy(&state, &IBoardState::notifyStateChanged);
    change(state);
    QCOMPARE(spy.count(), count);
    if (count > 0) {
        QVERIFY(spy.at(0).at(0).isValid());
        // Argument 0 is the property type; argument 1 is the signal's QVariant stored inside the
        // spy's QVariant, so it is unwrapped with value<QVariant>().
        QCOMPARE(int(spy.at(0).at(0).value<IBoardState::NotifyStatePropertyType>()), type);
        const QVariant announced = spy.at(0).at(1).value<QVariant>();
        // The type is compared before the value, so an int announced where a double is expected
        // fails the row.
        QCOMPARE(announced.userType(), value.userType());
        QCOMPARE(announced, value);
    }
}

void BoardStateTest::propertyWritesUseTheSetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("count");

    // setProperty truncates just as the setter does: 7.9 stores 7.0 and emits once, while 5.5
    // truncates to the current 5 and emits nothing.
    QTest::newRow("thickness 7.9 stores 7.0") << "inkThickness" << QVariant(7.9) << QVariant(7.0) << 1;
    QTest::newRow("thickness 5.5 is the current 5") << "inkThickness" << QVariant(5.5) << QVariant(5.0) << 0;
    QTest::newRow("same ink colour") << "inkColor" << QVariant(QColor(Qt::red)) << QVariant(QColor(Qt::red)) << 0;
    QTest::newRow("new opacity") << "inkOpacity" << QVariant(40) << QVariant(40) << 1;
    QTest::newRow("same eraser size") << "pointEraserSize" << QVariant(QSizeF(100, 100)) << QVariant(QSizeF(100, 100))
                                      << 0;
    QTest::newRow("new eraser size") << "pointEraserSize" << QVariant(QSizeF(30, 30)) << QVariant(QSizeF(30, 30)) << 1;
    // An unchanged figure thickness still emits once, as the setter does.
    QTest::newRow("same figure thickness") << "figureThickness" << QVariant(5) << QVariant(5) << 1;
}

void BoardStateTest::propertyWritesUseTheSetters()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(QVariant, stored);
    QFETCH(int, count);

    IBoardState state(nullptr);
    setBoardDefaults(state);
    QSignalSpy spy(&state, &IBoardState::notifyStateChanged);
    // setProperty returns true only for a declared property, so a misspelt name fails here.
    QVERIFY(state.setProperty(qPrintable(name), written));
    QCOMPARE(state.property(qPrintable(name)), stored);
    QCOMPARE(spy.count(), count);
}

void BoardStateTest::propertiesReadInTheirTypes()
{
    IBoardState state(nullptr);
    setBoardDefaults(state);
    // Thickness reads back as a double, the eraser size as a QSizeF and the figure background as a
    // QColor.
    QCOMPARE(state.property("inkThickness").userType(), int(QMetaType::Double));
    QCOMPARE(state.property("inkThickness").toDouble(), 5.0);
    QCOMPARE(state.property("pointEraserSize").userType(), int(QMetaType::QSizeF));
    QCOMPARE(state.property("figureBackground").value<QColor>(), QColor(Qt::blue));
}

void BoardStateTest::textureThatDoesNotLoadIsStillAnnounced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("texture.png"));
    // A 4 by 4 picture saved into a temporary directory, which is removed when the test ends.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(good));

    IBoardState state(nullptr);
    QSignalSpy spy(&state, &IBoardState::notifyStateChanged);
    // Loading stores the pixmap and the name and announces the path as the value.
    state.setInkTexture(good, QStringLiteral("grass"));
    QCOMPARE(state.inkTexturePixmap().size(), QSize(4, 4));
    QCOMPARE(state.inkTextureName(), QStringLiteral("grass"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).value<QVariant>(), QVariant(good));

    // Setting the same path again emits nothing and keeps the old name: the name changes only
    // together with the path.
    state.setInkTexture(good, QStringLiteral("other"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(state.inkTextureName(), QStringLiteral("grass"));

    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    // A path that fails to load is still stored and announced, and the pixmap stays null.
    state.setInkTexture(missing, QString());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(state.inkTexturePath(), missing);
    QVERIFY(state.inkTexturePixmap().isNull());
}

void BoardStateTest::keepsItsOwnCopyOfTheLastDeviceEvent()
{
    IBoardState state(nullptr);
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const IDeviceEvent record(QPointF(2, 3), &press, 175);
        state.setLastDeviceEvent(record);
    }
    // They can still be read after that, with the event's type, point and device id intact, so the
    // state holds its own copy.
    const IDeviceEvent last = state.lastDeviceEvent();
    QVERIFY(last.event());
    QCOMPARE(last.event()->type(), QEvent::MouseButtonPress);
    QCOMPARE(last.point(), QPointF(2, 3));
    QCOMPARE(last.deviceId(), 175);
}

QTEST_MAIN(BoardStateTest)
#include "tst_boardstate.moc"
