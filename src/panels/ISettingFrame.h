#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QList>
#include <QString>

class IApplication;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

// One interface language the About page offers.
struct LanguageItem
{
    QString id;
    QString name;
};

// The modal settings dialog: page buttons on the left choose the About, Save or Format page.
class ISettingFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ISettingFrame(IApplication* app, QWidget* parent);
    ~ISettingFrame() override;

    // true opens the dialog on its About page, centred on the main window, and returns when it
    // closes; false closes it.
    virtual void showFrame(const bool& show);

protected:
    virtual void createLanguageList();
    virtual void initUi();
    virtual QToolButton* createPageButton(const QString& text);
    virtual QRadioButton* createRadioButton(const int& index, const QString& format);
    virtual QWidget* createAboutPage();
    virtual QWidget* createSavePage();
    virtual QWidget* createFormatPage();

    IApplication* app;
    QStackedWidget* pageStack;
    QToolButton* aboutButton;
    QToolButton* saveButton;
    QToolButton* formatButton;
    QLineEdit* photoPathEdit;
    QLineEdit* videoPathEdit;
    QList<LanguageItem*> languageList;

protected Q_SLOTS:
    void slCurrentIndexChanged(int index);
    void slRadioButtonClicked();

private:
    void showPage(int index);
    // Checks the buttons of the formats in effect now; unknown formats show png and mp4.
    void checkCurrentFormats();
    QWidget* createFolderGroup(
        const QString& title, QString* folder, const QString& viewText, const QString& setupText, QLineEdit** field);
    void chooseFolder(QString* folder, QLineEdit* field);
    void clearLanguageList();

    QList<QRadioButton*> formatButtons;
};
