/*
 * Drives WifiControlState through scripted steps and checks what it sends and what it shows. Each
 * row of sequences_data is a list of words. play turns each word into a call on the state. `link`,
 * `lostLink` and a fake sender decide which link numbers accept a request. The sender logs each
 * accepted request as its type, then its payload in hex, and returns the running count as the
 * request id. sequences compares that log, the values read at each sgParametersReported and the
 * final values. writtenChoicesAreForgotten adds a written-count callback and checks that choices a
 * link has written stop being held.
 */
#include "LogCapture.h"
#include "camera/base/CameraCodes.h"
#include "wifi/WifiControlState.h"
#include "wifi/WifiProtocol.h"

#include <QtTest>

#include <memory>

namespace {

using Control = WifiControlState::Control;

// The camera of these cases: defaults brightness 50, saturation 50, contrast 50, exposure 30 and
// focus 80; current values 48, 52, 46, 32 and 72; 1920 x 1080.
const QByteArray defaults = QByteArray::fromHex("32323200001e5000");
const QByteArray current = QByteArray::fromHex("30342e0000204800");
// The encoder fields alone; play and bindAndReport put a five-byte header before them, as they do
// for the quality records.
const QByteArray encoder = QByteArray::fromHex("011e1e0800400000");
// Another rate control and key-frame interval, as a camera may hold after a restart.
const QByteArray otherEncoder = QByteArray::fromHex("02141e0800400000");

// Parses a bare quality field block as a full reply would be parsed.
WifiQualityState qualityRecord(const QByteArray& bytes)
{
    // Five zero bytes take the place of the five-byte header that play's reply puts in front, so
    // the fields sit where wifiQualityFields reads them.
    return wifiQualityFields(QByteArray(5, '\0') + bytes);
}

// The sizes the state is built with; the steps only ever choose 1920 x 1080 ("opening") and 3264 x
// 2448 ("size").
const QList<QSizeF> sizes
    = { QSizeF(320, 240), QSizeF(480, 272), QSizeF(640, 480), QSizeF(800, 600), QSizeF(1024, 768), QSizeF(1280, 720),
          QSizeF(1280, 960), QSizeF(1600, 1200), QSizeF(1920, 1080), QSizeF(2592, 1944), QSizeF(3264, 2448) };

// Brightness, saturation, contrast, exposure and focus as the panels read them.
QString shownValues(const CameraParameterSet& values)
{
    // A value never reported reads 0 here, because an empty QVariant converts to 0. This is why
    // rows with nothing reported expect strings such as "5 0 10 0 0".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(values.brightness.currentValue.toInt())
        .arg(values.saturation.currentValue.toInt())
        .arg(values.contrast.currentValue.toInt())
        .arg(values.exposure.currentValue.toInt())
        .arg(values.focus.currentValue.toInt());
}

// The same five of a quality record.
QString recordValues(const QByteArray& bytes)
{
    // Parses a sent type 7 payload as a quality record, so it can be compared with shownValues in
    // the same five-number form.
    const WifiQualityState record = qualityRecord(bytes);
    QStringList values;
    for (const QByteArray* field :
        { &record.brightness, &record.saturation, &record.contrast, &record.exposure, &record.focus })
        values << QString::number(wifiByteValue(*field).toInt());
    return values.join(QLatin1Char(' '));
}

} // namespace

// One fixture object serves every data row, so sequences resets `link` and `lostLink` before each
// row.
class WifiControlStateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sequences_data();
    void sequences();
    void writtenChoicesAreForgotten();

private:
    // Plays one step of a case on `state`.
    void play(WifiControlState& state, const QString& step);

    // Counts link numbers up from 1, one per "link" or "drop" step; "stale" steps address link -
    // 1, the link just replaced.
    int link = 0;
    // The link the sender refuses, as one replaced under the state's feet.
    int lostLink = -1;
};

