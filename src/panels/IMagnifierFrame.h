#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QMetaObject>

class IApplication;
class MagnifierPicture;

// The magnifier: while shown it follows every mouse move of the program and shows the screen
// around the pointer at twice its size.
class IMagnifierFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IMagnifierFrame(IApplication* app, QWidget* parent);

    // true places the window and starts following the mouse; false stops following and hides.
    virtual void showFrame(const bool& show);
    virtual void magnifyAt(const QPoint& globalPos);

protected:
    virtual void initUi();

    MagnifierPicture* picture;
    IApplication* app;
    QMetaObject::Connection following;
};
