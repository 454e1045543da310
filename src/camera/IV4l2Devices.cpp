/*
 * Finds the videoN nodes in one folder, /dev unless another is given, and opens them for queries
 * through IV4l2FileNode. system() hands out one shared instance for this machine.
 */
#include "camera/IV4l2Devices.h"

#include "camera/IV4l2FileNode.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

IV4l2Devices::IV4l2Devices(const QString& deviceFolder)
    : deviceFolder(deviceFolder)
{
}

IV4l2Devices::~IV4l2Devices() = default;

QList<int> IV4l2Devices::nodeIndices()
{
    static const QRegularExpression nodeName(QStringLiteral("^video(\\d+)$"));
    QList<int> indices;
    // Device nodes count as system files, so QDir::System is needed for them to be listed at all.
    const QStringList names = QDir(deviceFolder).entryList({ QStringLiteral("video*") }, QDir::System | QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = nodeName.match(name);
        bool ok = false;
        const int index = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
        if (ok)
            indices.append(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::unique_ptr<IV4l2Node> IV4l2Devices::open(int index)
{
    if (index < 0)
        return nullptr;
    return IV4l2FileNode::open(QStringLiteral("%1/video%2").arg(deviceFolder).arg(index));
}

IV4l2Devices& IV4l2Devices::system()
{
    // Created on the first call and kept for the rest of the program.
    static IV4l2Devices devices;
    return devices;
}
