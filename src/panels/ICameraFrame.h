#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QPointer>

class IApplication;
class IFocusFrame;
class IParameterFrame;
class IPixRateFrame;
class QRadioButton;

// The camera chooser: a button per supported camera found at start-up, the one in use checked;
// a click switches to that camera and reloads the three camera pop-ups.
class ICameraFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ICameraFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // The pop-ups to reload after a switch, in this order: focus, resolution, colour.
    void setCameraPanels(IFocusFrame* focus, IPixRateFrame* resolution, IParameterFrame* colour);

public Q_SLOTS:
    virtual void slButtonClick();

protected:
    virtual void refreshDevices();
    virtual QRadioButton* createDeviceButton(const QVariant& id, const QString& text);

    IApplication* app;

private:
    QPointer<IFocusFrame> focusFrame;
    QPointer<IPixRateFrame> pixRateFrame;
    QPointer<IParameterFrame> parameterFrame;
};
