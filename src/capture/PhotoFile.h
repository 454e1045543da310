#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// Writes `image` into `folder` (with or without its closing "/") as "yyyyMMddhhmmss" of `time`,
// followed by "." and `format` unless the format is empty. A name that is already taken gets "_1",
// "_2", ... before the extension, reserved atomically, so pictures of the same second never
// overwrite each other. `quality` is the writer's (-1: its default). Returns the written file's
// path, or an empty string when nothing was written; a partly written file is removed.
QString writePhotoFile(
    const QImage& image, const QString& folder, const QString& format, const QDateTime& time, int quality = -1);

// The name writePhotoFile tries first: `folder`, the time stamp and the extension.
QString photoFileName(const QString& folder, const QString& format, const QDateTime& time);