// Splits a step such as "brightness 60" or "bind photo" into a verb and an optional argument; a
// missing argument reads as an empty string.
void WifiControlStateTest::play(WifiControlState& state, const QString& step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString& what = words.first();
    const QString argument = words.value(1);
    // Builds a whole reply, header plus fields, and hands both the parsed record and the raw bytes
    // to the state; "stale" sends it as from the previous link number.
    const auto quality = [&](const QByteArray& bytes) {
        const QByteArray reply = QByteArray::fromHex("1234080000") + bytes;
        state.qualityReported(argument == QLatin1String("stale") ? link - 1 : link, qualityRecord(bytes), reply);
    };
    if (what == QLatin1String("link")) {
        state.linkMade(++link);
    } else if (what == QLatin1String("bind")) {
        // "bind photo" binds the link for a photo; "bind stale" binds the replaced link, which the
        // state must not listen to.
        state.linkBound(argument == QLatin1String("stale") ? link - 1 : link, argument == QLatin1String("photo"));
    } else if (what == QLatin1String("photo")) {
        // The photo asked for is in or given up.
        state.photoDone(link);
    } else if (what == QLatin1String("encoder")) {
        // "encoder other" stands for a camera that restarted with different encoder fields, so
        // size requests must carry those instead of the first link's.
        const QByteArray& fields = argument == QLatin1String("other") ? otherEncoder : encoder;
        state.encoderReported(link, wifiEncoderFields(QByteArray::fromHex("1234060000") + fields));
    } else if (what == QLatin1String("defaults")) {
        quality(defaults);
    } else if (what == QLatin1String("current")) {
        quality(current);
    } else if (what == QLatin1String("wait")) {
        // The bounded wait ends, if it runs.
        auto* timer = state.findChild<QTimer*>();
        QVERIFY(timer);
        if (timer->isActive()) {
            timer->stop();
            QMetaObject::invokeMethod(timer, "timeout");
        }
    } else if (what == QLatin1String("lose")) {
        // From here the sender refuses this link number; the next "drop" moves `link` past it, so
        // the new link accepts again.
        lostLink = link;
    } else if (what == QLatin1String("opening")) {
        state.chooseResolution(QSizeF(1920, 1080));
    } else if (what == QLatin1String("size")) {
        state.chooseResolution(QSizeF(3264, 2448));
    } else {
        // Any other verb must name a control, or the step fails with its own text. "auto" becomes
        // CAMERA_AUTOMATIC_VALUE; any other argument goes through toInt, so a non-number would
        // choose 0.
        const QMap<QString, Control> controls { { "brightness", Control::Brightness },
            { "saturation", Control::Saturation }, { "contrast", Control::Contrast }, { "exposure", Control::Exposure },
            { "focus", Control::Focus } };
        QVERIFY2(controls.contains(what), qPrintable(step));
        state.choose(controls.value(what),
            argument == QLatin1String("auto") ? QVariant(CAMERA_AUTOMATIC_VALUE) : QVariant(argument.toInt()));
    }
}

