#pragma once

#include "ui/kit/Gradients.h"

#include <QSize>
#include <QToolButton>
#include <QVariant>

// The styled button of the bars and pop-ups. Its look is a style sheet built once at
// construction; every click is reported with the button's id, so one handler can serve a row.
class IIToolButton : public QToolButton
{
    Q_OBJECT
public:
    // Title-bar icon button.
    IIToolButton(const QVariant& id, const QString& toolTip, const QString& normalIcon, const QString& pressedIcon,
        bool checkable, int width, int height, int padding, QWidget* parent);
    // Icon button with a black border and the given (unscaled) corner radius.
    IIToolButton(const QVariant& id, const QString& toolTip, const QString& normalIcon, const QString& pressedIcon,
        const int& radius, bool checkable, int width, int height, int padding, QWidget* parent);
    // Single-icon button that shows its background only on hover, press and check.
    IIToolButton(const QVariant& id, const QString& toolTip, const QString& icon, bool checkable, int width, int height,
        int padding, QWidget* parent);
    // One half of a split button, rounded on the corners of `cornerMode`; never checkable, it
    // reports the check state last given to setButtonChecked.
    IIToolButton(const QVariant& id, const QString& toolTip, const QString& normalIcon, const QString& pressedIcon,
        int width, int height, int cornerMode, int padding, QWidget* parent);
    // Text button. A width of 0 stretches it horizontally, else a height of 0 vertically.
    IIToolButton(const QVariant& id, const QString& text, int width, int height, int cornerMode, bool checkable,
        QWidget* parent);

    virtual QString text() const;
    virtual QSize buttonSize() const;
    virtual QString normalIcon() const;
    // The state last given to setButtonChecked, not the widget's own check state.
    virtual bool isButtonChecked() const;
    virtual QVariant buttonId() const;
    virtual QString pressedIcon() const;
    virtual bool isTextUnderIcon() const;
    virtual void setButtonChecked(const bool& checked);
    virtual void setButtonId(const QVariant& id);
    // Unscaled; the icon gets the full width and half the height.
    virtual void setButtonSize(const QSize& size);
    virtual void setButtonText(const QString& text);
    virtual void setNormalIcon(const QString& icon);
    virtual void setPressedIcon(const QString& icon);
    // Has no effect on a button without text.
    virtual void setTextUnderIcon(const bool& textUnderIcon);
    // Style-sheet fragment rounding the corners of `mode` (1 all, 2 left, 3 right, 4 top,
    // 5 bottom, 6 to 9 one corner from top left to bottom right, else none) by `radius`.
    virtual QString cornerRadiusStyle(int mode, int radius) const;

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

private:
    // Applies the style sheet, the fixed size and the tooltip shared by the icon buttons.
    void initLook(bool checkable, const QString& styleSheet, const QString& toolTip);
    void connectClicks(bool reportStoredState);

    int padding;
    QSize fixedButtonSize;
    QString buttonText;
    QString normalIconPath;
    QString pressedIconPath;
    bool checked;
    bool textUnderIcon;
    QVariant id;
    int cornerMode;
};
