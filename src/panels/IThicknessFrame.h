#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QMap>
#include <QVariant>

class IApplication;
class IIColorButton;

// The pen thickness pop-up beside the board toolbar's Thickness button: seven white discs, one
// per width. A click applies the width at once; the pop-up stays open.
class IThicknessFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IThicknessFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // As a click on that width: the board's ink thickness and the setting follow, also for a
    // width without a disc (then none is checked).
    virtual void setCurrentThickness(const int& thickness);
    // The width last applied; 0 before the first.
    virtual int currentThickness() const;
    virtual void initUi();

public Q_SLOTS:
    // The checked flag is ignored: clicking the checked disc keeps it checked.
    void slButtonClick(bool checked, QVariant id);

private:
    IIColorButton* createButton(const QVariant& id, const QString& toolTip, int width, int height);

    int current;
    IApplication* app;
    // Keyed by width; the discs are the pop-up's children.
    QMap<int, IIColorButton*> buttons;
};
