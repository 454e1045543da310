// Records the screen into the file named on the command line until it is killed.
#include "RecordingRig.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: recorder_kill_fixture FILE\n");
        return 2;
    }
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    if (!rig.start(QRect(0, 0, 320, 240), QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "recording did not start\n");
        return 1;
    }
    std::printf("recording\n");
    std::fflush(stdout);
    return app.exec();
}
