#pragma once

#include "ocr/IOcrFrame.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// One recognition job: pictures in page order, the file to write, its format and the languages
// (engine names joined by ",", e.g. "English,ChinesePRC").
struct OcrParameter
{
    QStringList imageFiles;
    QString outputFile;
    IOcrFrame::ExportFileType exportType = IOcrFrame::EXPORT_FILE_PDF;
    QString language;
};

Q_DECLARE_METATYPE(OcrParameter)
