#pragma once

#include "capture/CaptureMode.h"
#include "ui/kit/ICustomWidget.h"

#include <QVariant>

class IApplication;
class QRadioButton;

// The capture-mode pop-up above the camera toolbar's Photo-mode button: one radio button per
// mode. Snap acts by the mode chosen here last; picking a mode leaves the panel open.
class ICaptureModeFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ICaptureModeFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    virtual CaptureMode captureMode() const;

Q_SIGNALS:
    // The user picked a mode, also the current one again.
    void sgButtonClick(CaptureMode mode);

public Q_SLOTS:
    // Reached by every radio button's click.
    virtual void slButtonClick();

protected:
    virtual void initUi();
    virtual QRadioButton* createRadioButton(const QVariant& flag, const QString& text);

    IApplication* app;
    CaptureMode mode;
};
