#include "board/widgets/BoardFont.h"

#include "app/SettingsVariables.h"

#include <QApplication>
#include <QDesktopWidget>

int boardFontPointSize(int nominalPointSize)
{
    // The quotient is single precision, as the sizes were tuned with it.
    const float dpiRatio = 96.0f / float(QApplication::desktop()->logicalDpiX());
    return int(dpiRatio * nominalPointSize * boardUiScale);
}

QFont boardFont(int nominalPointSize, int weight)
{
    QFont font(QStringLiteral("微软雅黑"), boardFontPointSize(nominalPointSize), weight, false);
    return font;
}
