#pragma once

#include <QString>

// The stored form of a language setting: every "LG_" removed.
QString normalizeLanguageId(const QString& rawId);

// The translation file of `languageId` under the application folder; an id that is no number
// names 0.qm.
QString translationFilePath(const QString& applicationDir, const QString& languageId);

// Reads "lang/langid", stores it through the settings service and installs its translation.
void loadTranslator();
