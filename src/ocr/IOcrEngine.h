#pragma once

#include "ocr/OcrParameter.h"

#include <QObject>

class QThread;

// The process-wide OCR worker: lives in a thread of its own, starts the engine on the first job,
// runs jobs one at a time in arrival order, reports progress and errors through queued signals
// and ends the engine instances when the main window closes.
class IOcrEngine : public QObject
{
    Q_OBJECT
public:
    static IOcrEngine* instance();

    // The process uses `instance`; tests build workers of their own.
    IOcrEngine();
    ~IOcrEngine() override;

    // Both are called in the GUI thread; the work runs in the worker's thread.
    void startOcr(const OcrParameter& job);
    void destroyEngine();

    bool initEngine();
    bool unloadEngine();
    bool recognize(OcrParameter job);

    // Checks the model folder the engine starts from; throws CAbbyyException when unusable.
    virtual void setupEngine();
    // The engine format code of an export type: 4 PDF, 8 Word, 3 spreadsheet, 6 text.
    virtual int exportFormat(int exportType);

    // The file a job writes: the chosen path, its format's suffix added when it has none.
    static QString outputPath(const QString& chosen, int formatCode);

Q_SIGNALS:
    void sgDestoryOcrEngine();
    void sgStartOcrImage(OcrParameter job);
    void sgOcrImageError(QString text);
    void sgOcrImageProgress(int value);

public Q_SLOTS:
    void slDestoryOcrEngine();
    void slStartOcrImage(OcrParameter job);

protected:
    bool engineLoaded;
    QThread* workerThread;

private:
    void reportError(const QString& text);
};
