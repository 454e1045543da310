#include "ISimulatedWifiCamera.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// A simulated wireless document camera's command server on 127.0.0.1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumidra-wifi-camera"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated wireless document camera: answers the command protocol on 127.0.0.1."));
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
    parser.addOptions({ portOption, resolutionOption, qualityOption, coalesceOption });
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "invalid port: " << parser.value(portOption) << '\n';
        return 2;
    }
    const uint resolution = parser.value(resolutionOption).toUInt(&ok);
    if (!ok || resolution > 10) {
        err << "invalid resolution index: " << parser.value(resolutionOption) << '\n';
        return 2;
    }
    const QString qualityText = parser.value(qualityOption);
    const QByteArray quality = QByteArray::fromHex(qualityText.toLatin1());
    if (qualityText.size() != 16 || quality.size() != 8 || quality.toHex() != qualityText.toLower().toLatin1()) {
        err << "invalid quality bytes (16 hex digits): " << qualityText << '\n';
        return 2;
    }

    ISimulatedWifiCamera camera;
    camera.setResolutionIndex(quint8(resolution));
    camera.setQuality(quality);
    camera.setCoalesceReplies(parser.isSet(coalesceOption));
    if (!camera.listen(quint16(port))) {
        err << "cannot listen on 127.0.0.1:" << port << ": " << camera.errorString() << '\n';
        return 1;
    }
    QTextStream(stdout) << "listening on 127.0.0.1:" << camera.port() << Qt::endl;
    return app.exec();
}
