#pragma once

// The end-to-end steps of the timed capture: the Photo-mode pop-up's "Timing capture", Snap, an
// interval of 1 s and 3 pages typed into the dialog, Confirm; the series' bar shows above
// Photo-mode until the series ends by itself. Self-contained: it finds the camera tool bar's
// buttons on the screen, and the dialog and the bar as the program's windows of their sizes.
#include "ClockedWait.h"
#include "PartialAreaCaptureStep.h"
#include "X11Tools.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace timedcapture {

// The geometries of the program's visible windows.
inline QList<QRect> programWindows()
{
    QList<QRect> found;
    const QStringList windows
        = x11::findWindows({ QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("lumidra") });
    for (const QString& window : windows)
        found << x11::windowGeometry(window);
    return found;
}

// The first visible window of the program that `wanted` takes, once there is one; null after
// `timeoutMs`.
inline QRect waitForWindow(const std::function<bool(const QRect&)>& wanted, int timeoutMs)
{
    QRect found;
    clocked::waitFor(
        [&]() {
            const QList<QRect> windows = programWindows();
            const auto it = std::find_if(windows.begin(), windows.end(), wanted);
            found = it == windows.end() ? QRect() : *it;
            return !found.isNull();
        },
        timeoutMs);
    return found;
}

// Whether no visible window of the program is taken by `wanted` any more, by `timeoutMs`.
inline bool waitForNoWindow(const std::function<bool(const QRect&)>& wanted, int timeoutMs)
{
    return clocked::waitFor(
        [&]() {
            const QList<QRect> windows = programWindows();
            return std::none_of(windows.begin(), windows.end(), wanted);
        },
        timeoutMs);
}

// The series' bar, 280 wide, shows while a series runs.
inline bool isBar(const QRect& window)
{
    return window.width() == 280;
}

// On the 1920 x 1080 screen at UI scale 1, with the main window maximised: starts a series of three
// photos at 1 s and returns its bar once it shows; a null rectangle after a failure. `timingChosen`:
// the capture mode is the timing already.
inline QRect startThreeShotsAtOneSecond(bool timingChosen = false)
{
    const QImage start = partialarea::screen();
    QPoint snap;
    QPoint photoMode;
    partialarea::findPhotoButtons(start, &snap, &photoMode);
    if (QTest::currentTestFailed())
        return QRect();
    // The fourth mode is the timing.
    if (!timingChosen)
        partialarea::chooseMode(photoMode, start, 3);

    // Snap opens the dialog in the middle of the screen, laid out by fixed sizes 20 apart and 20
    // from its edges: a row of a 150 wide label and a 230 x 35 field for the interval, one for
    // the pages below it, and the 100 x 40 Confirm and Cancel side by side at the bottom.
    x11::click(snap);
    const auto isDialog = [](const QRect& window) {
        return window.width() > 300 && window.width() < 800 && window.height() > 150 && window.height() < 400;
    };
    const QRect dialog = waitForWindow(isDialog, x11::waitMs);
    if (dialog.isNull()) {
        QTest::qFail("the timed capture's dialog did not open", __FILE__, __LINE__);
        return QRect();
    }
    const int fieldX = dialog.left() + 20 + 150 + 20 + 115;
    x11::click(QPoint(fieldX, dialog.top() + 20 + 17));
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("1") }, x11::waitMs);
    x11::click(QPoint(fieldX, dialog.top() + 20 + 35 + 20 + 17));
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("3") }, x11::waitMs);
    x11::click(QPoint(dialog.center().x() - 10 - 50, dialog.bottom() - 20 - 20));

    const QRect bar = waitForWindow(isBar, x11::waitMs);
    if (bar.isNull())
        QTest::qFail(qPrintable(QStringLiteral("no bar after the dialog at %1 %2 %3 %4")
                                    .arg(dialog.x())
                                    .arg(dialog.y())
                                    .arg(dialog.width())
                                    .arg(dialog.height())),
            __FILE__, __LINE__);
    return bar;
}

// Stops the series with the bar's Stop: 10 from its left edge come Halt and Stop, 60 wide each
// and a few apart.
inline void stopSeries(const QRect& bar)
{
    x11::click(QPoint(bar.left() + 10 + 60 + 6 + 30, bar.center().y()));
    QVERIFY(waitForNoWindow(isBar, x11::waitMs));
}

// With `photos` the photo folder. Leaves the series' photos there; callers check what else they
// need.
inline void threeShotsAtOneSecond(const QDir& photos)
{
    const int before = photos.entryList(QDir::Files).size();
    if (startThreeShotsAtOneSecond().isNull())
        return;
    // The bar goes when the series has its photos: three at 1 s, each taking what the camera takes.
    QVERIFY(waitForNoWindow(isBar, 2 * x11::waitMs));
    WAIT_COMPARE(photos.entryList(QDir::Files).size(), before + 3, x11::waitMs);
}

} // namespace timedcapture
