/*
 * Turns a save-dialog name into an export target and writes the checked picture files there,
 * either as separate image files through QImage::save or as one A4 PDF through QPdfWriter.
 * exportTarget settles the folder, suffix and path before either writer runs. The writers go on
 * past a failed picture and return the paths they could not write, instead of stopping at the
 * first one.
 */
#include "capture/PictureExport.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// A4 in inches.
constexpr float a4Width = 8.27f;
constexpr float a4Height = 11.69f;

} // namespace

ExportTarget exportTarget(const QString& typed, const QString& filter)
{
    ExportTarget target;
    target.path = typed;
    const int slash = typed.lastIndexOf(QLatin1Char('/'));
    // Without any slash lastIndexOf gives -1, so the folder is empty and the whole name is the
    // file name.
    target.folder = typed.left(slash + 1);
    const QString fileName = typed.mid(slash + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        target.suffix = fileName.mid(dot + 1);
        return target;
    }
    // With the filter "PNG File(*.png)" the capture is "png", so "shots/a" becomes "shots/a.png";
    // a filter without "*.x" leaves both the path and the suffix as they were.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    if (match.hasMatch()) {
        target.suffix = match.captured(1);
        target.path += QStringLiteral(".") + target.suffix;
    }
    return target;
}

bool isExportSuffix(const QString& suffix)
{
    static const QStringList known { QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("tiff"),
        QStringLiteral("bmp"), QStringLiteral("pdf") };
    return known.contains(suffix);
}

QStringList exportPictureFiles(const QStringList& pictures, const ExportTarget& target)
{
    const QByteArray format = target.suffix.toLatin1();
    // JPEG is saved at full quality; -1 leaves every other format at its writer's default.
    const int quality = target.suffix == QLatin1String("jpeg") ? 100 : -1;
    const QString fileName = target.path.mid(target.folder.size());
    // The first dot of the file name splits it, so "a.b.png" gives base "a" and rest ".b.png", and
    // the numbered outputs are "a1.b.png", "a2.b.png".
    const int dot = fileName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString rest = fileName.mid(base.size());

    QStringList failed;
    for (int i = 0; i < pictures.size(); ++i) {
        const QString output
            = pictures.size() == 1 ? target.path : target.folder + base + QString::number(i + 1) + rest;
        const QImage picture(pictures.at(i));
        if (picture.isNull() || !picture.save(output, format.constData(), quality))
            failed.append(output);
    }
    return failed;
}

int exportPdfResolution(const QSize& cameraResolution)
{
    // Dots per inch taken from the larger of the two ratios, plus 60. For 1920×1080, max(232.2,
    // 92.4) + 60 truncates to 292.
    return static_cast<int>(qMax(cameraResolution.width() / a4Width, cameraResolution.height() / a4Height) + 60);
}

QStringList exportPdf(const QStringList& pictures, const QString& target, const QSize& cameraResolution)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return { target };

    QStringList failed;
    bool written = true;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(exportPdfResolution(cameraResolution));
        writer.setPageMargins(QMarginsF(60, 60, 60, 60), writer.pageLayout().units());
        QPainter painter;
        written = painter.begin(&writer);
        // The page area inside the margins, in device units; only pictures larger than it are
        // scaled down.
        const QSize area(writer.width(), writer.height());
        for (int i = 0; written && i < pictures.size(); ++i) {
            if (i > 0 && !writer.newPage()) {
                written = false;
                break;
            }
            const QImage picture(pictures.at(i));
            if (picture.isNull()) {
                failed.append(pictures.at(i));
                continue;
            }
            QSize size = picture.size();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture);
        }
        // Ending the painter completes the document; a failure here or at any earlier step removes
        // the file and reports only the target.
        if (painter.isActive())
            written = painter.end() && written;
    }
    written = file.flush() && written;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return { target };
    }
    return failed;
}
