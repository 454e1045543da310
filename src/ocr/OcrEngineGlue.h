#pragma once

#include <QString>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// The one exception type of the engine layer: the message reaches the worker's error signal.
class CAbbyyException
{
public:
    explicit CAbbyyException(const QString& text);
    QString message() const;

private:
    QString text;
};

// Raises CAbbyyException with `message` when an engine call failed.
void checkEngineResult(bool succeeded, const QString& message);

// An engine instance set up for `languages` (model names joined by "+") from the model folder,
// taken from the idle instances when one fits; CAbbyyException when the engine cannot start.
std::unique_ptr<tesseract::TessBaseAPI> acquireOcrEngine(const QString& languages);
// Hands an instance back for the next job.
void releaseOcrEngine(std::unique_ptr<tesseract::TessBaseAPI> engine);
// Number of instances kept between jobs.
int idleOcrEngineCount();
// Ends every idle engine instance.
void unloadOcrEngineLibrary();
