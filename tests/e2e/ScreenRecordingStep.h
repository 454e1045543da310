#pragma once

// The end-to-end steps of a screen recording: camera button 12, preset 3 (800 x 600), Start,
// 3 s, Halt 2 s, Resume 2 s with a pen stroke through the overlay, Stop. The recorder program
// writes an H.264 MP4 of about 5 s, about 10 pictures a second with sound, showing the camera's
// page and the stroke and nothing of the overlay; the result box names it. Self-contained: it finds
// the buttons on the screen by what they change there.
#include "ClockedWait.h"
#include "MediaProbe.h"
#include "PartialAreaCaptureStep.h"
#include "ScreenSearch.h"
#include "TimelapseStep.h"
#include "X11Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QtTest>

namespace screenrecording {

// Paces the user: lets `ms` pass on `clock` before the next action, handling events meanwhile.
// It sets how long is recorded; the results are checked against the clock's readings, never
// against this wait.
inline void waitUntil(const QElapsedTimer& clock, qint64 ms)
{
    while (clock.elapsed() < ms)
        QTest::qWait(20);
}

// The 800 x 600 selection of preset 3 in the middle of the 1920 x 1080 screen, and a stretch
// outside it that the overlay dims.
constexpr QRect presetSelection(560, 240, 800, 600);
constexpr QRect outsideSelection(200, 150, 150, 400);

// Opens the recording panel with the camera tool bar's recording button and picks preset 3;
// `start` is the screen before. Start lies in the middle of the selection.
inline void openPanelWithPreset3(const QImage& start)
{
    // The recording button lies right of Photo-mode, the chevron right of Snap.
    const int barMiddle = 1029;
    const QList<int> icons = partialarea::iconColumns(start, QRect(1240, barMiddle - 15, 200, 30));
    QVERIFY2(icons.size() >= 2, qPrintable(QString::number(icons.size())));
    const QPoint recording(icons.at(0) + 26 + 77, barMiddle);
    x11::click(recording);

    // The overlay dims all but the selection; the preset bar sits in the selection's bottom-right
    // corner: Full screen, then the four sizes, then Quit.
    WAIT_VERIFY(partialarea::meanGray(partialarea::screen(), outsideSelection)
            < partialarea::meanGray(start, outsideSelection) - 10,
        x11::waitMs);
    const int barLeft = presetSelection.right() - 2 - (150 + 4 * 100 + 35) + 1;
    const int barTop = presetSelection.bottom() - 2 - 35 + 1;
    x11::click(QPoint(barLeft + 150 + 2 * 100 + 50, barTop + 17));
}

// Opens the recording panel with preset 3 on the screen `start`, starts `clock`, clicks Start and
// waits for the control bar under the selection. Gives the bar, and the reading of `clock` when it
// showed.
inline void startPreset3Recording(const QImage& start, QElapsedTimer* clock, QRect* bar, qint64* shownAt)
{
    openPanelWithPreset3(start);
    if (QTest::currentTestFailed())
        return;
    clock->start();
    // Start, in the selection's middle: the overlay goes while the recorder starts, then comes
    // back as corner marks with the control bar under the selection.
    x11::click(presetSelection.center());
    // Right of the desk's moving marker, which the camera's picture shows lower left.
    const QRect below(770, 860, 380, 120);
    // The overlay is gone from around the selection first: until the program takes the click it
    // still dims the region as a whole, which is no bar.
    const auto barShown = [&] {
        const QImage now = partialarea::screen();
        if (qAbs(partialarea::meanGray(now, outsideSelection) - partialarea::meanGray(start, outsideSelection)) >= 10)
            return false;
        *bar = timelapse::changed(start, now, below);
        return bar->width() > 150 && bar->height() > 40;
    };
    // The recorder program starts its capture first: seconds on a loaded machine.
    WAIT_VERIFY(barShown(), 30000);
    // The recorder reports its start before the bar shows, at most this long before.
    *shownAt = clock->elapsed();
}

// Stops the recording with the control bar's Stop (right of Halt), clicked `clicks` times 80 ms
// apart, `recordingScreen` the screen just before: waits for the result box, then for the file it
// names among the `videos` not in `before`, and closes the box. Gives the file's path.
inline void stopAndCloseTheBox(const QDir& videos, const QStringList& before, const QRect& bar,
    const QImage& recordingScreen, QString* file, int clicks = 1)
{
    const QPoint stop(bar.left() + 30 + 66, bar.center().y());
    if (clicks == 1) {
        x11::click(stop);
    } else {
        x11::tool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(stop.x()),
                QString::number(stop.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1") });
    }
    const QRect middle(560, 340, 800, 400);
    QRect box;
    const auto boxShown = [&] {
        box = timelapse::changed(recordingScreen, partialarea::screen(), middle);
        return box.width() > 300 && box.height() > 100;
    };
    WAIT_VERIFY(boxShown(), 15000);
    e2e::keepShot(partialarea::screen(), QStringLiteral("recording-box"));
    const auto written = [&] {
        const QStringList now = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
        return QSet<QString>(now.begin(), now.end()) - QSet<QString>(before.begin(), before.end());
    };
    WAIT_COMPARE(written().size(), 1, x11::waitMs);
    *file = videos.filePath(*written().begin());

    // Close, the right-most of the box's three buttons. The box is the program's window of its size.
    const QStringList program { QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("lumidra") };
    const auto resultBox = [&] {
        for (const QString& id : x11::findWindows(program)) {
            const QRect window = x11::windowGeometry(id);
            if (window.width() > 400 && window.width() < 800 && window.height() > 100 && window.height() < 400)
                return window;
        }
        return QRect();
    };
    QRect window;
    WAIT_VERIFY(!(window = resultBox()).isEmpty(), x11::waitMs);
    x11::click(QPoint(window.right() - 20 - 75, window.bottom() - 20 - 17));
    WAIT_VERIFY(resultBox().isEmpty(), x11::waitMs);
}

// Records preset 3 for `ms` from when its bar showed, then stops it with Stop clicked `stopClicks`
// times and closes the result box: gives the file, a new one in `videos`.
inline void recordPreset3For(const QDir& videos, qint64 ms, QString* file, int stopClicks = 1)
{
    const QStringList before = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    QElapsedTimer clock;
    QRect bar;
    qint64 barShownAt = 0;
    startPreset3Recording(partialarea::screen(), &clock, &bar, &barShownAt);
    if (QTest::currentTestFailed())
        return;
    waitUntil(clock, barShownAt + ms);
    stopAndCloseTheBox(videos, before, bar, partialarea::screen(), file, stopClicks);
}

// On the 1920 x 1080 screen at UI scale 1, with the main window maximised, the pen at `pen` on
// the board tool bar and `videos` the video folder.
inline void recordWithHaltAndStroke(const QDir& videos, const QPoint& pen)
{
    const QStringList before = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    x11::click(pen);
    QElapsedTimer clock;
    QRect bar;
    qint64 barShownAt = 0;
    startPreset3Recording(partialarea::screen(), &clock, &bar, &barShownAt);
    if (QTest::currentTestFailed())
        return;

    // Halt, then Stop right of it; the clock's label follows them.
    const QPoint halt(bar.left() + 30, bar.center().y());
    waitUntil(clock, barShownAt + 3000);
    const qint64 haltAt = clock.elapsed();
    x11::click(halt);
    waitUntil(clock, clock.elapsed() + 2000);
    // Resume takes Halt's place.
    x11::click(halt);
    const qint64 resumedAt = clock.elapsed();

    // A stroke through the overlay onto the board, inside the selection.
    QStringList stroke { QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("400"),
        QStringLiteral("mousedown"), QStringLiteral("1") };
    for (int step = 1; step <= 10; ++step) {
        stroke << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
               << QString::number(700 + step * 25) << QString::number(400 + step * 12);
    }
    stroke << QStringLiteral("mouseup") << QStringLiteral("1");
    x11::tool(QStringLiteral("xdotool"), stroke, x11::waitMs);
    const auto coloured = [](QRgb p) {
        return qMax(qRed(p), qMax(qGreen(p), qBlue(p))) - qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 120;
    };
    WAIT_VERIFY(e2e::share(partialarea::screen(), QRect(700, 400, 250, 120), coloured) > 0.01, x11::waitMs);
    waitUntil(clock, resumedAt + 2000);

    // Stop: the bar goes and the result box names the file.
    const QImage recordingScreen = partialarea::screen();
    const qint64 stopAt = clock.elapsed();
    QString file;
    stopAndCloseTheBox(videos, before, bar, recordingScreen, &file);
    if (QTest::currentTestFailed())
        return;

    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream(QStringLiteral("video"));
    const media::StreamInfo* audio = info.stream(QStringLiteral("audio"));
    QVERIFY2(video && audio, qPrintable(file));
    const QString seen = QStringLiteral("%1 s; video %2 s, %3 pictures; sound %4 s")
                             .arg(info.duration)
                             .arg(video->duration)
                             .arg(video->frames)
                             .arg(audio->duration);
    QCOMPARE(video->codec, QStringLiteral("h264"));
    QCOMPARE(QSize(video->width, video->height), QSize(800, 600));
    // About 3 s and 2 s seen recording, the halt left out. Commands reach the recorder a little
    // late on a loaded machine, and it may have started any time before its bar showed.
    const double running = double(haltAt - barShownAt + stopAt - resumedAt) / 1000;
    const double startLatency = double(barShownAt) / 1000;
    QVERIFY2(info.duration > running - 1.0 && info.duration < running + startLatency + 1.5,
        qPrintable(seen + QStringLiteral("; seen recording %1 s, started within %2 s").arg(running).arg(startLatency)));
    QVERIFY2(video->frames / video->duration > 6 && video->frames / video->duration < 13, qPrintable(seen));
    // The private sound server's tone.
    const double loudest = media::loudness(file).maxVolume;
    QVERIFY2(loudest > -40, qPrintable(QString::number(loudest)));

    // Near its end: the camera's page and the stroke, undimmed, no corner marks.
    const QImage frame = media::frameAt(file, info.duration - 0.6);
    QVERIFY2(frame.size() == QSize(800, 600), qPrintable(seen));
    // The encoder darkens the sheet's white a little.
    const auto isPaper = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 190; };
    QVERIFY2(e2e::share(frame, QRect(300, 200, 200, 200), isPaper) > 0.3, "no page in the recording");
    QVERIFY2(e2e::share(frame, QRect(140, 160, 250, 120), coloured) > 0.005, "no stroke in the recording");
}

} // namespace screenrecording
