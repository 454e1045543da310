/*
 * Keeps the program's settings in global variables backed by an INI file in the data folder. load
 * fills every variable from the file or built-in defaults, and it must run before the getters mean
 * anything. Each setter updates its variable, passes pen and eraser changes on to the board
 * service, and writes its key through at once, opening the file afresh each time. save writes most
 * variables back together. Two fallback records shared between load and save keep an unreachable
 * photo or video folder stored while this run uses the default folder.
 */
#include "app/IConfigureService.h"

#include "app/AppDataPath.h"
#include "app/LogMessageHandler.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#ifndef LUMIDRA_WIFI_HOST
// Without a build-time host the wifi host defaults to empty, which leaves the default RTSP URL
// empty too.
#define LUMIDRA_WIFI_HOST ""
#endif

namespace {

const char* const buildTimeStamp = "2020/10/27 09:51:49";
const int defaultWifiPort = 5324;

// A stored folder that could not be made at load: this run uses the default folder, and the
// stored path is written back by save, so a drive that comes back later is used again.
struct FolderFallback
{
    QString stored;
    QString substitute;

    // Example: the stored "/mnt/usb/photo" is missing and the default photo folder substitutes for
    // it; saving while the path still equals that default writes "/mnt/usb/photo", while any path
    // the user has chosen since is written as it is.
    QString valueToSave(const QString& current) const
    {
        return !substitute.isEmpty() && current == substitute ? stored : current;
    }
};

FolderFallback photoFallback;
FolderFallback videoFallback;

QString usableFolder(const QString& stored, const QString& defaultFolder, const char* what, FolderFallback& fallback)
{
    // Cleared first, so a folder that works on this load leaves no earlier substitution behind.
    fallback = FolderFallback();
    // An empty value names no folder (QDir would take the working folder): the default is meant.
    if (stored.isEmpty())
        return defaultFolder;
    // A folder that exists, or can be created with its parents, is kept as stored.
    if (QDir(stored).exists() || QDir().mkpath(stored))
        return stored;
    // A fallback is recorded only here, so only a stored folder that could not be made is written
    // back later.
    qDebug().noquote() << QStringLiteral("%1 folder \"%2\" is not available, using \"%3\"")
                              .arg(QLatin1String(what), stored, defaultFolder);
    fallback.stored = stored;
    fallback.substitute = defaultFolder;
    return defaultFolder;
}

QString defaultRtspUrl(const QString& host)
{
    if (host.isEmpty())
        return QString();
    return QStringLiteral("rtsp://qzfwu:qzfwu@") + host + QStringLiteral("/stream/main");
}

} // namespace

IConfigureService::IConfigureService() = default;

IConfigureService* IConfigureService::instance()
{
    static IConfigureService service;
    return &service;
}

QString IConfigureService::settingsFilePath()
{
    return appDataPath(QStringLiteral("ini/")) + QStringLiteral("application.ini");
}

