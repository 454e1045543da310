#pragma once

#include "capture/ICAVInputStream.h"
#include "capture/ICAVOutputStream.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
}

// Wires the capture to the encoder directly, as the recording facade does, and drives one
// recording at a time.
class RecordingRig
{
public:
    RecordingRig()
    {
        QObject::connect(
            &output, &ICAVOutputStream::sgOutputClosed, &output,
            [this](bool allWritten) {
                written = allWritten;
                ++closings;
            },
            Qt::DirectConnection);
        QObject::connect(&input, &ICAVInputStream::sgWriteVideoFrame, &output, &ICAVOutputStream::writeVideoFrame,
            Qt::DirectConnection);
        QObject::connect(&input, &ICAVInputStream::sgWriteAudioFrame, &output, &ICAVOutputStream::writeAudioFrame,
            Qt::DirectConnection);
        QObject::connect(
            &input, &ICAVInputStream::sgAVEncode, &output, &ICAVOutputStream::startEncode, Qt::DirectConnection);
    }

    // Opens the devices for `area`, sets up the encoder as the facade does and starts.
    bool start(const QRect& area, const QString& file)
    {
        if (!input.openInputDevices(area))
            return false;
        int width = 0, height = 0, fps = 0, pixFmt = 0;
        if (input.getVideoParameters(&width, &height, &fps, &pixFmt))
            output.setVideoParameters(AV_CODEC_ID_H264, fps, width * height, 100, width, height, AV_PIX_FMT_YUV420P);
        int sampleFormat = 0, sampleRate = 0, channels = 0;
        hasSound = input.getAudioParameters(&sampleFormat, &sampleRate, &channels);
        if (hasSound)
            output.setAudioParameters(AV_CODEC_ID_AAC, sampleRate, channels, 64000);
        return output.openOutputStream(file) && input.start();
    }

    // Stops the capture and waits until the file is closed; true when it was written whole.
    bool stop()
    {
        const int before = closings;
        input.stop();
        output.requestStop();
        QDeadlineTimer deadline(30000);
        while (closings == before && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return closings > before && written;
    }

    ICAVInputStream input;
    ICAVOutputStream output;
    std::atomic_int closings { 0 };
    std::atomic_bool written { false };
    bool hasSound = false;
};
