#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QList>
#include <QSizeF>

class IApplication;

// The resolution pop-up above the camera toolbar's Resolution button: the camera's frame sizes,
// one of them checked.
class IPixRateFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IPixRateFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // Checks the entry of `size`, else the first entry; unless `checkOnly` it applies the
    // checked size to the camera and the setting, as a click would. True when `size` is listed.
    virtual bool selectResolution(const QSizeF& size, bool checkOnly);
    // Rebuilds the list from the camera's frame sizes and checks the configured one.
    virtual void refreshResolutions();

    QList<QSizeF> resolutions() const;
    // -1 when nothing is checked.
    int checkedIndex() const;

protected:
    IApplication* app;
    QList<QSizeF> sizes;
    int checked;
};