void IConfigureService::load()
{
    ::appName = QCoreApplication::translate("QObject", "Lumidra");
    ::logoFileName = QStringLiteral("cur_use_logo.png");
    ::companyName = QCoreApplication::translate("QObject", "Morvane Technology Co., Ltd.");
    ::wifiCameraMode = false;

    // Takes the date part of the build stamp and swaps slashes for dots, so a stamp "Y/M/D
    // hh:mm:ss" gives "Y.M.D", the suffix of the version string.
    const QString buildDate = QString::fromLatin1(buildTimeStamp).split(' ').first().replace('/', '.');
    ::appVersion = QStringLiteral("V%1.%2.%3_%4").arg("1", "0", "20623", buildDate);
    qDebug().noquote() << "current software version: " + ::appVersion;

    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    ::photoFormat = settings.value("format/photo", "png").toString();
    ::videoFormat = settings.value("format/video", "mp4").toString();
    ::pencilColor = QColor(settings.value("pencil/color", QColor(Qt::red).name()).toString());
    ::pencilTransparent = settings.value("pencil/transparent", 200).toInt();
    // The defaults come from appDataPath, so the default folder itself already exists whichever
    // value is used.
    const QString defaultPhotoFolder = appDataPath("photo/");
    ::photoPath = usableFolder(
        settings.value("path/photo", defaultPhotoFolder).toString(), defaultPhotoFolder, "photo", photoFallback);
    const QString defaultVideoFolder = appDataPath("video/");
    ::videoPath = usableFolder(
        settings.value("path/video", defaultVideoFolder).toString(), defaultVideoFolder, "video", videoFallback);
    ::pencilThickness = settings.value("pencil/thickness", 5).toInt();
    ::eraseSize = settings.value("erase/size", 100).toInt();
    const int height = settings.value("cameraresolution/height", 1080).toInt();
    const int width = settings.value("cameraresolution/width", 1920).toInt();
    ::cameraResolution = QSize(width, height);

    ::fileDialogDir = settings.value("other/filedialog", "").toString();
    // With no stored capture area, the rectangle is 1 by 1 at (-1, -1).
    const int x = settings.value("other/freecapture_x", -1).toInt();
    const int y = settings.value("other/freecapture_y", -1).toInt();
    const int w = settings.value("other/freecapture_w", 1).toInt();
    const int h = settings.value("other/freecapture_h", 1).toInt();
    ::freeCaptureRect = QRect(x, y, w, h);
    ::cameraExposure = settings.value("other/exposure", -1).toInt();
    ::cameraFocus = settings.value("other/focus", -1).toInt();

    ::wifiHost = settings.value("wifi/host", QStringLiteral(LUMIDRA_WIFI_HOST)).toString();
    bool portOk = false;
    // A port that is not a number or lies outside 1 to 65535 falls back to the default; "70000",
    // for instance, gives 5324.
    const int port = settings.value("wifi/port", defaultWifiPort).toInt(&portOk);
    ::wifiPort = portOk && port > 0 && port <= 65535 ? port : defaultWifiPort;
    ::rtspUrl = settings.value("wifi/rtspurl", defaultRtspUrl(::wifiHost)).toString();
}

void IConfigureService::save()
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    // load reads the wifi settings, but save never writes them.
    settings.setValue("lang/langid", ::languageId);
    // Through valueToSave, a folder replaced at load is stored as the original path for as long as
    // the path still equals the substitute.
    settings.setValue("path/photo", photoFallback.valueToSave(::photoPath));
    settings.setValue("path/video", videoFallback.valueToSave(::videoPath));
    settings.setValue("format/photo", ::photoFormat);
    settings.setValue("format/video", ::videoFormat);
    settings.setValue("pencil/color", ::pencilColor.name());
    settings.setValue("pencil/thickness", ::pencilThickness);
    settings.setValue("pencil/transparent", ::pencilTransparent);
    settings.setValue("erase/size", ::eraseSize);
    settings.setValue("cameraresolution/width", ::cameraResolution.width());
    settings.setValue("cameraresolution/height", ::cameraResolution.height());
    settings.setValue("other/filedialog", ::fileDialogDir);
    settings.setValue("other/freecapture_x", ::freeCaptureRect.left());
    settings.setValue("other/freecapture_y", ::freeCaptureRect.top());
    // Width and height are derived from the edges: a rectangle from left 10 to right 109 stores
    // width 100, the same value QRect::width gives.
    settings.setValue("other/freecapture_w", ::freeCaptureRect.right() - ::freeCaptureRect.left() + 1);
    settings.setValue("other/freecapture_h", ::freeCaptureRect.bottom() - ::freeCaptureRect.top() + 1);
    settings.setValue("other/exposure", ::cameraExposure);
    settings.setValue("other/focus", ::cameraFocus);
    // Flushes to the file now, rather than when settings goes out of scope.
    settings.sync();
}

QString IConfigureService::languageId()
{
    return ::languageId;
}

void IConfigureService::setLanguageId(const QString& id)
{
    ::languageId = id;
    // Each setter stores its key at once through setValue, which opens the file anew, so nothing
    // waits for save.
    setValue("lang/langid", ::languageId);
}

QString IConfigureService::photoPath()
{
    return ::photoPath;
}

