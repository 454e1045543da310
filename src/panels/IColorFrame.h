#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QColor>
#include <QMap>
#include <QVariant>

class IApplication;
class IIColorButton;

// The pen colour pop-up beside the board toolbar's Color button: eight swatches and a "..."
// button for the colour dialog. A choice applies at once; the pop-up stays open.
class IColorFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IColorFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // As a click on that colour: the board's ink colour and the setting follow, also for a
    // colour without a swatch (then none is checked).
    virtual void setCurrentColor(const QColor& color);
    // Invalid before the first choice.
    virtual QColor currentColor() const;
    virtual void initUi();

public Q_SLOTS:
    // The checked flag is ignored: clicking the checked swatch keeps it checked.
    void slButtonClick(bool checked, QVariant id);

private:
    IIColorButton* createButton(const QVariant& id, const QString& toolTip, const QColor& color);
    void chooseCustomColor();

    QColor current;
    IApplication* app;
    // Keyed by the swatch's colour; the swatches are the pop-up's children.
    QMap<QRgb, IIColorButton*> buttons;
};
