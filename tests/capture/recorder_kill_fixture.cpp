// Records the screen into the file named on the command line until it is killed. Says
// "recording" once it records and "recorded" once three seconds of pictures have been encoded.
#include "RecordingRig.h"

#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: recorder_kill_fixture FILE\n");
        return 2;
    }
    std::atomic_int handed { 0 };
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    // Connected after the rig's own receiver: counts a picture once it is queued or dropped.
    QObject::connect(
        &rig.input, &ICAVInputStream::sgWriteVideoFrame, &rig.output, [&handed] { ++handed; }, Qt::DirectConnection);
    if (!rig.start(QRect(0, 0, 320, 240), QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "recording did not start\n");
        return 1;
    }
    std::printf("recording\n");
    std::fflush(stdout);

    // A busy machine holds the encoder back, so the pictures it has taken tell how much is
    // recorded, not the clock. It writes each picture before it takes the next.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const int taken = handed - rig.output.queuedPictures() - int(rig.output.droppedPictures());
        if (taken > 30) {
            poll.stop();
            std::printf("recorded\n");
            std::fflush(stdout);
        }
    });
    poll.start(20);
    return app.exec();
}