void IConfigureService::setPhotoPath(const QString& path)
{
    ::photoPath = path;
    setValue("path/photo", ::photoPath);
}

QString IConfigureService::photoFormat()
{
    return ::photoFormat;
}

void IConfigureService::setPhotoFormat(const QString& format)
{
    ::photoFormat = format;
    setValue("format/photo", ::photoFormat);
}

QString IConfigureService::videoPath()
{
    return ::videoPath;
}

void IConfigureService::setVideoPath(const QString& path)
{
    ::videoPath = path;
    setValue("path/video", ::videoPath);
}

QString IConfigureService::videoFormat()
{
    return ::videoFormat;
}

void IConfigureService::setVideoFormat(const QString& format)
{
    ::videoFormat = format;
    setValue("format/video", ::videoFormat);
}

QColor IConfigureService::pencilColor()
{
    return ::pencilColor;
}

void IConfigureService::setPencilColor(const QColor& color)
{
    ::pencilColor = color;
    // The pen and eraser setters hand the new value to the board service before storing it.
    IBoardService::instance()->setInkColor(color);
    setValue("pencil/color", ::pencilColor);
}

int IConfigureService::pencilThickness()
{
    return ::pencilThickness;
}

void IConfigureService::setPencilThickness(const int& thickness)
{
    ::pencilThickness = thickness;
    IBoardService::instance()->setInkThickness(thickness);
    setValue("pencil/thickness", ::pencilThickness);
}

int IConfigureService::pencilTransparent()
{
    return ::pencilTransparent;
}

void IConfigureService::setPencilTransparent(const int& transparent)
{
    ::pencilTransparent = transparent;
    IBoardService::instance()->setInkOpacity(transparent);
    setIntValue(QStringLiteral("pencil/transparent"), ::pencilTransparent);
}

int IConfigureService::eraseSize()
{
    return ::eraseSize;
}

void IConfigureService::setEraseSize(const int& size)
{
    ::eraseSize = size;
    IBoardService::instance()->setEraserSize(size);
    setIntValue(QStringLiteral("erase/size"), ::eraseSize);
}

QSize IConfigureService::cameraResolution()
{
    return ::cameraResolution;
}

void IConfigureService::setCameraResolution(const QSize& size)
{
    ::cameraResolution = size;
    // board() stays null until setApplication has found a main window with a board, so the camera
    // is told only once that exists; the size is stored either way.
    if (board())
        board()->setCameraResolution(QSizeF(size));
    setValue("cameraresolution/width", ::cameraResolution.width());
    setValue("cameraresolution/height", ::cameraResolution.height());
}

int IConfigureService::cameraExposure()
{
    return ::cameraExposure;
}

void IConfigureService::setCameraExposure(const int& exposure)
{
    ::cameraExposure = exposure;
    setValue("other/exposure", ::cameraExposure);
}

int IConfigureService::cameraFocus()
{
    return ::cameraFocus;
}

void IConfigureService::setCameraFocus(const int& focus)
{
    ::cameraFocus = focus;
    setValue("other/focus", ::cameraFocus);
}

bool IConfigureService::setValue(const QString& key, const QVariant& value)
{
    // Each call opens its own QSettings on the file, and the value reaches the file when that
    // object is destroyed on return.
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    return true;
}

void IConfigureService::setIntValue(const QString& key, int value)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    // Reading goes through the settings cache, which notices changes made to the file meanwhile.
    if (settings.value(key).toString() == QString::number(value))
        return;
    settings.setValue(key, value);
}

QVariant IConfigureService::value(const QString& key)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    // A missing key comes back as the string "null" rather than an invalid QVariant, so callers
    // recognise it by that text.
    return settings.value(key, QStringLiteral("null"));
}

void IConfigureService::writeLog(const QString& text)
{
    qDebug().noquote() << "custom log info: " + text;
    // The static mutex makes concurrent writeLog calls reach the daily log file one line at a
    // time; the debug output above goes out before the lock is taken.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    appendLogLine(QStringLiteral("%1 %2").arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss zzz"), text));
}
