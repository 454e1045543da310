#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QImage>
#include <QString>
#include <QStringList>

class IApplication;
class IImgList;
class QToolButton;

// The gallery at the left edge of the main window: a title, the picture list and the buttons
// "Select All", "Deselect" and "Import File". Pictures reach the list through this panel.
class IImgListWidget : public ICustomWidget
{
    Q_OBJECT
public:
    IImgListWidget(IApplication* app, QWidget* parent);

    virtual void addImageFile(const QString& path);
    // Writes the picture into the photo folder under a time-stamp name in the photo format and
    // lists it; false (and no row, the failure shown to the user) when it could not be written.
    virtual bool saveImage(const QImage& image);
    // Lists a picture file that is already written, with its thumbnail.
    virtual void addImage(const QImage& image, const QString& path);
    // The listed files in row order, all of them or only the checked ones.
    virtual QStringList selectedFiles(const bool& checkedOnly) const;
    virtual void scrollToBottom();

protected:
    virtual void initUi();
    virtual QToolButton* createToolButton(const QString& text, const QString& iconPath, int style);
    // The import dialog: the chosen files, or none when cancelled.
    virtual QStringList chooseImportFiles();
    // Copies the chosen picture files into the photo folder and lists the copies.
    void importFiles();

    IImgList* pictureList;
    IApplication* app;
};
