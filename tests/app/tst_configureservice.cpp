#include "app/AppDataPath.h"
#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/LogMessageHandler.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "ui/MainFrame.h"
#include "ui/kit/IMsgBox.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include <functional>

using Setter = std::function<void(IConfigureService*)>;
Q_DECLARE_METATYPE(Setter)

class ConfigureServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstStartDefaults();
    void saveWritesEveryKey();
    void setterWritesOnlyItsKeys_data();
    void setterWritesOnlyItsKeys();
    void storeOfTheFilesOwnValueLeavesItAlone_data();
    void storeOfTheFilesOwnValueLeavesItAlone();
    void freeCaptureOfZeroWidthSurvivesRoundTrip();
    void colourStoredAsValueOrNameLoadsTheSame();
    void unreadableValuesFallBack();
    void valueOfMissingKeyIsNullText();
    void missingPhotoFolderIsCreated();
    void unusablePhotoFolderFallsBackAndKeepsStoredPath();
    void wirelessCameraSettings_data();
    void wirelessCameraSettings();
    void servicesFollowTheMainWindow();

private:
    static QSettings* file();
    IConfigureService* service = IConfigureService::instance();
};

QSettings* ConfigureServiceTest::file()
{
    return new QSettings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
}

void ConfigureServiceTest::init()
{
    QFile::remove(IConfigureService::settingsFilePath());
}

void ConfigureServiceTest::firstStartDefaults()
{
    QCOMPARE(cameraResolution, QSize(-1, -1));
    QCOMPARE(freeCaptureRect, QRect(0, 0, 0, 0));

    service->load();

    QCOMPARE(photoFormat, QString("png"));
    QCOMPARE(videoFormat, QString("mp4"));
    QCOMPARE(pencilColor, QColor(Qt::red));
    QCOMPARE(pencilThickness, 5);
    QCOMPARE(pencilTransparent, 200);
    QCOMPARE(eraseSize, 100);
    QCOMPARE(cameraResolution, QSize(1920, 1080));
    QCOMPARE(photoPath, appDataPath("photo/"));
    QCOMPARE(videoPath, appDataPath("video/"));
    QVERIFY(QDir(photoPath).exists());
    QVERIFY(QDir(videoPath).exists());
    QVERIFY(fileDialogDir.isEmpty());
    QCOMPARE(freeCaptureRect.left(), -1);
    QCOMPARE(freeCaptureRect.top(), -1);
    QCOMPARE(freeCaptureRect.width(), 1);
    QCOMPARE(freeCaptureRect.height(), 1);
    QCOMPARE(cameraExposure, -1);
    QCOMPARE(cameraFocus, -1);
    QCOMPARE(appVersion, QString("V1.0.20623_2020.10.27"));
    QCOMPARE(appName, QString("Lumidra"));
    QCOMPARE(logoFileName, QString("cur_use_logo.png"));
    QVERIFY(!wifiCameraMode);
    QVERIFY2(!QFile::exists(IConfigureService::settingsFilePath()), "load must write nothing");
}

void ConfigureServiceTest::saveWritesEveryKey()
{
    service->load();
    languageId = "1033";
    service->save();

    QScopedPointer<QSettings> settings(file());
    const QStringList expected { "cameraresolution/height", "cameraresolution/width", "erase/size", "format/photo",
        "format/video", "lang/langid", "other/exposure", "other/filedialog", "other/focus", "other/freecapture_h",
        "other/freecapture_w", "other/freecapture_x", "other/freecapture_y", "path/photo", "path/video", "pencil/color",
        "pencil/thickness", "pencil/transparent" };
    QStringList keys = settings->allKeys();
    keys.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(settings->value("other/freecapture_x").toInt(), -1);
    QCOMPARE(settings->value("other/freecapture_y").toInt(), -1);
    QCOMPARE(settings->value("other/freecapture_w").toInt(), 1);
    QCOMPARE(settings->value("other/freecapture_h").toInt(), 1);
    QCOMPARE(settings->value("pencil/color").toString(), QString("#ff0000"));
    QCOMPARE(settings->value("path/photo").toString(), appDataPath("photo/"));
}

