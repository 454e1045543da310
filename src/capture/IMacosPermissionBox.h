#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QStringList>

class IIToolButton;
class QLabel;

// The notice that recording needs the microphone (kind 0) or screen-recording (kind 1)
// permission of the operating system. Its button dismisses it.
class IMacosPermissionBox : public ICustomWidget
{
    Q_OBJECT
public:
    explicit IMacosPermissionBox(QWidget* parent);

    // Shows the texts of `kind` (any other kind keeps the texts last shown) and runs the box
    // modally.
    virtual void setMessage(int kind);

protected:
    virtual void initUi();

    QLabel* message;
    IIToolButton* preferences;
    QStringList texts;
    int kind;
};
