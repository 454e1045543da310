#pragma once

#include <QString>

// The engine's model name of a recognition language ("English" -> "eng"); empty when the
// language has no model.
QString ocrModelName(const QString& language);

// Whether the model of a recognition language is in `folder`.
bool ocrModelInstalled(const QString& language, const QString& folder);

// The models of a job's language text ("English,ChinesePRC" -> "eng+chi_sim"), in its order.
// Throws CAbbyyException naming the first language whose model file is not in `folder`.
QString ocrModelLanguages(const QString& languages, const QString& folder);
