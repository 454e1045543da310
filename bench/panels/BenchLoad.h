#pragma once

#include <QByteArray>
#include <QFile>

// The machine's 1, 5 and 15 minute load averages, printed beside the figures: it may be shared.
inline QByteArray loadAverages()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    const QList<QByteArray> fields = file.readLine().split(' ');
    return fields.mid(0, 3).join(' ');
}
