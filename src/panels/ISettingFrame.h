#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;
class QStackedWidget;
class QToolButton;

// The modal settings dialog: page buttons on the left choose the About, Save or Format page.
class ISettingFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ISettingFrame(IApplication* app, QWidget* parent);

    // true opens the dialog on its About page, centred on the main window, and returns when it
    // closes; false closes it.
    virtual void showFrame(const bool& show);

protected:
    virtual void initUi();
    virtual QToolButton* createPageButton(const QString& text);

    IApplication* app;
    QStackedWidget* pageStack;
    QToolButton* aboutButton;
    QToolButton* saveButton;
    QToolButton* formatButton;

private:
    void showPage(int index);
};
