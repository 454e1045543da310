#pragma once

// The end-to-end step of a photo from the simulated wireless camera at 2592 x 1944, where a photo
// is the camera's own picture sent over its command link: Space, and the photo saved whole.
#include "ClockedWait.h"
#include "ScreenSearch.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace wirelessphoto {

// The dark desk around the page, RGB (58, 60, 66).
inline bool isDesk(QRgb pixel)
{
    return qAbs(qRed(pixel) - 58) < 20 && qAbs(qGreen(pixel) - 60) < 20 && qAbs(qBlue(pixel) - 66) < 20;
}

// Space, with the board under the pointer at `board`: the camera's own full-size picture is saved
// whole, the only file in the photo folder.
inline void spaceSavesTheCamerasOwnPhoto(const e2e::WirelessSession& session, const QPoint& board = QPoint(960, 540))
{
    x11::click(board);
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("space") }, x11::waitMs);
    QDir photos(session.photoFolder());
    QImage photo;
    const auto photoSaved = [&]() {
        const QStringList files = photos.entryList(QDir::Files);
        photo = files.size() == 1 ? QImage(photos.filePath(files.first())) : QImage();
        return !photo.isNull();
    };
    WAIT_VERIFY(photoSaved(), x11::waitMs);
    QCOMPARE(photo.size(), QSize(2592, 1944));
    photo = photo.convertToFormat(QImage::Format_RGB32);
    const QRect photoMiddle(photo.width() / 2 - 100, photo.height() / 2 - 100, 200, 200);
    QVERIFY(e2e::share(photo, photoMiddle, e2e::isPaper) > 0.4);
    QVERIFY(e2e::share(photo, QRect(10, photo.height() / 2, photo.width() / 10, 20), isDesk) > 0.9);
}

} // namespace wirelessphoto
