/*
 * Builds one Qt style sheet from lengths scaled by boardUiScale and the size factor, and applies
 * it to the slider. The constructor applies the non-inverted style, and updateStyle can be called
 * again to switch.
 */
#include "board/widgets/ISlider.h"

#include "app/SettingsVariables.h"

#include <QColor>

ISlider::ISlider(Qt::Orientation orientation, QWidget* parent)
    : ISlider(1, orientation, parent)
{
}

ISlider::ISlider(int sizeFactor, Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
    , m_sizeFactor(sizeFactor)
{
    updateStyle(false);
}

void ISlider::updateStyle(const bool& inverted)
{
    const double s = boardUiScale;
    const int handle = int(20 * s * m_sizeFactor);
    const int groove = int(6 * s * m_sizeFactor);
    // Negative margins of this size let the handle stick out evenly past both sides of the groove.
    // Example at scale 1, factor 1: handle 20, groove 6, overhang 7.
    const int overhang = (handle - groove) / 2;
    // The groove stops this far from each end: 10 at scale 1.
    const int inset = int(10 * s * m_sizeFactor);
    // Half the groove's thickness rounds the page ends fully: 3 for a 6 pixel groove.
    const int pageRadius = groove / 2;
    const QString accent = QColor(69, 198, 214).name();

    const auto page = [pageRadius](const char* selector, const QString& colour) {
        return QStringLiteral("%1{border: none;background: %2;border-radius: %3px;}")
            .arg(QLatin1String(selector), colour)
            .arg(pageRadius);
    };

    QString style = QStringLiteral("QSlider{background-color: transparent;}");
    style
        += QStringLiteral("QSlider::groove:horizontal{border: none;height: %1px;margin: 0px 0;left: %2px;right: %2px;}")
               .arg(groove)
               .arg(inset);
    style += QStringLiteral("QSlider::groove:Vertical{border: none;width: %1px;margin: 0px 0;top: %2px;bottom: %2px;}")
                 .arg(groove)
                 .arg(inset);
    const QString gray = QStringLiteral("gray");
    if (inverted) {
        style += page("QSlider::add-page:horizontal", accent);
        style += page("QSlider::sub-page:horizontal", gray);
    } else {
        style += page("QSlider::sub-page:horizontal", accent);
        style += page("QSlider::add-page:horizontal", gray);
        style += page("QSlider::sub-page:Vertical", gray);
        style += page("QSlider::add-page:Vertical", accent);
    }
    // A radius of handle / 2 - 1, which is 9 for a 20 pixel handle, draws the handle as a disc.
    style += QStringLiteral("QSlider::handle{border: 0px;width: %1px;height: %1px;margin: -%2px -%2px -%2px -%2px;"
                            "background-color: white;border-radius: %3px;}")
                 .arg(handle)
                 .arg(overhang)
                 .arg(handle / 2 - 1);
    setStyleSheet(style);
}
