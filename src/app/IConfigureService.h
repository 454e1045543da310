#pragma once

#include "app/IService.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QVariant>

// The settings service: loads the settings variables from "application.ini", writes each
// setter's change through at once, and saves them all when the main window closes.
class IConfigureService : public IService
{
    Q_OBJECT
public:
    static IConfigureService* instance();

    // The settings file, "application.ini" in the "ini/" data folder.
    static QString settingsFilePath();

public Q_SLOTS:
    virtual void load();
    virtual void save();

    virtual QString languageId();
    virtual void setLanguageId(const QString& id);
    virtual QString photoPath();
    virtual void setPhotoPath(const QString& path);
    virtual QString photoFormat();
    virtual void setPhotoFormat(const QString& format);
    virtual QString videoPath();
    virtual void setVideoPath(const QString& path);
    virtual QString videoFormat();
    virtual void setVideoFormat(const QString& format);
    virtual QColor pencilColor();
    virtual void setPencilColor(const QColor& color);
    virtual int pencilThickness();
    virtual void setPencilThickness(const int& thickness);
    virtual int pencilTransparent();
    virtual void setPencilTransparent(const int& transparent);
    virtual int eraseSize();
    virtual void setEraseSize(const int& size);
    virtual QSize cameraResolution();
    virtual void setCameraResolution(const QSize& size);
    virtual int cameraExposure();
    virtual void setCameraExposure(const int& exposure);
    virtual int cameraFocus();
    virtual void setCameraFocus(const int& focus);

    virtual bool setValue(const QString& key, const QVariant& value);
    virtual QVariant value(const QString& key);
    virtual void writeLog(const QString& text);

private:
    IConfigureService();
    // As setValue, but leaves the file alone when it already holds `value` under `key`: the
    // pop-ups store on every press on the board.
    void setIntValue(const QString& key, int value);
};
