#pragma once

#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

// A short notice in a dark rounded box that stays for a given time, then fades out. It never
// takes the keyboard focus.
class ITimeMsgBox : public QWidget
{
    Q_OBJECT
public:
    explicit ITimeMsgBox(QWidget* parent);

    // The shared notice, created on first use and released by the instance teardown at exit.
    static ITimeMsgBox* instance();

    // Shows `text` with its top-left corner at `pos` (screen coordinates) for `msec` ms, then
    // fades it out over a second. (-1000, -1000) centres it on the primary screen. A new
    // message replaces a shown or fading one and restarts the time.
    void showMessage(const QString& text, int msec, const QPoint& pos);
    // Shows `text` at `pos` until it is hidden by other means.
    void showText(const QString& text, const QPoint& pos);
    void setTextColor(const QFont& font, const QColor& color);
    void setBackground(const QColor& color, int radius);

    virtual void initUi();

public Q_SLOTS:
    void slTimeout();

private:
    void fitToText(const QString& text);
    // Shows the notice at full opacity, stopping a fade left from an earlier message.
    void showAt(const QPoint& pos);

    QLabel* label;
    QWidget* background;
    QTimer* timer;
    QPropertyAnimation* fade;
};
