/*
 * Encodes a 32-bit QImage as PNG by splitting its rows into horizontal bands, then filtering and
 * raw-deflating each band on its own thread. The bands are stitched into one zlib stream, and
 * their Adler-32 sums are combined in row order. write then emits the signature, IHDR, an optional
 * pHYs, one IDAT per band and IEND, each chunk through putChunk with its CRC.
 */
#include "capture/PngWriter.h"

#include <QIODevice>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// Level 2 keeps files within a third above the default level's size at a fraction of its time;
// level 1 loses a little more than that on smooth pages.
constexpr int deflateLevel = 2;
// Fewer rows per band would cost more in lost context than the cores gain.
constexpr int minRowsPerBand = 32;

// These are the PNG filter type bytes; None (0) and Average (3) are never chosen here.
enum Filter : unsigned char { FilterSub = 1, FilterUp = 2, FilterPaeth = 4 };

// One row as PNG bytes: R, G, B (and A) from Qt's 32-bit pixels.
void convertRow(const QImage& image, int y, int channels, unsigned char* out)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int w = image.width();
    if (channels == 4) {
        for (int x = 0; x < w; ++x, out += 4) {
            const QRgb p = line[x];
            out[0] = qRed(p);
            out[1] = qGreen(p);
            out[2] = qBlue(p);
            out[3] = qAlpha(p);
        }
    } else {
        for (int x = 0; x < w; ++x, out += 3) {
            const QRgb p = line[x];
            out[0] = qRed(p);
            out[1] = qGreen(p);
            out[2] = qBlue(p);
        }
    }
}

// Paeth predictor: picks whichever of left (a), above (b) or upper-left (c) is nearest to a+b-c,
// preferring a, then b, on ties. For a=10, b=20, c=15, p is 15, the distances are 5, 5 and 0, and
// c is picked.
inline unsigned char paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// The filter whose output has the smallest sum of magnitudes, as most PNG writers choose it.
// `out` holds the filter byte and the filtered row.
void filterRow(const unsigned char* row, const unsigned char* above, int bytes, int bpp, unsigned char* out,
    std::vector<unsigned char>& up, std::vector<unsigned char>& paethRow)
{
    unsigned long sumSub = 0;
    unsigned long sumUp = 0;
    unsigned long sumPaeth = 0;
    unsigned char* sub = out + 1;
    // Bytes are scored as signed deltas, so 255 counts as 1 and small negative differences score
    // low.
    const auto magnitude = [](unsigned char v) { return unsigned(v < 128 ? v : 256 - v); };
    for (int i = 0; i < bytes; ++i) {
        // Bytes left of the first pixel, and a missing row above, count as zero, as the PNG
        // filters define them.
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= bpp ? above[i - bpp] : 0;
        sub[i] = static_cast<unsigned char>(row[i] - a);
        up[size_t(i)] = static_cast<unsigned char>(row[i] - b);
        paethRow[size_t(i)] = static_cast<unsigned char>(row[i] - paeth(a, b, c));
        sumSub += magnitude(sub[i]);
        sumUp += magnitude(up[size_t(i)]);
        sumPaeth += magnitude(paethRow[size_t(i)]);
    }
    // Sub is already written into out and needs no copy; on ties Sub wins, then Up.
    if (sumSub <= sumUp && sumSub <= sumPaeth) {
        out[0] = FilterSub;
    } else if (sumUp <= sumPaeth) {
        out[0] = FilterUp;
        std::copy(up.cbegin(), up.cbegin() + bytes, out + 1);
    } else {
        out[0] = FilterPaeth;
        std::copy(paethRow.cbegin(), paethRow.cbegin() + bytes, out + 1);
    }
}

// One slice of rows compressed by one thread. It holds its raw deflate bytes, the Adler-32 of its
// filtered bytes, and their count, which adler32_combine needs. ok records whether deflate ended
// as expected.
struct Band
{
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    uLong filteredBytes = 0;
    bool ok = false;
};

