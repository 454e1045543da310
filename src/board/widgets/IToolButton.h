#pragma once

#include <QToolButton>
#include <QVariant>

// A flat board button showing an icon, a text, or an icon with its text underneath, with
// selectable rounded corners. A pressed icon makes it checkable; a click never unchecks it.
class IToolButton : public QToolButton
{
    Q_OBJECT
public:
    // Sizes are unscaled; the button applies the board scale factor.
    IToolButton(const QVariant& id, const QString& normalIcon, int cornerMode, int w, int h, QWidget* parent = nullptr);
    IToolButton(const QString& text, int cornerMode, int w, int h, QWidget* parent = nullptr);
    IToolButton(const QString& normalIcon, const QString& pressedIcon, const QVariant& id, int cornerMode, int w, int h,
        QWidget* parent = nullptr);
    IToolButton(const QVariant& id, const QString& text, const QString& normalIcon, int cornerMode, int w, int h,
        QWidget* parent = nullptr);
    IToolButton(const QVariant& id, const QString& text, const QString& normalIcon, const QString& pressedIcon, int w,
        int h, QWidget* parent = nullptr);
    IToolButton(const QVariant& id, const QString& text, const QString& normalIcon, const QString& pressedIcon,
        int cornerMode, int w, int h, QWidget* parent = nullptr);

    virtual QString text() const;
    virtual QSize buttonSize() const;
    virtual QString normalIcon() const;
    virtual bool isButtonChecked() const;
    virtual QVariant buttonId() const;
    virtual QString pressedIcon() const;
    virtual bool isTextUnderIcon() const;
    virtual void setButtonChecked(const bool& checked);
    virtual void setButtonId(const QVariant& id);
    // Unlike the constructors, takes the size as it is.
    virtual void setButtonSize(const QSize& size);
    virtual void setButtonText(const QString& text);
    virtual void setNormalIcon(const QString& path);
    virtual void setPressedIcon(const QString& path);
    virtual void setTextUnderIcon(const bool& underIcon);
    // Style sheet declarations rounding the corners of `mode` (1 all, 2 left, 3 right, 4 top,
    // 5 bottom, 6 to 9 one corner each); empty for any other mode.
    virtual QString cornerRadiusStyle(int mode);

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

protected:
    virtual void initButton();

private:
    void onClicked(bool checked);
    void showIconFor(bool checked);

    QSize m_fixedSize;
    QString m_buttonText;
    QString m_normalIconPath;
    QString m_pressedIconPath;
    bool m_checked;
    bool m_textUnderIcon;
    QVariant m_id;
    int m_cornerMode;
};
