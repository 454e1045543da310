/*
 * Builds numbered variants of a path and returns the first one that no file has, trying at most
 * maxCandidates names.
 */
#include "capture/FreeFileName.h"

#include <QFileInfo>

namespace freefilename {

QString candidate(const QString& path, int n)
{
    if (n == 0)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // Example: "/v/clip.mp4" with n = 2 gives "/v/clip_2.mp4", and "clip" with no suffix gives
    // "clip_2".
    return path.left(path.size() - suffix.size()) + QStringLiteral("_%1").arg(n) + suffix;
}

QString firstFree(const QString& path)
{
    for (int n = 0; n < maxCandidates; ++n) {
        const QString name = candidate(path, n);
        if (!QFileInfo::exists(name))
            return name;
    }
    return QString();
}

} // namespace freefilename
