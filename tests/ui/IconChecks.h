#pragma once

#include <QImage>
#include <QString>

// A button's picture is named in its style sheet, where a missing file shows nothing and is
// reported nowhere; it must load through the image plug-in the style sheet uses.
inline bool pictureLoads(const QString& path)
{
    return !QImage(path).isNull();
}
