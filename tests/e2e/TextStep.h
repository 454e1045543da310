#pragma once

// The end-to-end steps of the text tool: the Text button, a click on the picture, typing (Space
// types a blank there, no photo) with the text toolbar open under the text, a bigger size from
// the toolbar's list, more typing, then Move and Space: the photo shows the text.
// Self-contained apart from the board toolbar's first two buttons, Move and Pen, which the
// caller found.
#include "ClockedWait.h"
#include "X11Tools.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtTest>

namespace textstep {

inline QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// New texts take the ink colour, blue since the pen step; anti-aliased edges keep its hue.
inline bool isText(QRgb pixel)
{
    return qBlue(pixel) > 150 && qBlue(pixel) - qRed(pixel) > 80 && qBlue(pixel) - qGreen(pixel) > 80;
}

// The bounding box of the text pixels in `area`.
inline QRect textBox(const QImage& image, const QRect& area)
{
    QRect box;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isText(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The bounding box of the pixels that differ between two screens in `area`.
inline QRect changed(const QImage& before, const QImage& after, const QRect& area)
{
    QRect box;
    const QRect inside = area.intersected(after.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The text toolbar's boxes are mid grey; the list's current entry is the selection blue.
inline bool isBox(QRgb pixel)
{
    return qAbs(qRed(pixel) - 105) <= 6 && qAbs(qGreen(pixel) - 105) <= 6 && qAbs(qBlue(pixel) - 105) <= 6;
}

inline bool isCurrentEntry(QRgb pixel)
{
    return qBlue(pixel) > 170 && qBlue(pixel) - qRed(pixel) > 110 && qGreen(pixel) > 110 && qGreen(pixel) < 170;
}

// The bounding box of the runs of at least `minRun` matching pixels in a row of `area`: the
// solid fills of widgets, not the anti-aliased edges of printed or written text.
inline QRect boxOf(const QImage& image, const QRect& area, bool (*matches)(QRgb), int minRun)
{
    QRect box;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int run = 0;
        for (int x = inside.left(); x <= inside.right() + 1; ++x) {
            if (x <= inside.right() && matches(image.pixel(x, y))) {
                ++run;
                continue;
            }
            if (run >= minRun)
                box |= QRect(x - run, y, run, 1);
            run = 0;
        }
    }
    return box;
}

inline void type(const QString& text)
{
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text }, x11::waitMs);
}

inline QString newestPhoto(const QDir& photos)
{
    const QStringList files = photos.entryList(QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : photos.filePath(files.first());
}

// On the 1920 x 1080 screen at UI scale 1, with the main window maximised, the pen's colour blue
// and `photos` holding what was taken so far.
inline void typeAndPhotograph(const QDir& photos, const QPoint& move, const QPoint& pen)
{
    const int before = photos.entryList(QDir::Files).size();
    const QString previousPhoto = newestPhoto(photos);

    // Text is the sixth button, evenly spaced below Move and Pen.
    const QPoint textButton = move + (pen - move) * 5;
    x11::click(textButton);

    // A click on the picture's top left, clear of the strokes, places an empty text.
    const QPoint place(400, 220);
    const QRect around(place.x() - 60, place.y() - 80, 900, 200);
    const QImage empty = screen();
    x11::click(place);
    // The frame and the text toolbar open under the click.
    const QRect below(place.x() - 60, place.y(), 700, 260);
    WAIT_VERIFY(!changed(empty, screen(), below).isEmpty(), x11::waitMs);

    type(QStringLiteral("Hello world"));
    QRect typed;
    const auto shown = [&](int minimumWidth) {
        typed = textBox(screen(), around);
        return typed.width() >= minimumWidth;
    };
    WAIT_VERIFY(shown(150), x11::waitMs);
    // The blank went into the text: no photo was taken.
    QCOMPARE(photos.entryList(QDir::Files).size(), before);

    // A bigger size from the toolbar's size list, chosen with the mouse: the size box is the
    // rightmost grey box, its list opens on a click on its arrow with the current size (24)
    // marked, and 28 is two entries above it.
    const QRect boxes = boxOf(screen(), below, isBox, 20);
    QVERIFY2(boxes.width() > 200, "the text toolbar's boxes are not under the text");
    x11::click(QPoint(boxes.right() - 10, boxes.center().y()));
    // Looked for in a strip of the size box's width under the text.
    QRect current;
    const QRect strip(boxes.right() - 60, typed.bottom() + 5, 40, 1000);
    WAIT_VERIFY((current = boxOf(screen(), strip, isCurrentEntry, 30)).height() >= 15, x11::waitMs);
    x11::click(QPoint(current.center().x(), current.center().y() - 2 * current.height()));
    WAIT_VERIFY(boxOf(screen(), current, isCurrentEntry, 30).isEmpty(), x11::waitMs);
    const int smallHeight = typed.height();
    WAIT_VERIFY((typed = textBox(screen(), around)).height() > smallHeight + 2, x11::waitMs);

    // Typing goes on into the text.
    const int firstWidth = typed.width();
    type(QStringLiteral(" again"));
    WAIT_VERIFY((typed = textBox(screen(), around)).width() > firstWidth + 40, x11::waitMs);
    QCOMPARE(photos.entryList(QDir::Files).size(), before);

    // Move finishes the edit; Space takes a photo again.
    x11::click(move);
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("space") });
    QImage photo;
    const auto stored = [&] {
        if (photos.entryList(QDir::Files).size() != before + 1)
            return false;
        photo = QImage(newestPhoto(photos)).convertToFormat(QImage::Format_RGB32);
        return !photo.isNull();
    };
    WAIT_VERIFY(stored(), x11::waitMs);

    // The text lies in the photo's top left, where the photo before had none.
    const QImage previous = QImage(previousPhoto).convertToFormat(QImage::Format_RGB32);
    const QRect topLeft(0, 0, photo.width() / 2, photo.height() / 3);
    const QRect inPhoto = textBox(photo, topLeft);
    QVERIFY2(inPhoto.width() > 150 && inPhoto.height() > 20,
        qPrintable(QStringLiteral("%1x%2").arg(inPhoto.width()).arg(inPhoto.height())));
    QVERIFY(textBox(previous, topLeft).isEmpty());
}

} // namespace textstep
