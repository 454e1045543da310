#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QList>
#include <QMetaType>
#include <QStringList>

class IApplication;
class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;

// The OCR dialog, run modally over the main window: the user gathers pictures (the gallery's
// checked ones or imported files), pages through them, picks the output format and languages
// and starts recognition, which runs on the OCR worker behind the progress window.
class IOcrFrame : public ICustomWidget
{
    Q_OBJECT
public:
    enum ExportFileType {
        EXPORT_FILE_PDF = 0,
        EXPORT_FILE_WORD = 1,
        EXPORT_FILE_EXCEL = 2,
        EXPORT_FILE_TEXT = 3,
    };

    IOcrFrame(IApplication* app, QWidget* parent);

    // true centres the dialog on its parent, resets it, fills it with the gallery's checked
    // pictures and runs it modally; false ends it.
    virtual void showFrame(const bool& show);
    virtual void resetFrame();
    virtual void initUi();
    virtual void createLanguageList();
    // The checked languages' engine names in table order, joined by ",".
    virtual QString selectedLanguage();
    virtual QRadioButton* createExportButton(int value, const QString& text);
    virtual QCheckBox* createLanguageCheckBox(const QString& engineName, const QString& text);
    virtual QListWidget* createLanguageListWidget();
    virtual bool addLanguageItem(QWidget* checkBox);
    virtual QString saveFilter(int exportType);
    virtual void loadGalleryPictures();
    // The interface language id a recognition language belongs to, empty for most.
    virtual QString languageId(const QString& engineName);

    // The picture files the import offers.
    static QString importFilter();

    // Has the OCR worker end its engine instances; the main window calls it as it closes.
    void destroyOcrEngine();

public Q_SLOTS:
    void slButtonClick();
    void slOcrImageError(QString text);
    void slOcrImageProgress(int value);

protected:
    // The dialogs and boxes the user answers, replaced in tests.
    virtual QStringList chooseImportFiles();
    virtual QString chooseSaveFile(const QString& filter);
    virtual QStringList galleryPictures();
    virtual void showMessage(const QString& text);
    // Opens the progress window modally until the job ends.
    virtual void runProgress();

    void importPictures();
    void startRecognition();
    void previousPage();
    void nextPage();
    void showPage(int page);
    void setPictures(const QStringList& files);

    IApplication* application;
    QListWidget* languageList;
    int exportType;
    QList<QStringList> languages;
    QList<QCheckBox*> languageBoxes;
    QList<QRadioButton*> exportButtons;
    QLabel* previewLabel;
    QLabel* pageLabel;
    QStringList pictures;
    int currentPage;
    int pageCount;
};

Q_DECLARE_METATYPE(IOcrFrame::ExportFileType)
