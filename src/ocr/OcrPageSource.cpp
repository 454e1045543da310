/*
 * Reads picture files with Leptonica for the engine. pageCount sizes a file from its header and,
 * for a TIFF, from its frame count; readPage decodes one page and replaces an unusable resolution
 * with the fallback.
 */
#include "ocr/OcrPageSource.h"

#include <leptonica/allheaders.h>

#include <cstdio>

void PixDeleter::operator()(Pix* pix) const
{
    pixDestroy(&pix);
}

namespace {

// Below what the engine takes for a real scan, or beyond any scanner: not a usable resolution.
bool usableResolution(l_int32 resolution)
{
    // For example, 72 is kept, while 0 from a file that records none is replaced by
    // fallbackResolution.
    return resolution >= 70 && resolution <= 2400;
}

} // namespace

int OcrPageSource::pageCount(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    l_int32 format = IFF_UNKNOWN;
    l_int32 width = 0;
    l_int32 height = 0;
    if (pixReadHeader(name.constData(), &format, &width, &height, nullptr, nullptr, nullptr) != 0 || width <= 0
        || height <= 0)
        return 0;
    if (!L_FORMAT_IS_TIFF(format))
        return 1;
    FILE* file = fopen(name.constData(), "rb");
    if (!file)
        return 0;
    l_int32 frames = 0;
    const bool counted = tiffGetCount(file, &frames) == 0;
    fclose(file);
    return counted ? frames : 0;
}

PixPtr OcrPageSource::readPage(const QString& path, int frame)
{
    const QByteArray name = path.toLocal8Bit();
    l_int32 format = IFF_UNKNOWN;
    if (pixReadHeader(name.constData(), &format, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return nullptr;
    // The frame is used only for TIFF; other formats decode their single picture.
    PixPtr page(L_FORMAT_IS_TIFF(format) ? pixReadTiff(name.constData(), frame) : pixRead(name.constData()));
    if (!page)
        return nullptr;
    // Both axes get the fallback when either is out of range: 300 by 0 becomes 300 by 300.
    if (!usableResolution(pixGetXRes(page.get())) || !usableResolution(pixGetYRes(page.get())))
        pixSetResolution(page.get(), fallbackResolution, fallbackResolution);
    return page;
}
