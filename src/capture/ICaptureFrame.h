#pragma once

#include "capture/IFreeZoneWidget.h"

#include <QVariant>

class IApplication;
class IIToolButton;

// The partial-area capture window: a selection overlay over the main window with a Back and a
// Select button inside the selection's bottom-right corner. Select stores the part of the main
// window under the selection in the photo folder and the gallery and remembers the rectangle.
class ICaptureFrame : public IFreeZoneWidget
{
    Q_OBJECT
public:
    ICaptureFrame(IApplication* app, QWidget* parent);

    // true shows the window with its bar; false hides it and puts the selection back to the
    // remembered rectangle.
    void showFrame(const bool& show) override;
    // Escape, and the window manager's close: as Back.
    void reject() override;

protected:
    // true activates the overlay and places the bar in the selection's corner first.
    virtual void showToolBar(const bool& show);
    virtual void initUi();
    virtual IIToolButton* createToolButton(const QVariant& id, const QString& tooltip, const QString& normalIcon,
        const QString& pressedIcon, int radius, bool checkable, int w, int h, QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QWidget* toolBar;
    IApplication* app;

private:
    void onButtonClick(bool checked, QVariant id);
    void select();
};
