#pragma once

#include <QString>

#include <memory>

struct Pix;

// Frees a Leptonica picture.
struct PixDeleter
{
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Pictures are read here and handed to the engine as pixels: its own reader takes a file that
// is not a picture for a list of further files to read.
class OcrPageSource
{
public:
    // Pages of a picture file from its header alone: the frames of a TIFF, else 1; 0 when the
    // file is not a picture that can be read.
    static int pageCount(const QString& path);
    // One page, decoded, with a resolution the engine and the PDF writer can use; null when
    // the file cannot be decoded.
    static PixPtr readPage(const QString& path, int frame);

    // Resolution given to pictures that carry none, like camera photos.
    static constexpr int fallbackResolution = 300;
};
