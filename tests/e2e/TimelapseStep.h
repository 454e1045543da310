#pragma once

// The end-to-end steps of the time-lapse: the Photo-mode pop-up's "Time-lapse", Snap, 1 s from the
// interval chooser, start, a few shots, stop. The MP4 in the video folder holds one frame a shot,
// and "Video is saved." is shown. Self-contained: it finds the camera tool bar's buttons, the bar,
// the chooser and the countdown on the screen by what they change there.
#include "ClockedWait.h"
#include "PartialAreaCaptureStep.h"
#include "X11Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace timelapse {

// The bounding box of the pixels in `area` that differ clearly between two screens.
inline QRect changed(const QImage& before, const QImage& after, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAbs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 40)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Frames of a video as ffprobe counts them by decoding; -1 when it can't read the file.
inline int frameCount(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
            QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path });
    if (!probe.waitForFinished(x11::waitMs) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int frames = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? frames : -1;
}

// The text tesseract reads in `picture`.
inline QString readText(const QImage& picture)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("text.png"));
    // Dark letters on a light ground read best: the notice is white on a dimmed box.
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8).scaled(picture.size() * 2);
    grey.invertPixels();
    if (!folder.isValid() || !grey.save(file))
        return QString();
    QProcess tesseract;
    tesseract.start(
        QStringLiteral("tesseract"), { file, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng") });
    if (!tesseract.waitForFinished(x11::waitMs))
        return QString();
    return QString::fromUtf8(tesseract.readAllStandardOutput()).simplified();
}

// On the 1920 x 1080 screen at UI scale 1, with the main window maximised and `videos` the video
// folder.
inline void recordOneSecondShots(const QDir& videos)
{
    const QStringList before = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    const QImage start = partialarea::screen();

    const int barMiddle = partialarea::barMiddle;
    QPoint snap;
    QPoint photoMode;
    partialarea::findPhotoButtons(start, &snap, &photoMode);
    if (QTest::currentTestFailed())
        return;
    // The fifth mode is the time-lapse.
    partialarea::chooseMode(photoMode, start, 4);

    // Snap shows the bar above it: interval and start; the pause button right of them is hidden.
    const QRect aboveBar(snap.x() - 250, barMiddle - 200, 500, 170);
    x11::click(snap);
    // Against the screen before the pop-up opened: once the pop-up has gone, only the bar differs.
    QRect bar;
    const auto barShown = [&] {
        bar = changed(start, partialarea::screen(), aboveBar);
        return bar.width() > 60 && bar.width() < 200 && bar.height() < 80;
    };
    WAIT_VERIFY2(barShown(),
        qPrintable(QStringLiteral("%1 %2 %3 %4").arg(bar.x()).arg(bar.y()).arg(bar.width()).arg(bar.height())),
        x11::waitMs);
    const QPoint interval(bar.left() + 22, bar.center().y());
    const QPoint startStop(bar.right() - 22, bar.center().y());

    // The chooser opens above the interval button with 1, 3, 5, 10, 30 and 60 from the left.
    const QImage withBar = partialarea::screen();
    const QRect aboveInterval(interval.x() - 250, bar.top() - 120, 500, 115);
    x11::click(interval);
    QRect chooser;
    WAIT_VERIFY((chooser = changed(withBar, partialarea::screen(), aboveInterval)).width() > 250, x11::waitMs);
    x11::click(QPoint(chooser.left() + 10 + 22, chooser.center().y()));
    WAIT_VERIFY(changed(withBar, partialarea::screen(), aboveInterval).isEmpty(), x11::waitMs);

    // Start: the countdown shows above the start button; a few shots are taken, one a second.
    const QImage idle = partialarea::screen();
    const QRect aboveStart(startStop.x() - 200, bar.top() - 120, 400, 115);
    x11::click(startStop);
    QElapsedTimer running;
    running.start();
    WAIT_VERIFY(changed(idle, partialarea::screen(), aboveStart).width() > 100, x11::waitMs);
    WAIT_VERIFY(running.elapsed() > 3500, x11::waitMs);

    // Stop: the countdown goes and the user is told the video was saved.
    const QImage stopping = partialarea::screen();
    const QRect middle(660, 440, 600, 200);
    x11::click(startStop);
    const qint64 elapsed = running.elapsed();
    QImage notice;
    QRect box;
    const auto noticeShown = [&] {
        notice = partialarea::screen();
        box = changed(stopping, notice, middle);
        return box.width() > 100;
    };
    WAIT_VERIFY(noticeShown(), x11::waitMs);
    // Read it at its fullest, while it shows.
    QImage fullest = notice.copy(box.adjusted(-10, -10, 10, 10));
    while (noticeShown() && running.elapsed() < elapsed + x11::waitMs) {
        if (box.width() * box.height() >= fullest.width() * fullest.height())
            fullest = notice.copy(box.adjusted(-10, -10, 10, 10));
    }
    const QString told = readText(fullest);
    QVERIFY2(told.contains(QStringLiteral("Video is saved"), Qt::CaseInsensitive), qPrintable(told));
    WAIT_VERIFY(changed(idle, partialarea::screen(), aboveStart).isEmpty(), x11::waitMs);

    // One new MP4, one frame a shot: at least two shots at 1 s, no more than the seconds it ran.
    QStringList added;
    const auto videoWritten = [&] {
        added = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
        for (const QString& old : before)
            added.removeAll(old);
        return added.size() == 1;
    };
    WAIT_VERIFY(videoWritten(), x11::waitMs);
    const int frames = frameCount(videos.filePath(added.first()));
    QVERIFY2(frames >= 2 && frames <= elapsed / 1000 + 1,
        qPrintable(QStringLiteral("%1 frames in %2 ms").arg(frames).arg(elapsed)));
}

} // namespace timelapse