void ConfigureServiceTest::setterWritesOnlyItsKeys_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("language") << Setter([](auto s) { s->setLanguageId("2052"); }) << QStringList { "lang/langid" }
                              << QVariant("2052");
    QTest::newRow("photo path") << Setter([](auto s) { s->setPhotoPath("/pics"); }) << QStringList { "path/photo" }
                                << QVariant("/pics");
    QTest::newRow("photo format") << Setter([](auto s) { s->setPhotoFormat("jpeg"); }) << QStringList { "format/photo" }
                                  << QVariant("jpeg");
    QTest::newRow("video path") << Setter([](auto s) { s->setVideoPath("/vids"); }) << QStringList { "path/video" }
                                << QVariant("/vids");
    QTest::newRow("video format") << Setter([](auto s) { s->setVideoFormat("avi"); }) << QStringList { "format/video" }
                                  << QVariant("avi");
    QTest::newRow("pen colour") << Setter([](auto s) { s->setPencilColor(QColor(0, 128, 255)); })
                                << QStringList { "pencil/color" } << QVariant(QColor(0, 128, 255));
    QTest::newRow("pen thickness") << Setter([](auto s) { s->setPencilThickness(9); })
                                   << QStringList { "pencil/thickness" } << QVariant(9);
    QTest::newRow("pen transparency") << Setter([](auto s) { s->setPencilTransparent(77); })
                                      << QStringList { "pencil/transparent" } << QVariant(77);
    QTest::newRow("eraser") << Setter([](auto s) { s->setEraseSize(40); }) << QStringList { "erase/size" }
                            << QVariant(40);
    QTest::newRow("resolution writes both keys")
        << Setter([](auto s) { s->setCameraResolution(QSize(1280, 720)); })
        << QStringList { "cameraresolution/height", "cameraresolution/width" } << QVariant(1280);
    QTest::newRow("exposure") << Setter([](auto s) { s->setCameraExposure(-6); }) << QStringList { "other/exposure" }
                              << QVariant(-6);
    QTest::newRow("focus") << Setter([](auto s) { s->setCameraFocus(30); }) << QStringList { "other/focus" }
                           << QVariant(30);
}

void ConfigureServiceTest::setterWritesOnlyItsKeys()
{
    QFETCH(Setter, setter);
    QFETCH(QStringList, keys);
    QFETCH(QVariant, stored);

    service->load();
    setter(service);

    QScopedPointer<QSettings> settings(file());
    QStringList written = settings->allKeys();
    written.sort();
    QCOMPARE(written, keys);
    QCOMPARE(settings->value(keys.last()).toString(), stored.toString());
}

// The transparency and eraser pop-ups store on every press on the board: a store of the value the
// file holds need not rewrite it, any other must.
void ConfigureServiceTest::storeOfTheFilesOwnValueLeavesItAlone_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Setter>("store77");
    QTest::newRow("pen transparency") << "pencil/transparent" << Setter([](auto s) { s->setPencilTransparent(77); });
    QTest::newRow("eraser") << "erase/size" << Setter([](auto s) { s->setEraseSize(77); });
}

void ConfigureServiceTest::storeOfTheFilesOwnValueLeavesItAlone()
{
    QFETCH(QString, key);
    QFETCH(Setter, store77);
    const QString group = key.section('/', 0, 0);
    const QString name = key.section('/', 1);
    // A rewrite drops the comment.
    const auto writeRaw = [&](int value) {
        QFile raw(IConfigureService::settingsFilePath());
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(QStringLiteral("[%1]\n; kept\n%2=%3\n").arg(group, name).arg(value).toUtf8());
    };
    const auto content = [] {
        QFile raw(IConfigureService::settingsFilePath());
        return raw.open(QIODevice::ReadOnly) ? QString::fromUtf8(raw.readAll()) : QString();
    };
    writeRaw(77);
    service->load();

    store77(service);
    QVERIFY2(content().contains("; kept"), qPrintable(content()));
    QCOMPARE(QScopedPointer<QSettings>(file())->value(key).toInt(), 77);

    // Changed behind the service's back: the same store writes again.
    writeRaw(5);
    store77(service);
    QVERIFY(!content().contains("; kept"));
    QCOMPARE(QScopedPointer<QSettings>(file())->value(key).toInt(), 77);
}

void ConfigureServiceTest::freeCaptureOfZeroWidthSurvivesRoundTrip()
{
    {
        QScopedPointer<QSettings> settings(file());
        settings->setValue("other/freecapture_x", 100);
        settings->setValue("other/freecapture_y", 50);
        settings->setValue("other/freecapture_w", 0);
        settings->setValue("other/freecapture_h", 20);
    }
    service->load();
    QCOMPARE(freeCaptureRect.width(), 0);
    QCOMPARE(freeCaptureRect.right(), 99);

    service->save();
    QScopedPointer<QSettings> settings(file());
    QCOMPARE(settings->value("other/freecapture_w").toInt(), 0);
    QCOMPARE(settings->value("other/freecapture_h").toInt(), 20);
}

void ConfigureServiceTest::colourStoredAsValueOrNameLoadsTheSame()
{
    const QColor colour(10, 20, 30);
    service->load();
    service->setPencilColor(colour);
    {
        QScopedPointer<QSettings> settings(file());
        QCOMPARE(settings->value("pencil/color").userType(), int(QMetaType::QColor));
    }
    pencilColor = QColor();
    service->load();
    QCOMPARE(pencilColor, colour);

    service->save();
    {
        QScopedPointer<QSettings> settings(file());
        QCOMPARE(settings->value("pencil/color").toString(), QString("#0a141e"));
    }
    pencilColor = QColor();
    service->load();
    QCOMPARE(pencilColor, colour);
}

