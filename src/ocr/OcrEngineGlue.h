#pragma once

#include <QString>
#include <QStringList>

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

// An engine instance set up for `languages` (model names joined by "+") from the model folder:
// the warm instance when it has those languages, else a new one, and a warm instance of other
// languages ends; CAbbyyException when the engine cannot start.
std::unique_ptr<tesseract::TessBaseAPI> acquireOcrEngine(const QString& languages);
// Hands an instance back: the first one handed back is kept warm for the next job, the others end.
void releaseOcrEngine(std::unique_ptr<tesseract::TessBaseAPI> engine);
// The languages of the instances kept between jobs, one entry each.
QStringList idleOcrEngineLanguages();
// Gives the memory of the instances ended since the last call back to the system.
void returnFreedOcrMemory();
// Ends the idle engine instance.
void unloadOcrEngineLibrary();
