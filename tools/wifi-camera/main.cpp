/*
 * Reads the command line into the simulated camera's settings, starts its command server and,
 * unless told not to, its RTSP stream, then runs the event loop until the process ends. Bad option
 * values print a message and end with 2, while a port that cannot be taken ends with 1. With a
 * refusal time the command port is only reserved and opens at the first of two triggers: a
 * one-shot timer or a line "open" on standard input. Each port actually taken is printed on
 * standard output, and every line written there is flushed at once.
 */
#include "ISimulatedRtspServer.h"
#include "ISimulatedWifiCamera.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

// A simulated wireless document camera on 127.0.0.1: its command server and its video stream.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumidra-wifi-camera"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated wireless document camera: answers the command protocol and serves its live "
                       "picture over RTSP, on 127.0.0.1 only."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
        QStringLiteral("port"), QStringLiteral("5324"));
    const QCommandLineOption resolutionOption(QStringLiteral("resolution"),
        QStringLiteral("Resolution index 0..10 the encoder query reports (8: 1920 x 1080)."), QStringLiteral("index"),
        QStringLiteral("8"));
    const QCommandLineOption qualityOption(QStringLiteral("quality"),
        QStringLiteral("The eight default quality bytes as hex: brightness, saturation, contrast, definition, "
                       "antiflash, exposure, focus, reserve."),
        QStringLiteral("hex"), QStringLiteral("32323200001e5000"));
    const QCommandLineOption coalesceOption(
        QStringLiteral("coalesce"), QStringLiteral("Answer the requests of one read in one write."));
    const QCommandLineOption rtspPortOption(QStringLiteral("rtsp-port"),
        QStringLiteral("Port of the RTSP video stream (0: any free port)."), QStringLiteral("port"),
        QStringLiteral("8554"));
    const QCommandLineOption noRtspOption(QStringLiteral("no-rtsp"), QStringLiteral("Serve no video stream."));
    const QCommandLineOption refuseOption(QStringLiteral("refuse-for"),
        QStringLiteral("The command port refuses connections for that many seconds after the start, as a camera "
                       "still starting does, or until a line \"open\" comes on standard input."),
        QStringLiteral("seconds"), QStringLiteral("0"));
    const QCommandLineOption photoDelayOption(QStringLiteral("photo-delay"),
        QStringLiteral("Seconds a picture takes to come after it was asked for (decimals allowed), as a "
                       "full-resolution picture over Wi-Fi does."),
        QStringLiteral("seconds"), QStringLiteral("0"));
    const QCommandLineOption silentOption(QStringLiteral("silent-connections"),
        QStringLiteral("The first N command connections are accepted and never answered, as a camera whose "
                       "command server hangs."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption garbledOption(QStringLiteral("garbled-connections"),
        QStringLiteral("The first N command connections answer the opening with bytes that are no client id, and "
                       "nothing after."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption lateOption(QStringLiteral("late-photos"),
        QStringLiteral("The first N photos come --late-by seconds after they were asked for."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption lateByOption(QStringLiteral("late-by"),
        QStringLiteral("Seconds the photos of --late-photos take (decimals allowed)."), QStringLiteral("seconds"),
        QStringLiteral("11"));
    const QCommandLineOption cutOption(QStringLiteral("cut-photos"),
        QStringLiteral("The first N photo replies stop halfway through the picture and the connection is closed."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption defaultsDelayOption(QStringLiteral("defaults-delay"),
        QStringLiteral("Seconds the answer to the default quality query takes (decimals allowed)."),
        QStringLiteral("seconds"), QStringLiteral("0"));
    const QCommandLineOption splitOption(QStringLiteral("split-replies"),
        QStringLiteral("Each reply (the client id and a picture's header included) goes out as its first N bytes "
                       "and the rest --split-delay seconds later, as a network may cut it."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption bytewiseOption(QStringLiteral("bytewise-replies"),
        QStringLiteral("Each reply goes out a byte at a time, --split-delay seconds apart."));
    const QCommandLineOption splitDelayOption(QStringLiteral("split-delay"),
        QStringLiteral("Seconds between the pieces of a cut reply (decimals allowed)."), QStringLiteral("seconds"),
        QStringLiteral("0.02"));
    const QCommandLineOption photoRateOption(QStringLiteral("photo-rate"),
        QStringLiteral("Bytes a second a picture goes out at, in steady pieces four times a second, as over a slow "
                       "link (0: at once)."),
        QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("User name the video stream asks for."),
        QStringLiteral("name"), QStringLiteral("qzfwu"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
        QStringLiteral("Password the video stream asks for."), QStringLiteral("password"), QStringLiteral("qzfwu"));
    parser.addOptions(
        { portOption, resolutionOption, qualityOption, coalesceOption, rtspPortOption, noRtspOption, refuseOption,
            photoDelayOption, silentOption, garbledOption, lateOption, lateByOption, cutOption, defaultsDelayOption,
            splitOption, bytewiseOption, splitDelayOption, photoRateOption, userOption, passwordOption });
    // Unknown options and --help end the process here, before any value is checked.
    parser.process(app);

    QTextStream err(stderr);
    // A whole number up to `largest`, or seconds from 0 to an hour (decimals allowed); false after
    // saying what is wrong.
    const auto whole = [&](const QCommandLineOption& option, uint largest, const char* what, uint* value) {
        bool ok = false;
        *value = parser.value(option).toUInt(&ok);
        // Text that is no number fails the conversion, and so does a number above `largest`.
        if (ok && *value <= largest)
            return true;
        err << "invalid " << what << ": " << parser.value(option) << '\n';
        return false;
    };
    // The value is written before the range check, so callers must ignore it when false; "0.02"
    // gives 20 ms and "1.5" gives 1500 ms. The one-hour ceiling keeps the result at most 3,600,000
    // ms, well within int.
    const auto milliseconds = [&](const QCommandLineOption& option, const char* what, int* value) {
        bool ok = false;
        const double seconds = parser.value(option).toDouble(&ok);
        *value = qRound(seconds * 1000);
        if (ok && seconds >= 0 && seconds <= 3600)
            return true;
        err << "invalid " << what << ": " << parser.value(option) << '\n';
        return false;
    };
    uint port = 0;
    uint resolution = 0;
    uint rtspPort = 0;
    uint refuseSeconds = 0;
    uint silent = 0;
    uint garbled = 0;
    uint late = 0;
    uint cut = 0;
    uint split = 0;
    uint photoRate = 0;
    int photoDelay = 0;
    int lateBy = 0;
    int defaultsDelay = 0;
    int splitDelay = 0;
    // The checks short-circuit, so only the first bad option is reported.
    if (!whole(portOption, 65535, "port", &port) || !whole(resolutionOption, 10, "resolution index", &resolution)
        || !whole(rtspPortOption, 65535, "RTSP port", &rtspPort)
        || !whole(refuseOption, 24 * 3600, "refusal time", &refuseSeconds)
        || !whole(silentOption, 1000, "count of silent connections", &silent)
        || !whole(garbledOption, 1000, "count of garbled connections", &garbled)
        || !whole(lateOption, 1000, "count of late photos", &late)
        || !milliseconds(lateByOption, "lateness of photos", &lateBy)
        || !whole(cutOption, 1000, "count of cut photos", &cut)
        || !milliseconds(photoDelayOption, "photo delay", &photoDelay)
        || !milliseconds(defaultsDelayOption, "defaults delay", &defaultsDelay)
        || !whole(splitOption, 1000, "bytes before a reply's cut", &split)
        || !milliseconds(splitDelayOption, "delay between a reply's pieces", &splitDelay)
        || !whole(photoRateOption, 1000 * 1000 * 1000, "photo rate", &photoRate))
        return 2;
    const QString qualityText = parser.value(qualityOption);
    // fromHex skips characters that are not hex digits, so the length checks and the comparison of
    // the round trip with the lowercased text together accept exactly 16 hex digits and nothing
    // else.
    const QByteArray quality = QByteArray::fromHex(qualityText.toLatin1());
    if (qualityText.size() != 16 || quality.size() != 8 || quality.toHex() != qualityText.toLower().toLatin1()) {
        err << "invalid quality bytes (16 hex digits): " << qualityText << '\n';
        return 2;
    }

    // The camera holds a single Unbound mode for its unbound connections, so the two counts cannot
    // both apply.
    if (silent > 0 && garbled > 0) {
        err << "--silent-connections and --garbled-connections cannot be given together\n";
        return 2;
    }
    // Both options reshape every reply and share --split-delay, so only one of them may be given.
    if (split > 0 && parser.isSet(bytewiseOption)) {
        err << "--split-replies and --bytewise-replies cannot be given together\n";
        return 2;
    }

    ISimulatedWifiCamera camera;
    camera.setPhotoDelay(photoDelay);
    camera.setLatePhotos(int(late), lateBy);
    // With no garbled count the silent mode is set, and a count of 0 leaves every connection
    // bound.
    if (garbled > 0)
        camera.setUnboundConnections(ISimulatedWifiCamera::Unbound::Garbled, int(garbled));
    else
        camera.setUnboundConnections(ISimulatedWifiCamera::Unbound::Silent, int(silent));
    // Only the Close cut can be chosen from the command line; a count of 0 cuts no picture.
    camera.setPictureCut(ISimulatedWifiCamera::PictureCut::Close, int(cut));
    camera.setDefaultsDelay(defaultsDelay);
    camera.setSplitReplies(int(split), splitDelay);
    // The byte interval is the split delay, so the default 0.02 s sends one byte every 20 ms.
    if (parser.isSet(bytewiseOption))
        camera.setBytewiseReplies(true, splitDelay);
    camera.setPhotoRate(int(photoRate));
    camera.setResolutionIndex(quint8(resolution));
    camera.setQuality(quality);
    camera.setCoalesceReplies(parser.isSet(coalesceOption));
    const bool refuse = refuseSeconds > 0;
    // reserve takes the port and refuses connections until openCommandPort, so a client sees a
    // refused connection rather than a missing host.
    if (!(refuse ? camera.reserve(quint16(port)) : camera.listen(quint16(port)))) {
        err << "cannot listen on 127.0.0.1:" << port << ": " << camera.errorString() << '\n';
        return 1;
    }
    QTextStream out(stdout);
    // camera.port() gives the port actually taken, so a caller that passed 0 reads the real port
    // from this line.
    out << "listening on 127.0.0.1:" << camera.port() << Qt::endl;
    // A photo whose connection closed before it was due is reported on standard output.
    QObject::connect(&camera, &ISimulatedWifiCamera::sgPhotoNotSent, &app,
        [&out](int number) { out << "photo " << number << " not sent: its connection is closed" << Qt::endl; });
    if (!parser.isSet(noRtspOption)) {
        if (!camera.listenRtsp(quint16(rtspPort), parser.value(userOption), parser.value(passwordOption))) {
            err << "cannot serve RTSP on 127.0.0.1:" << rtspPort << ": " << camera.rtspErrorString() << '\n';
            return 1;
        }
        // The stream's path follows the port, forming the address a client asks for.
        out << "rtsp on 127.0.0.1:" << camera.rtspPort() << ISimulatedRtspServer::path << Qt::endl;
    }

    // Standard input is watched only while the port refuses; the notifier stays disabled
    // otherwise.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(false);
    QByteArray typed;
    // Both the timer and the "open" line call this, and whichever comes second finds the port open
    // and returns. Reading stops first, so the input is never read again once the port opens or
    // fails.
    const auto open = [&]() {
        input.setEnabled(false);
        if (camera.isCommandPortOpen())
            return;
        if (!camera.openCommandPort()) {
            err << "cannot open the command port: " << camera.errorString() << Qt::endl;
            // The failure ends the event loop with 1, which becomes the process's exit code
            // through app.exec().
            QCoreApplication::exit(1);
            return;
        }
        out << "command port open" << Qt::endl;
    };
    if (refuse) {
        out << "command port refusing for " << refuseSeconds << " s" << Qt::endl;
        // refuseSeconds is at most 86400, so the delay of 86,400,000 ms fits int.
        QTimer::singleShot(int(refuseSeconds) * 1000, &app, open);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
            char bytes[256];
            const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof(bytes));
            // The end of the input opens nothing; the timer still does.
            if (count <= 0) {
                input.setEnabled(false);
                return;
            }
            typed.append(bytes, int(count));
            // The split also includes the unfinished piece after the last newline, so "open" typed
            // without a newline opens the port as well; " open" or "open\r" do not match.
            if (typed.split('\n').contains("open"))
                open();
            // Only the line still being typed is kept.
            typed = typed.mid(typed.lastIndexOf('\n') + 1);
        });
        input.setEnabled(true);
    }
    return app.exec();
}
