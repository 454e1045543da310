#include "capture/IFFmpegApi.h"

#include "app/IInstanceTeardown.h"

#include <QDebug>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

namespace {

// How long the recorder program gets to end after being told to.
constexpr int recorderEndWaitMs = 3000;

} // namespace

IFFmpegApi::IFFmpegApi()
    : QObject(nullptr)
    , recorderLink(nullptr)
    , recorderProcess(nullptr)
{
}

IFFmpegApi* IFFmpegApi::instance()
{
    static IFFmpegApi api;
    return &api;
}

quint16 IFFmpegApi::recorderPort() const
{
    return recorderLink && recorderLink->isListening() ? recorderLink->serverPort() : 0;
}

bool IFFmpegApi::init()
{
    if (recorderLink)
        return recorderLink->isListening();
    recorderLink = new QTcpServer;
    // The server and the recorder process need the event dispatcher: release them while the
    // application object still exists, not at static destruction.
    IInstanceTeardown::add([this] {
        delete recorderProcess;
        recorderProcess = nullptr;
        delete recorderLink;
        recorderLink = nullptr;
    });
    if (!recorderLink->listen(QHostAddress::LocalHost, 0)) {
        qDebug().noquote() << "server listen error!" << recorderLink->errorString();
        return false;
    }
    qDebug() << "recorder link listening on port" << recorderLink->serverPort();
    return true;
}

void IFFmpegApi::quit()
{
    if (!recorderProcess || recorderProcess->state() == QProcess::NotRunning)
        return;
    recorderProcess->terminate();
    if (!recorderProcess->waitForFinished(recorderEndWaitMs)) {
        recorderProcess->kill();
        recorderProcess->waitForFinished(recorderEndWaitMs);
    }
    qDebug() << "recorder process ended";
}

bool IFFmpegApi::startSynthesis(const QString& folder, const QSize& size, const int& fps)
{
    qDebug().noquote() << QStringLiteral("time-lapse video not started (no encoder): %1 %2x%3 %4 fps")
                              .arg(folder)
                              .arg(size.width())
                              .arg(size.height())
                              .arg(fps);
    return false;
}

QString IFFmpegApi::finishSynthesis(int* seconds)
{
    if (seconds)
        *seconds = 0;
    return QString();
}

void IFFmpegApi::addSynthesisImage(const QImage& image)
{
    Q_UNUSED(image);
}