// Filters and deflates one band as a raw deflate stream that the next band continues: every band
// but the last ends on a byte boundary without closing the stream. Row by row, so that only the
// compressed bytes take fresh memory.
void compressBand(const QImage& image, int channels, Band* band)
{
    const int bytes = image.width() * channels;
    const auto rowBytes = static_cast<size_t>(bytes);
    std::vector<unsigned char> above(rowBytes), row(rowBytes), up(rowBytes), paethRow(rowBytes);
    std::vector<unsigned char> filtered(rowBytes + 1);

    z_stream stream {};
    // Negative window bits give a raw stream with no zlib header or trailer; write adds the
    // two-byte header and the combined Adler-32 itself.
    if (deflateInit2(&stream, deflateLevel, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band->filteredBytes = uLong(filtered.size()) * uLong(band->rows);
    // The buffer is sized up front from deflateBound plus 16 bytes, so each row's single deflate
    // call has room; it is cut to total_out at the end.
    band->deflated.resize(int(deflateBound(&stream, band->filteredBytes) + 16));
    stream.next_out = reinterpret_cast<Bytef*>(band->deflated.data());
    stream.avail_out = uInt(band->deflated.size());

    // A band after the first filters its first row against the image row above it. Up and Paeth
    // therefore give the same bytes as one pass over the whole picture would.
    bool haveAbove = band->firstRow > 0;
    if (haveAbove)
        convertRow(image, band->firstRow - 1, channels, above.data());
    uLong adler = adler32(0L, nullptr, 0);
    bool ok = true;
    for (int r = 0; r < band->rows && ok; ++r) {
        convertRow(image, band->firstRow + r, channels, row.data());
        filterRow(row.data(), haveAbove ? above.data() : nullptr, bytes, channels, filtered.data(), up, paethRow);
        std::swap(row, above);
        haveAbove = true;
        adler = adler32(adler, filtered.data(), uInt(filtered.size()));
        stream.next_in = filtered.data();
        stream.avail_in = uInt(filtered.size());
        const bool end = r == band->rows - 1;
        const int result = deflate(&stream, end ? (band->last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
        // The loop stops at a failed result or at input left unconsumed, which leaves ok false.
        ok = end && band->last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0);
    }
    band->adler = adler;
    band->ok = ok;
    band->deflated.resize(int(stream.total_out));
    deflateEnd(&stream);
}

} // namespace

PngWriter::PngWriter(QIODevice* device)
    : device(device)
{
}

bool PngWriter::canWrite(const QImage& image)
{
    return !image.isNull()
        && (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
            || image.format() == QImage::Format_ARGB32_Premultiplied);
}

QString PngWriter::errorString() const
{
    return error;
}

bool PngWriter::put(const char* data, qint64 size)
{
    if (device->write(data, size) == size)
        return true;
    error = device->errorString();
    return false;
}

bool PngWriter::putChunk(const char type[4], const QByteArray& data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    // The CRC covers the chunk type and data but not the length, as PNG requires.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    uchar check[4];
    qToBigEndian<quint32>(quint32(crc), check);
    return put(reinterpret_cast<const char*>(length), 4) && put(type, 4) && put(data.constData(), data.size())
        && put(reinterpret_cast<const char*>(check), 4);
}

bool PngWriter::write(const QImage& picture)
{
    if (!canWrite(picture)) {
        error = QStringLiteral("not an RGB picture of 8 bits per channel");
        return false;
    }
    // Stored without premultiplying, as PNG and Qt's own writer keep it.
    const QImage image = picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture.convertToFormat(QImage::Format_ARGB32)
        : picture;
    const int channels = image.format() == QImage::Format_RGB32 ? 3 : 4;

    const int cores = std::max(1, QThread::idealThreadCount());
    // Each band gets at least 32 rows, and there are no more bands than cores. A 1080-row picture
    // on 8 cores gives min(8, 33) = 8 bands; a 20-row picture gives one band.
    const int count = std::max(1, std::min(cores, image.height() / minRowsPerBand));
    std::vector<Band> bands(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Band& band = bands[size_t(i)];
        // The integer split spreads the remainder across the bands: 100 rows in 3 bands give rows
        // 0–32, 33–65 and 66–99.
        band.firstRow = int(qint64(image.height()) * i / count);
        band.rows = int(qint64(image.height()) * (i + 1) / count) - band.firstRow;
        band.last = i == count - 1;
    }
    {
        std::vector<std::thread> workers;
        for (int i = 1; i < count; ++i)
            workers.emplace_back(compressBand, std::cref(image), channels, &bands[size_t(i)]);
        // The calling thread compresses the first band while the workers take the rest; all are
        // joined before any band's result is read.
        compressBand(image, channels, &bands.front());
        for (std::thread& worker : workers)
            worker.join();
    }
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) {
            error = QStringLiteral("compression failed");
            return false;
        }
        // Starting from 1, the Adler-32 of empty input, the band sums are combined in row order
        // into the sum of the whole filtered image.
        adler = adler32_combine(adler, band.adler, z_off_t(band.filteredBytes));
    }

    static const char signature[8] = { '\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n' };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(image.width()), header.data());
    qToBigEndian<quint32>(quint32(image.height()), header.data() + 4);
    // Bit depth 8 and colour type 6 (RGBA) or 2 (RGB). The remaining zero bytes select deflate,
    // adaptive filtering and no interlace.
    header[8] = 8;
    header[9] = char(channels == 4 ? 6 : 2);
    if (!put(signature, 8) || !putChunk("IHDR", header))
        return false;
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        QByteArray density(9, '\0');
        qToBigEndian<quint32>(quint32(image.dotsPerMeterX()), density.data());
        qToBigEndian<quint32>(quint32(image.dotsPerMeterY()), density.data() + 4);
        density[8] = 1;
        if (!putChunk("pHYs", density))
            return false;
    }
    // One zlib stream over the bands: its header in the first chunk, its check value in the last.
    for (int i = 0; i < count; ++i) {
        QByteArray data = bands[size_t(i)].deflated;
        if (i == 0)
            data.prepend("\x78\x01", 2);
        if (i == count - 1) {
            uchar check[4];
            qToBigEndian<quint32>(quint32(adler), check);
            data.append(reinterpret_cast<const char*>(check), 4);
        }
        if (!putChunk("IDAT", data))
            return false;
    }
    return putChunk("IEND", QByteArray());
}