void WifiControlStateTest::sequences_data()
{
    // Columns: the steps played, the requests sent in order, the five values read at each report,
    // and the five values at the end.
    QTest::addColumn<QStringList>("steps");
    // Each request as its type and payload in hex.
    QTest::addColumn<QStringList>("sent");
    // What the panels read each time they are told the camera reported.
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QString>("finallyShown");

    // The three requests with no payload that each fully reporting link shows in these rows; "6"
    // and "9" go at binding and "8" after them.
    const QStringList queries { "6", "9", "8" };
    // Brightness chosen before binding is held, then goes out once as a single type 7 record built
    // on the current values. The panels show 60 over the defaults and then over the current
    // values.
    QTest::newRow("chosen before the link, sent on the current values")
        << QStringList { "link", "brightness 60", "bind", "encoder", "defaults", "current" }
        << queries + QStringList { "7 3c342e0000204800" } << QStringList { "60 50 50 30 80", "60 52 46 32 72" }
        << "60 52 46 32 72";
    // Of two brightness choices made before the defaults arrive, only the last one, 2, is sent.
    QTest::newRow("chosen between binding and defaults, only the last")
        << QStringList { "link", "bind", "brightness 1", "encoder", "brightness 2", "defaults", "current" }
        << queries + QStringList { "7 02342e0000204800" } << QStringList { "2 50 50 30 80", "2 52 46 32 72" }
        << "2 52 46 32 72";
    QTest::newRow("chosen between defaults and current values")
        << QStringList { "link", "bind", "encoder", "defaults", "brightness 1", "brightness 2", "current" }
        << queries + QStringList { "7 02342e0000204800" } << QStringList { "50 50 50 30 80", "2 52 46 32 72" }
        << "2 52 46 32 72";
    // Choices are sent in the order they were last made. Contrast 10 is replaced by contrast 40,
    // which goes last. The size request and "1" for automatic focus sit between the two type 7
    // records, and a "6" follows the size.
    QTest::newRow("several, in the order last chosen")
        << QStringList { "opening", "link", "contrast 10", "brightness 20", "size", "focus auto", "contrast 40", "bind",
               "encoder", "defaults", "current" }
        << queries + QStringList { "7 14342e0000204800", "5 011e1e0affffffff", "1", "7 1434280000204800", "6" }
        << QStringList { "20 50 40 30 80", "20 52 40 32 72" } << "20 52 40 32 72";
    // With the current values already in, each choice is sent at once, and each record keeps the
    // earlier choices: brightness 70 still carries saturation 10.
    QTest::newRow("once the current values are in, at once and on top of them")
        << QStringList { "link", "bind", "encoder", "defaults", "current", "saturation 10", "brightness 70" }
        << queries + QStringList { "7 300a2e0000204800", "7 460a2e0000204800" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72" } << "70 10 46 32 72";
    // The current values coming after choices went out on the defaults: the camera is given its
    // own values back under every choice, and a later move changes one byte.
    QTest::newRow("the bounded wait passes with the defaults in")
        << QStringList { "link", "brightness 60", "bind", "encoder", "defaults", "wait", "contrast 40", "current",
               "exposure 20" }
        << queries
            + QStringList { "7 3c323200001e5000", "7 3c322800001e5000", "7 3c34280000204800", "7 3c34280000144800" }
        << QStringList { "60 50 50 30 80", "60 52 40 32 72" } << "60 52 40 20 72";
    // Brightness 53 goes out on the defaults before the wait ends. When the current values arrive,
    // it is sent again on top of them; brightness 54 then changes only that field.
    QTest::newRow("current values after the wait, a choice sent on the defaults")
        << QStringList { "link", "bind", "encoder", "defaults", "brightness 53", "wait", "current", "brightness 54" }
        << queries + QStringList { "7 35323200001e5000", "7 35342e0000204800", "7 36342e0000204800" }
        << QStringList { "50 50 50 30 80", "53 52 46 32 72" } << "54 52 46 32 72";
    // Nothing to put them on: no choice is dropped, whenever it was made.
    QTest::newRow("the bounded wait passes with nothing reported")
        << QStringList { "link", "contrast 10", "bind", "wait", "brightness 5" } << QStringList { "6", "9" }
        << QStringList() << "5 0 10 0 0";
    // Choices made before and after the wait, with nothing reported, are held. Once current values
    // exist, they go out together as one record, after the separate records sent on the defaults.
    QTest::newRow("defaults after the wait, choices held: sent once, on the current values")
        << QStringList { "link", "contrast 10", "bind", "brightness 20", "wait", "saturation 30", "encoder", "defaults",
               "current" }
        << queries + QStringList { "7 30340a0000204800", "7 14340a0000204800", "7 141e0a0000204800" }
        << QStringList { "20 30 10 30 80", "20 30 10 32 72" } << "20 30 10 32 72";
    // The first "wait" passes with nothing reported. Contrast 60 is then sent on the defaults and,
    // later, on the current values. The second "wait" ends a wait started after the defaults.
    QTest::newRow("defaults after the wait, current values after theirs: on the defaults, then on the current values")
        << QStringList { "link", "bind", "contrast 60", "wait", "encoder", "defaults", "wait", "current" }
        << queries + QStringList { "7 32323c00001e5000", "7 30343c0000204800" }
        << QStringList { "50 50 60 30 80", "48 52 60 32 72" } << "48 52 60 32 72";
    // A link bound for a photo sends nothing here. The choice waits until the next ordinary link
    // has reported, and only that link gets the queries.
    QTest::newRow("a link bound for a photo before any record: held for the next link that reports")
        << QStringList { "link", "bind", "drop", "brightness 10", "bind photo", "wait", "drop", "bind", "encoder",
               "defaults", "current" }
        << QStringList { "6", "9" } + queries + QStringList { "7 0a342e0000204800" }
        << QStringList { "10 50 50 30 80", "10 52 46 32 72" } << "10 52 46 32 72";
    // A link bound for a photo asked again asks, once the photo is done, for what is still
    // unknown; from there on it is like any other link.
    QTest::newRow("a link bound for a photo before any record: the records asked for after the photo")
        << QStringList { "link", "bind", "drop", "brightness 10", "bind photo", "wait", "contrast 60", "photo",
               "encoder", "defaults", "current" }
        << QStringList { "6", "9" } + queries + QStringList { "7 0a342e0000204800", "7 0a343c0000204800" }
        << QStringList { "10 50 60 30 80", "10 52 60 32 72" } << "10 52 60 32 72";
    // Saturation 20 goes out only after the photo link has reported again, so the values come from
    // that link's current record.
    QTest::newRow("a link bound for a photo with the defaults known: the settings asked for after it")
        << QStringList { "link", "bind", "encoder", "defaults", "drop", "saturation 20", "bind photo", "wait", "photo",
               "encoder", "defaults", "current" }
        << queries + queries + QStringList { "7 30142e0000204800" }
        << QStringList { "50 50 50 30 80", "48 20 46 32 72" } << "48 20 46 32 72";
    // Here "wait" comes after "photo", so the bounded wait starts when the photo ends. Saturation
    // goes out on the defaults before the "8" query and the current values.
    QTest::newRow("a link bound for a photo with the defaults known: the wait runs from the photo's end")
        << QStringList { "link", "bind", "encoder", "defaults", "drop", "saturation 20", "bind photo", "photo", "wait",
               "defaults", "current" }
        << queries + QStringList { "6", "9", "7 32143200001e5000", "8", "7 30142e0000204800" }
        << QStringList { "50 50 50 30 80", "48 20 46 32 72" } << "48 20 46 32 72";
    // A size chosen before any encoder record is held. It is sent once the record arrives,
    // followed by a "6".
    QTest::newRow("a size chosen before the encoder record: held until it comes")
        << QStringList { "opening", "link", "bind", "defaults", "current", "size", "encoder" }
        << queries + QStringList { "5 011e1e0affffffff", "6" } << QStringList { "50 50 50 30 80", "48 52 46 32 72" }
        << "48 52 46 32 72";
    // After a drop, the second link's defaults are not taken as current values. Brightness 60 goes
    // out only when that link reports its own current values.
    QTest::newRow("drop between defaults and current values: the next defaults are no current values")
        << QStringList { "link", "bind", "encoder", "defaults", "drop", "brightness 60", "bind", "encoder", "defaults",
               "current" }
        << queries + queries + QStringList { "7 3c342e0000204800" }
        << QStringList { "50 50 50 30 80", "60 52 46 32 72" } << "60 52 46 32 72";
    // Every link learns what the camera holds, as the first did: what was chosen meanwhile goes on
    // top of that.
    QTest::newRow("drop after the current values: a new binding sends what was chosen meanwhile")
        << QStringList { "link", "bind", "encoder", "defaults", "current", "drop", "exposure 20", "bind", "encoder",
               "defaults", "current" }
        << queries + queries + QStringList { "7 30342e0000144800" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "48 52 46 20 72" } << "48 52 46 20 72";
    // A camera that restarted lost the choice sent before: the panels show what it holds, and the
    // choice is not sent again uninvited.
    QTest::newRow("the camera restarted, holding its own values again: shown, the earlier choice not sent")
        << QStringList { "link", "bind", "encoder", "defaults", "current", "brightness 49", "drop", "bind", "encoder",
               "defaults", "current" }
        << queries + QStringList { "7 31342e0000204800" } + queries
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "48 52 46 32 72" } << "48 52 46 32 72";
    // A size chosen after the restart uses the second link's "other" encoder fields in its type 5
    // payload.
    QTest::newRow("the camera restarted with another encoder record: a size chosen after carries it")
        << QStringList { "opening", "link", "bind", "encoder", "defaults", "current", "drop", "bind", "encoder other",
               "defaults", "current", "size" }
        << queries + queries + QStringList { "5 02141e0affffffff" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "48 52 46 32 72" } << "48 52 46 32 72";
    // The restarted camera tells its encoder record only after its current values and after their
    // wait: a size chosen meanwhile waits for that record, never goes on the first link's.
    QTest::newRow("the camera restarted, its encoder record late: a size chosen while the link was down waits for it")
        << QStringList { "opening", "link", "bind", "encoder", "defaults", "current", "drop", "size", "bind",
               "defaults", "current", "encoder other" }
        << queries + queries + QStringList { "5 02141e0affffffff", "6" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "48 52 46 32 72" } << "48 52 46 32 72";
    QTest::newRow("the camera restarted, its encoder record after the values wait: the size waits for it")
        << QStringList { "opening", "link", "bind", "encoder", "defaults", "current", "drop", "size", "bind",
               "defaults", "wait", "encoder other", "current" }
        << queries + queries + QStringList { "5 02141e0affffffff", "6" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "48 52 46 32 72" } << "48 52 46 32 72";
    // Two "encoder other" replies still produce only one size request and one "6".
    QTest::newRow("the camera restarted, its encoder record late: a size chosen on the new link waits for it")
        << QStringList { "opening", "link", "bind", "encoder", "defaults", "current", "drop", "bind", "defaults",
               "current", "size", "encoder other", "encoder other" }
        << queries + queries + QStringList { "5 02141e0affffffff", "6" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "48 52 46 32 72" } << "48 52 46 32 72";
    // The stale bind and stale defaults are ignored. Only the first bind's "6" and "9" are logged,
    // nothing is reported, and brightness 5 stays held.
    QTest::newRow("what a replaced link says is not heard")
        << QStringList { "link", "bind", "drop", "bind stale", "defaults stale", "brightness 5", "wait" }
        << QStringList { "6", "9" } << QStringList() << "5 0 0 0 0";
    QTest::newRow("photo asked for again with every record known: the settings asked for after it")
        << QStringList { "link", "bind", "encoder", "defaults", "current", "drop", "brightness 10", "bind photo",
               "photo", "encoder", "defaults", "current" }
        << queries + queries + QStringList { "7 0a342e0000204800" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "10 52 46 32 72" } << "10 52 46 32 72";
    // The sender refuses the lost link, so brightness 10 is kept and sent on the next binding.
    QTest::newRow("link lost under a choice: it waits for the next binding")
        << QStringList { "link", "bind", "encoder", "defaults", "current", "lose", "brightness 10", "drop", "bind",
               "encoder", "defaults", "current" }
        << queries + queries + QStringList { "7 0a342e0000204800" }
        << QStringList { "50 50 50 30 80", "48 52 46 32 72", "10 52 46 32 72" } << "10 52 46 32 72";
    // Automatic focus replaces the held focus 40: only "1" is sent, and no record carries 40.
    QTest::newRow("automatic focus replaces a focus held, and goes once")
        << QStringList { "link", "focus 40", "focus auto", "bind", "encoder", "defaults", "current" }
        << queries + QStringList { "1" } << QStringList { "50 50 50 30 80", "48 52 46 32 72" } << "48 52 46 32 72";
    // A second defaults reply after the current values triggers no report; the reported list still
    // has two entries, and brightness 9 goes on the current values.
    QTest::newRow("a quality reply nobody asked for changes nothing")
        << QStringList { "link", "bind", "encoder", "defaults", "current", "defaults", "brightness 9" }
        << queries + QStringList { "7 09342e0000204800" } << QStringList { "50 50 50 30 80", "48 52 46 32 72" }
        << "9 52 46 32 72";
}

