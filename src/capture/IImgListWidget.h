#pragma once

#include "ui/ICustomWidget.h"

#include <QImage>
#include <QString>
#include <QStringList>

class IApplication;
class QListWidget;

// The picture list at the left edge of the main window: one row per picture file, newest last.
class IImgListWidget : public ICustomWidget
{
    Q_OBJECT
public:
    IImgListWidget(IApplication* app, QWidget* parent);

    // Writes the picture into the photo folder under a time-stamp name in the photo format and
    // lists it; false (and no row) when it could not be written.
    virtual bool saveImage(const QImage& image);
    // Lists a picture file that is already written, with its thumbnail.
    virtual void addImage(const QImage& thumbnail, const QString& path);
    virtual void scrollToBottom();
    // The listed files, oldest first; no row can be checked yet, so `checkedOnly` gives none.
    virtual QStringList selectedFiles(const bool& checkedOnly) const;

protected:
    virtual void initUi();

    QListWidget* pictureList;
    IApplication* app;
};