void ConfigureServiceTest::unreadableValuesFallBack()
{
    {
        QScopedPointer<QSettings> settings(file());
        settings->setValue("pencil/thickness", "thick");
        settings->setValue("pencil/color", "no such colour");
    }
    service->load();
    QCOMPARE(pencilThickness, 0);
    QVERIFY(!pencilColor.isValid());
}

void ConfigureServiceTest::valueOfMissingKeyIsNullText()
{
    const QVariant missing = service->value("no/such/key");
    QVERIFY(missing.isValid());
    QCOMPARE(missing.toString(), QString("null"));

    service->setValue("some/key", 42);
    QCOMPARE(service->value("some/key").toInt(), 42);
}

void ConfigureServiceTest::missingPhotoFolderIsCreated()
{
    const QString folder = appDataPath("elsewhere/") + "nested/photos/";
    QVERIFY(!QDir(folder).exists());
    {
        QScopedPointer<QSettings> settings(file());
        settings->setValue("path/photo", folder);
    }
    service->load();
    QCOMPARE(photoPath, folder);
    QVERIFY(QDir(folder).exists());
}

void ConfigureServiceTest::unusablePhotoFolderFallsBackAndKeepsStoredPath()
{
    // A folder below a plain file can never be made.
    const QString blocker = appDataPath("") + "blocker";
    QFile blockerFile(blocker);
    QVERIFY(blockerFile.open(QIODevice::WriteOnly));
    blockerFile.close();
    const QString unusable = blocker + "/photos";
    {
        QScopedPointer<QSettings> settings(file());
        settings->setValue("path/photo", unusable);
    }
    QFile::remove(logFilePath(QDate::currentDate()));
    qInstallMessageHandler(logMessageHandler);
    service->load();
    qInstallMessageHandler(nullptr);

    QCOMPARE(photoPath, appDataPath("photo/"));
    QCOMPARE(service->photoPath(), appDataPath("photo/"));
    QFile log(logFilePath(QDate::currentDate()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count(unusable.toUtf8()), 1);

    service->save();
    QScopedPointer<QSettings> settings(file());
    QCOMPARE(settings->value("path/photo").toString(), unusable);
}

void ConfigureServiceTest::wirelessCameraSettings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("url");

    QTest::newRow("nothing stored: no address, no stream") << QVariantMap() << "" << 5324 << "";
    QTest::newRow("host feeds the stream address") << QVariantMap { { "wifi/host", "127.0.0.1" } } << "127.0.0.1"
                                                   << 5324 << "rtsp://qzfwu:qzfwu@127.0.0.1/stream/main";
    QTest::newRow("explicit url and port") << QVariantMap { { "wifi/host", "127.0.0.1" }, { "wifi/port", 40123 },
        { "wifi/rtspurl", "rtsp://u:p@127.0.0.1:8554/stream/main" } }
                                           << "127.0.0.1" << 40123 << "rtsp://u:p@127.0.0.1:8554/stream/main";
    QTest::newRow("bad port keeps the camera's port") << QVariantMap { { "wifi/port", "70000" } } << "" << 5324 << "";
}

void ConfigureServiceTest::wirelessCameraSettings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, url);

    {
        QScopedPointer<QSettings> settings(file());
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings->setValue(it.key(), it.value());
    }
    service->load();
    QCOMPARE(wifiHost, host);
    QCOMPARE(wifiPort, port);
    QCOMPARE(rtspUrl, url);

    QFile::remove(IConfigureService::settingsFilePath());
    service->save();
    QScopedPointer<QSettings> settings(file());
    settings->beginGroup("wifi");
    QVERIFY2(settings->allKeys().isEmpty(), "save never writes the camera address");
}

void ConfigureServiceTest::servicesFollowTheMainWindow()
{
    auto* app = static_cast<IApplication*>(qApp);
    QCOMPARE(service->board(), static_cast<IBoard*>(nullptr));
    service->setCameraResolution(QSize(800, 600)); // no board yet: variable and file only
    QCOMPARE(cameraResolution, QSize(800, 600));

    // No camera: the no-device box (closed here as the user would), then the grace period.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<IMsgBox*>(QApplication::activeModalWidget()))
            box->close();
    });
    closer.start(10);
    QCOMPARE(app->run(), 0);
    MainFrame* window = app->mainFrame();
    QVERIFY(window);
    QCOMPARE(service->application(), app);
    QCOMPARE(service->mainFrame(), window);
    QCOMPARE(service->board(), window->board);

    service->setCameraResolution(QSize(1280, 720));
    QCOMPARE(window->board->cameraResolution(), QSizeF(1280, 720));

    QVERIFY(service->setApplication(nullptr));
    QCOMPARE(service->application(), static_cast<IApplication*>(nullptr));
    QCOMPARE(service->mainFrame(), window);
    QCOMPARE(service->board(), window->board);
}

int main(int argc, char** argv)
{
    IApplication app(QStringLiteral("LumidraConfigureTest"), argc, argv);
    ConfigureServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_configureservice.moc"
