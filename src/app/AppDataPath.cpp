/*
 * Returns the per-user writable data folder joined with `name`, first making that folder and its
 * parents when missing.
 */
#include "app/AppDataPath.h"

#include <QDir>
#include <QStandardPaths>

QString appDataPath(const QString& name)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/" + name;
    QDir dir(path);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    return path;
}
