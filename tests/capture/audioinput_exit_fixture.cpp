// Captures through the Qt sound input as the programs do, ends the capture and then its own process
// as the recorder does, while the sound server still answers the stream's end. Says "captured"
// once sound has come and "ended" as it ends.
#include "app/ProcessExit.h"
#include "capture/IAudioInputFromQt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

int capture(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    IAudioInputFromQt* microphone = IAudioInputFromQt::instance();
    if (!microphone->init(QString())) {
        std::fprintf(stderr, "no sound input\n");
        return 1;
    }
    std::atomic_int blocks { 0 };
    QObject::connect(
        microphone, &IAudioInputFromQt::sgReadAudioData, microphone, [&blocks] { ++blocks; }, Qt::DirectConnection);
    microphone->start();
    QDeadlineTimer deadline(20000);
    while (blocks == 0 && !deadline.hasExpired())
        QThread::msleep(10);
    if (blocks == 0) {
        std::fprintf(stderr, "no sound came within 20 s\n");
        return 1;
    }
    std::printf("captured\n");
    microphone->stop();
    microphone->destroy();
    // The server answers the stream's end within milliseconds; the recorder finishes its file
    // meanwhile. This is the time for the answers to arrive, not a wait for a result.
    QThread::msleep(100);
    std::printf("ended\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ProcessExit::withoutStaticDestructors(capture(argc, argv));
}
