#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// Writes 8-bit RGB and RGBA pictures as PNG within a camera frame's time: the rows are filtered
// and deflated in bands on several cores at once and the bands joined into one zlib stream, at
// a fast deflate level. The decoded pixels are those of the picture, as with Qt's writer.
class PngWriter
{
public:
    explicit PngWriter(QIODevice* device);

    // The formats written here; others are left to QImageWriter.
    static bool canWrite(const QImage& image);
    bool write(const QImage& image);
    QString errorString() const;

private:
    bool put(const char* data, qint64 size);
    bool putChunk(const char type[4], const QByteArray& data);

    QIODevice* device;
    QString error;
};
