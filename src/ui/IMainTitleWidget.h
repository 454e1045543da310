#pragma once

#include <QPoint>
#include <QVariant>
#include <QWidget>

class IApplication;
class IIToolButton;
class QLabel;

// Ids of the title bar's buttons, carried as an int inside a QVariant.
enum class TitleBarButton : int {
    Settings = 1,
    Minimize = 2,
    Maximize = 3,
    Restore = 4,
    Close = 5,
};

// The strip across the top of the frameless main window: the logo and the settings, minimise,
// full-screen, restore and close buttons. Dragging the strip moves the main window, a
// double-click puts it at the screen's top-left corner. Every action is done on the main window
// of `app`; before there is one the bar does nothing.
class IMainTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IMainTitleWidget(IApplication* app, QWidget* parent = nullptr);

protected:
    virtual void initUi();
    virtual IIToolButton* createButton(
        const QVariant& id, const QString& toolTip, const QString& normalIcon, const QString& pressedIcon);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    QPoint pressPos;
    bool dragging;
    IApplication* app;
    QLabel* logoLabel;
    IIToolButton* settingsButton;
    IIToolButton* minimizeButton;
    IIToolButton* maximizeButton;
    IIToolButton* restoreButton;
    IIToolButton* closeButton;

private:
    void onButtonClick(bool checked, const QVariant& id);
    QWidget* mainWindow() const;
    // Whether a drag or a double-click on the bar may move `window`.
    static bool movable(const QWidget* window);
};
