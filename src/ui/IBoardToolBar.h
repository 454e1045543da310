#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QMap>
#include <QPoint>
#include <QVariant>

class IApplication;
class IIToolButton;

// Ids of the board toolbar's buttons, carried as an int inside a QVariant.
enum class BoardToolBarButton : int {
    Move = 0,
    Pencil = 1,
    Thickness = 2,
    Color = 3,
    Transparency = 4,
    Text = 5,
    Shape = 6,
    Eraser = 7,
    Clear = 8,
    Desktop = 9,
};

// The column of whiteboard tools at the right edge of the main window. Every click is passed
// on as sgButtonClick; the mode buttons (Move, Pencil, Text, Shape, Eraser) exclude each other,
// and a click on the current one keeps it checked.
class IBoardToolBar : public ICustomWidget
{
    Q_OBJECT
public:
    explicit IBoardToolBar(IApplication* app, QWidget* parent = nullptr);

    // Global position of the button's top-left corner; (0,0) for an id without a button.
    virtual QPoint buttonPos(int id);
    // Checking a button first unchecks every other one. Emits nothing.
    virtual void setButtonChecked(const QVariant& id, bool checked);

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

protected:
    virtual void initUi();
    virtual IIToolButton* createButton(
        const QVariant& id, const QString& toolTip, const QString& icon, const bool& checkable, int width, int height);

    IApplication* app;
    // Not owning: the buttons are the bar's children.
    QMap<int, IIToolButton*> buttons;

private:
    void onButtonClick(bool checked, const QVariant& id);
    IIToolButton* button(const QVariant& id) const;
};
