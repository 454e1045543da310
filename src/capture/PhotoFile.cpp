#include "capture/PhotoFile.h"

#include "capture/PngWriter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// Far more pictures than one second can bring; bounds the search on a folder that misbehaves.
constexpr int maxNameSuffix = 10000;

// A folder typed without its closing "/" names the folder, not the start of a file name.
QString folderPrefix(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString photoFileName(const QString& folder, const QString& format, const QDateTime& time)
{
    return folderPrefix(folder) + time.toString(QStringLiteral("yyyyMMddhhmmss"))
        + (format.isEmpty() ? QString() : QStringLiteral(".") + format);
}

QString writePhotoFile(
    const QImage& image, const QString& folder, const QString& format, const QDateTime& time, int quality)
{
    if (image.isNull()) {
        qDebug() << "photo not written: empty picture";
        return QString();
    }
    const QString stem = folderPrefix(folder) + time.toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString extension = format.isEmpty() ? QString() : QStringLiteral(".") + format;
    for (int n = 0; n < maxNameSuffix; ++n) {
        const QString path = stem + (n == 0 ? QString() : QStringLiteral("_%1").arg(n)) + extension;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            qDebug().noquote() << "photo not written:" << path << file.errorString();
            return QString();
        }
        bool written = false;
        QString error;
        // Photos are PNG by default: the fast writer keeps a burst of them within the frame budget.
        if (format.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 && PngWriter::canWrite(image)) {
            PngWriter writer(&file);
            written = writer.write(image) && file.flush();
            if (!written)
                error = writer.errorString() + QStringLiteral(" ") + file.errorString();
        } else {
            QImageWriter writer(&file, format.toLatin1());
            writer.setQuality(quality);
            written = writer.write(image) && file.flush();
            if (!written)
                error = writer.errorString() + QStringLiteral(" ") + file.errorString();
        }
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            qDebug().noquote() << "photo not written:" << path << error;
            file.remove();
            return QString();
        }
        return path;
    }
    qDebug().noquote() << "photo not written: no free name for" << stem + extension;
    return QString();
}
