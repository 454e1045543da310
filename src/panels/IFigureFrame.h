#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QMap>
#include <QVariant>

class IApplication;
class IIToolButton;

// The figure pop-up beside the board toolbar's Shape button: straight line, circle, oval,
// triangle and rectangle. Choosing one switches the board to that figure tool; nothing is stored,
// so every start begins with the straight line.
class IFigureFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IFigureFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button, gives the board the current figure tool and shows
    // the panel; false hides it.
    virtual void showFrame(const bool& show);
    // Switches the board to figure `id` (0 to 4); any other id does nothing.
    virtual void selectFigure(QVariant id);
    virtual void initUi();
    // With checked true: only the button of `id` is checked and its tool selected. The id
    // becomes current even when no button has it.
    virtual void setCheckedFigure(QVariant id, bool checked);
    virtual IIToolButton* createButton(
        const QVariant& id, const QString& toolTip, const QString& icon, const bool& checkable, int width, int height);

private:
    IApplication* app;
    QMap<int, IIToolButton*> buttons;
    QVariant currentFigure;
};
