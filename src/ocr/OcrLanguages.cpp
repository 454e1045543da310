/*
 * Turns a job's comma-separated recognition language names into the engine's "+"-joined model
 * list. Each model file is checked in the given folder, and a CAbbyyException is thrown on the
 * first missing one or when no language is chosen.
 */
#include "ocr/OcrLanguages.h"

#include "ocr/OcrEngineGlue.h"

#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QStringList>

QString ocrModelName(const QString& language)
{
    static const QHash<QString, QString> models {
        { QStringLiteral("English"), QStringLiteral("eng") },
        { QStringLiteral("ChinesePRC"), QStringLiteral("chi_sim") },
        { QStringLiteral("Bashkir"), QStringLiteral("bak") },
        { QStringLiteral("Catalan"), QStringLiteral("cat") },
        { QStringLiteral("Croatian"), QStringLiteral("hrv") },
        { QStringLiteral("Czech"), QStringLiteral("ces") },
        { QStringLiteral("Danish"), QStringLiteral("dan") },
        { QStringLiteral("Dutch"), QStringLiteral("nld") },
        { QStringLiteral("Finnish"), QStringLiteral("fin") },
        { QStringLiteral("French"), QStringLiteral("fra") },
        { QStringLiteral("German"), QStringLiteral("deu") },
        { QStringLiteral("Greek"), QStringLiteral("ell") },
        { QStringLiteral("Italian"), QStringLiteral("ita") },
        { QStringLiteral("Indonesian"), QStringLiteral("ind") },
        { QStringLiteral("Latvian"), QStringLiteral("lav") },
        { QStringLiteral("Polish"), QStringLiteral("pol") },
        { QStringLiteral("Russian"), QStringLiteral("rus") },
        { QStringLiteral("Slovak"), QStringLiteral("slk") },
        { QStringLiteral("Spanish"), QStringLiteral("spa") },
        { QStringLiteral("Swedish"), QStringLiteral("swe") },
        { QStringLiteral("Tatar"), QStringLiteral("tat") },
        { QStringLiteral("Turkish"), QStringLiteral("tur") },
        { QStringLiteral("Ukrainian"), QStringLiteral("ukr") },
        { QStringLiteral("Japanese"), QStringLiteral("jpn") },
        { QStringLiteral("Korean"), QStringLiteral("kor") },
    };
    // An unknown name yields an empty string, which ocrModelInstalled treats as not installed.
    return models.value(language);
}

bool ocrModelInstalled(const QString& language, const QString& folder)
{
    const QString model = ocrModelName(language);
    // An empty model name is rejected before any file lookup; otherwise the path is
    // folder/model.traineddata, e.g. folder "/m" with "English" checks "/m/eng.traineddata".
    return !model.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + model + QStringLiteral(".traineddata"));
}

QString ocrModelLanguages(const QString& languages, const QString& folder)
{
    QStringList models;
    // Empty pieces are skipped and each name is trimmed, so " English, ,ChinesePRC" reads as two
    // languages.
    for (const QString& language : languages.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The engine would drop a missing model silently and read the page in the others.
        if (!ocrModelInstalled(language.trimmed(), folder))
            throw CAbbyyException(QObject::tr("The recognition language %1 is not installed.").arg(language));
        const QString model = ocrModelName(language.trimmed());
        // A repeated language is kept once, at its first place: "English,ChinesePRC,English" gives
        // "eng+chi_sim".
        if (!models.contains(model))
            models << model;
    }
    // Text with no names, such as "" or ",,", ends here.
    if (models.isEmpty())
        throw CAbbyyException(QObject::tr("No recognition language was chosen."));
    return models.join(QLatin1Char('+'));
}
