#include "capture/IFFmpegApi.h"

#include "app/IInstanceTeardown.h"
#include "capture/IPictureVynthesisVideo.h"

#include <QDateTime>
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
    , synthesiser(nullptr)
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
    if (recorderProcess && recorderProcess->state() != QProcess::NotRunning) {
        recorderProcess->terminate();
        if (!recorderProcess->waitForFinished(recorderEndWaitMs)) {
            recorderProcess->kill();
            recorderProcess->waitForFinished(recorderEndWaitMs);
        }
        qDebug() << "recorder process ended";
    }
    if (synthesiser) {
        synthesiser->finish(nullptr);
        synthesiser->wait();
    }
}

void IFFmpegApi::endSynthesiser()
{
    if (!synthesiser)
        return;
    synthesiser->finish(nullptr);
    synthesiser->wait();
    delete synthesiser;
    synthesiser = nullptr;
}

bool IFFmpegApi::startSynthesis(const QString& folder, const QSize& size, const int& fps)
{
    static bool teardownAdded = false;
    if (!teardownAdded) {
        // A thread still running at static destruction would abort the process.
        IInstanceTeardown::add([this] { endSynthesiser(); });
        teardownAdded = true;
    }
    endSynthesiser();
    QString file = folder;
    if (!file.isEmpty() && !file.endsWith('/'))
        file += '/';
    file += QDateTime::currentDateTime().toString("yyyyMMddhhmmss.") + "mp4";
    synthesiser = new IPictureVynthesisVideo;
    connect(synthesiser, &IPictureVynthesisVideo::sgFailedAfterFinish, this, &IFFmpegApi::sgSynthesisFailed,
        Qt::QueuedConnection);
    synthesiser->setParams(file, size.width(), size.height(), fps);
    synthesiser->start(QThread::InheritPriority);
    return false;
}

QString IFFmpegApi::finishSynthesis(int* seconds)
{
    if (!synthesiser) {
        if (seconds)
            *seconds = 0;
        return QString();
    }
    return synthesiser->finish(seconds);
}

void IFFmpegApi::addSynthesisImage(const QImage& image)
{
    if (synthesiser)
        synthesiser->addImage(image);
}