void WifiControlStateTest::sequences()
{
    // Fetches the current data row's columns.
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, reported);
    QFETCH(QString, finallyShown);

    LogCapture log;
    // Resets the fixture's link counters, which the previous row left changed.
    link = 0;
    lostLink = -1;
    QStringList requests;
    // The sender returns 0 for a refused request and the log size, always at least 1, as the id
    // otherwise. The written-count callback returns 0, so no request ever counts as written in
    // these rows.
    WifiControlState state(
        sizes,
        [&](int to, int type, const QByteArray& payload) {
            // Only the link the state was last told of is there to take it.
            if (to != link || to == lostLink)
                return quint64(0);
            requests << (payload.isEmpty()
                    ? QString::number(type)
                    : QStringLiteral("%1 %2").arg(type).arg(QString::fromLatin1(payload.toHex())));
            return quint64(requests.size());
        },
        [](int) { return quint64(0); });
    // Long enough never to end by itself: the cases end it with "wait".
    state.setCurrentValuesWait(3600 * 1000);
    QStringList shown;
    // Takes a snapshot of the five values each time the state reports, building the `reported`
    // column.
    connect(&state, &WifiControlState::sgParametersReported, this, [&]() { shown << shownValues(state.parameters()); });

    for (const QString& step : steps) {
        // "drop" makes a new link without ending the old one, as if the old link were replaced.
        if (step == QLatin1String("drop"))
            state.linkMade(++link);
        else
            play(state, step);
    }
    QCOMPARE(requests, sent);
    QCOMPARE(shown, reported);
    QCOMPARE(shownValues(state.parameters()), finallyShown);
    // The camera holds the last record sent, unless it told its values since: what the panels show.
    for (auto request = requests.crbegin(); request != requests.crend(); ++request) {
        if (*request == QLatin1String("8"))
            break;
        if (request->startsWith(QLatin1String("7 "))) {
            QCOMPARE(recordValues(QByteArray::fromHex(request->mid(2).toLatin1())), finallyShown);
            break;
        }
    }
    // The ranges the panels map their sliders with, and the defaults once reported.
    const CameraParameterSet values = state.parameters();
    // Contrast must run up to 100; focus's default of 80 is checked only if some record was
    // reported.
    QCOMPARE(values.contrast.maximum, QVariant(100));
    if (!reported.isEmpty())
        QCOMPARE(values.focus.defaultValue, QVariant(80));
}

