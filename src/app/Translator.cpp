/*
 * Turns the stored language setting into an installed translation: loadTranslator reads the raw id
 * straight from the settings file, strips "LG_" through normalizeLanguageId, hands the result to
 * the settings service and loads the numbered .qm file under the application's Lang folder.
 */
#include "app/Translator.h"

#include "app/AppDataPath.h"
#include "app/IConfigureService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QTranslator>

QString normalizeLanguageId(const QString& rawId)
{
    return QString(rawId).remove(QStringLiteral("LG_"));
}

QString translationFilePath(const QString& applicationDir, const QString& languageId)
{
    // The id goes through toInt, so "0420" names Lang/420.qm and "abc" names Lang/0.qm, as toInt
    // yields 0 when it fails.
    return applicationDir + QStringLiteral("/Lang/%1.qm").arg(languageId.toInt());
}

void loadTranslator()
{
    // Static, so that the translator installed below outlives this call.
    static QTranslator translator;

    QString rawId;
    {
        // The settings service has not loaded the file yet.
        QSettings settings(
            appDataPath(QStringLiteral("ini/")) + QStringLiteral("application.ini"), QSettings::IniFormat);
        rawId = settings.value(QStringLiteral("lang/langid"), QStringLiteral("1033")).toString();
    }
    IConfigureService* service = IConfigureService::instance();
    service->setLanguageId(normalizeLanguageId(rawId));

    // The path follows the id as the service now holds it, not the raw value read above.
    const QString id = service->languageId();
    const QString path = translationFilePath(QCoreApplication::applicationDirPath(), id);
    const bool loaded = translator.load(path);
    if (loaded) {
        const bool installed = QCoreApplication::installTranslator(&translator);
        qDebug().noquote() << (installed ? "true" : "false");
    }
    qDebug().noquote() << "language id:" << id << "path:" << path << (loaded ? "true" : "false");
}
