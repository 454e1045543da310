#pragma once

#include <QStringList>

// The lines printed on the simulated camera's page, top down: English lines, then one Chinese.
inline QStringList simulatedPageLines()
{
    return { QStringLiteral("The camera shows a printed page"), QStringLiteral("lying on a dark desk. Seven lines"),
        QStringLiteral("of plain English text are set in"), QStringLiteral("a large serif type so that they"),
        QStringLiteral("can be read back from a photo."), QStringLiteral("Numbers count as well: 2048."),
        QStringLiteral("The last line is in Chinese."), QStringLiteral("文字识别把照片变成文本") };
}