// Every slider step is a choice sent: those the link has written are no longer kept for its end.
void WifiControlStateTest::writtenChoicesAreForgotten()
{
    // The sender accepts every link and numbers requests 1, 2, 3, and so on. The written callback
    // reports whatever `written` holds at that moment.
    QStringList requests;
    quint64 written = 0;
    WifiControlState state(
        sizes,
        [&](int, int type, const QByteArray& payload) {
            requests << QStringLiteral("%1 %2").arg(type).arg(QString::fromLatin1(payload.toHex()));
            return quint64(requests.size());
        },
        [&](int) { return written; });
    state.setCurrentValuesWait(3600 * 1000);
    // Gives a link the full report sequence: bind, encoder, defaults, then current values.
    const auto bindAndReport = [&](int link) {
        state.linkMade(link);
        state.linkBound(link, false);
        state.encoderReported(link, wifiEncoderFields(QByteArray::fromHex("1234060000") + encoder));
        state.qualityReported(link, qualityRecord(defaults), QByteArray::fromHex("1234080000") + defaults);
        state.qualityReported(link, qualityRecord(current), QByteArray::fromHex("1234080000") + current);
    };
    bindAndReport(1);
    for (int step = 1; step <= 100; ++step) {
        state.choose(Control::Brightness, step);
        // Marks every request so far as written, so each slider step is confirmed before the next
        // one. That keeps at most one choice unconfirmed.
        written = quint64(requests.size());
    }
    QVERIFY2(state.unconfirmedCount() <= 1, qPrintable(QString::number(state.unconfirmedCount())));

    // Two more that the link never writes: the last goes once on the next link.
    state.choose(Control::Brightness, 101);
    state.choose(Control::Brightness, 102);
    // 101 and 102 are sent but never confirmed, so both are counted.
    QCOMPARE(state.unconfirmedCount(), 2);
    // Ending link 1 with `written` stops short of both unwritten records.
    state.linkEnded(1, written);
    // Clears the log so the filter below sees only link 2's requests.
    requests.clear();
    bindAndReport(2);
    // Link 2 gets a single type 7 record, built on the current values, carrying brightness 102,
    // the last choice.
    QCOMPARE(requests.filter(QStringLiteral("7 ")), QStringList { "7 66342e0000204800" });
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(WifiControlStateTest)
#include "tst_wificontrolstate.moc"
