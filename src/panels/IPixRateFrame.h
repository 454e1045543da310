#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QList>
#include <QSizeF>

class IApplication;
class QRadioButton;

// The resolution pop-up above the camera toolbar's Resolution button: the camera's frame sizes,
// the configured one checked.
class IPixRateFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IPixRateFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // Checks the entry of `size`, else the first entry; unless `checkOnly` it applies the
    // checked size as a click would. True when `size` is listed.
    virtual bool selectResolution(const QSizeF& size, bool checkOnly);
    // Rebuilds the list from the camera's frame sizes and checks the configured one.
    virtual void refreshResolutions();

    QList<QRadioButton*> resolutionButtons() const;
    QList<QSizeF> resolutions() const;
    // -1 when nothing is checked.
    int checkedIndex() const;

public Q_SLOTS:
    virtual void slButtonClick();

protected:
    virtual QRadioButton* createResolutionButton(const QSizeF& size);

    IApplication* app;
    QList<QRadioButton*> buttons;
};
