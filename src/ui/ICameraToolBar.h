#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QMap>
#include <QPoint>
#include <QVariant>

class IApplication;
class IIToolButton;

// Ids of the camera toolbar's buttons, carried as an int inside a QVariant. The camera chooser
// has no button on the bar; the main window dispatches its id all the same.
enum class CameraToolBarButton : int {
    FocusExposure = 0,
    Magnifier = 1,
    Resolution = 2,
    ZoomIn = 3,
    ZoomOut = 4,
    Rotate = 5,
    Freeze = 6,
    ColorAdjusting = 7,
    SelfAdapting = 8,
    AutoEdging = 9,
    Snap = 10,
    PhotoMode = 11,
    VideoRecording = 12,
    Ocr = 13,
    CameraChooser = 14,
};

// The bar of camera and capture commands along the bottom of the main window. It acts on no
// click itself: every button click is passed on unchanged as sgButtonClick.
class ICameraToolBar : public ICustomWidget
{
    Q_OBJECT
public:
    explicit ICameraToolBar(IApplication* app, QWidget* parent = nullptr);

    // Global position of the button's top-left corner; (0,0) for an id without a button.
    virtual QPoint buttonPos(int id);
    virtual void setButtonEnabled(int id, bool enabled);
    // Sets only the widget's check state, as if the user had toggled it, without a click.
    virtual void setButtonChecked(int id, bool checked);

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

protected:
    virtual void initUi();
    virtual IIToolButton* createSplitButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
        const QString& pressedIcon, int width, int height, int cornerMode);
    virtual IIToolButton* createButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
        const QString& pressedIcon, const bool& checkable, int width, int height, const int& padding);

    IApplication* app;
    // Not owning: the buttons are the bar's children.
    QMap<int, IIToolButton*> buttons;

private:
    IIToolButton* button(int id) const;
};
