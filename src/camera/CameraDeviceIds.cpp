/*
 * Turns device paths and id strings into (product, vendor) pairs and matches cameras against them.
 * camerasInDevicePath pulls the ids out of a device path. appendCameraIdPairs parses entries and
 * adds only the pairs not held yet. cameraMatches compares a camera's ids with one pair, treating
 * the pair of two asterisks as a wildcard.
 */
#include "camera/CameraDeviceIds.h"

#include <QRegularExpression>
#include <algorithm>

#ifndef LUMIDRA_SUPPORTED_CAMERAS
#define LUMIDRA_SUPPORTED_CAMERAS ""
#endif

namespace {

const QString anyCamera = QStringLiteral("*");

bool sameId(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<ICameraInfo> camerasInDevicePath(const QString& path, int id, const QString& description)
{
    QList<ICameraInfo> cameras;
    const QStringList parts = path.split(QLatin1Char('#'));
    for (const QString& part : parts) {
        if (!part.contains(QLatin1String("pid_"), Qt::CaseInsensitive)
            || !part.contains(QLatin1String("vid_"), Qt::CaseInsensitive))
            continue;
        const QStringList pieces = part.split(QLatin1Char('&'));
        // A part with a single &-piece is skipped, even when it holds both tokens.
        if (pieces.size() < 2)
            continue;
        ICameraInfo camera;
        for (const QString& piece : pieces) {
            // Each id is the last four characters of its piece, so "vid_1234" gives "1234".
            if (piece.contains(QLatin1String("pid_"), Qt::CaseInsensitive))
                camera.pid = piece.right(4);
            else if (piece.contains(QLatin1String("vid_"), Qt::CaseInsensitive))
                camera.vid = piece.right(4);
        }
        camera.id = id;
        camera.description = description;
        cameras.append(camera);
    }
    return cameras;
}

QStringList builtInCameraIds()
{
    // The text is split on commas with empty parts dropped, so "a,,b" gives two entries. Spaces
    // stay, and appendCameraIdPairs trims them.
    return QString::fromLatin1(LUMIDRA_SUPPORTED_CAMERAS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void appendCameraIdPairs(const QStringList& entries, QList<CameraIdPair>* pairs, QStringList* rejected)
{
    static const QRegularExpression idPair(QStringLiteral("^([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})$"));
    for (const QString& entry : entries) {
        const QString text = entry.trimmed();
        CameraIdPair pair;
        if (text == anyCamera) {
            pair = { anyCamera, anyCamera };
        } else {
            const QRegularExpressionMatch match = idPair.match(text);
            if (!match.hasMatch()) {
                // rejected may be null. It receives the entry as given, untrimmed.
                if (rejected)
                    rejected->append(entry);
                continue;
            }
            // The captures are swapped so that the pair is (product, vendor): "1234:abcd" gives
            // ("abcd", "1234").
            pair = { match.captured(2), match.captured(1) };
        }
        // Pairs are compared without regard to case, so "ABCD" and "abcd" count as one pair, and
        // the spelling seen first is kept.
        const bool known = std::any_of(pairs->cbegin(), pairs->cend(), [&](const CameraIdPair& held) {
            return sameId(held.first, pair.first) && sameId(held.second, pair.second);
        });
        if (!known)
            pairs->append(pair);
    }
}

bool cameraMatches(const ICameraInfo& camera, const CameraIdPair& pair)
{
    // The wildcard applies only when both members are "*".
    if (pair.first == anyCamera && pair.second == anyCamera)
        return true;
    return sameId(camera.pid, pair.first) && sameId(camera.vid, pair.second);
}
