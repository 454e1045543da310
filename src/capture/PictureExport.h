#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// Where an export of the checked pictures goes.
struct ExportTarget
{
    // The file to write; for several pictures in a picture format, the pattern of their names.
    QString path;
    // The suffix that decides the format; empty for a name that ends in ".".
    QString suffix;
    // The folder of `path`, ending in "/".
    QString folder;
};

// The target for `typed`, the name returned by the save dialog, and `filter`, the dialog's
// chosen filter ("PNG File(*.png)"). A file name without any "." takes the filter's suffix,
// since the dialogs here do not append it; a dot in a folder name is no suffix.
ExportTarget exportTarget(const QString& typed, const QString& filter);

// True for the suffixes the export can write: "png", "jpeg", "tiff", "bmp" and "pdf".
bool isExportSuffix(const QString& suffix);

// Writes each picture file as its own file in the format `target.suffix`; several pictures are
// numbered from 1 after the file name's base ("a.png" gives "a1.png", "a2.png", ...). Returns the
// output paths that could not be written (unreadable picture or failed write).
QStringList exportPictureFiles(const QStringList& pictures, const ExportTarget& target);

// The PDF's resolution for the camera resolution: enough for a camera frame to fill an A4 page.
int exportPdfResolution(const QSize& cameraResolution);

// Writes one A4 PDF with one picture per page at the top left of the area inside the margins,
// at its pixel size, or scaled down to that area when larger. Returns what could not be written:
// the target when the document failed, or pictures that could not be read (their pages stay
// blank).
QStringList exportPdf(const QStringList& pictures, const QString& target, const QSize& cameraResolution);
