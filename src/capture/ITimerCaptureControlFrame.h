#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QVariant>

class IApplication;
class IIToolButton;
class ITimerCaptureFrame;
class QLabel;

// The bar above the camera tool bar's Photo-mode button while a timed series runs: photos taken
// out of the total, and Start, Halt and Stop for the series of its dialog.
class ITimerCaptureControlFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ITimerCaptureControlFrame(IApplication* app, ITimerCaptureFrame* dialog, QWidget* parent);

    // true shows the bar for a series of `pages` photos, none taken yet; false hides it.
    virtual void showFrame(const bool& show, const int& pages);
    // One more photo taken.
    virtual void countPage();

protected:
    virtual void initUi();
    virtual IIToolButton* createButton(const QVariant& id, const QString& tooltip, const QString& normalIcon,
        const QString& pressedIcon, const bool& checkable, int w, int h, const int& innerSpacing);

    IApplication* app;
    int total;
    int counter;
    QLabel* counterLabel;
    IIToolButton* startButton;
    IIToolButton* haltButton;
    IIToolButton* stopButton;

private:
    void onButtonClick(bool checked, QVariant id);

    ITimerCaptureFrame* dialog;
};
