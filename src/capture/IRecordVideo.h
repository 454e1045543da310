#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QFile;
class QProcess;

// A screen recorder that runs the FFmpeg program: every start or resume records one AVI piece
// into the cache folder and adds it to a concat list; stop joins the pieces, without re-encoding,
// into one AVI file in the folder of the first start. One instance, created on first use; nothing
// in the application uses it.
class IRecordVideo : public QObject
{
    Q_OBJECT
public:
    static IRecordVideo* instance();

    // A recording or its join is under way: starts are ignored.
    bool isRecording() const { return recording; }
    QString cacheFolderPath() const { return cacheFolder; }
    // The current piece's ffmpeg has opened its inputs and records.
    bool isPieceCapturing() const { return pieceCapturing; }

    virtual void startRecord(const QString& folder, QRect area);
    virtual void pauseRecord();
    virtual void stopRecord();
    virtual void init();
    virtual void quit();
    virtual void clearCache();
    virtual void mergeSegments();
    virtual QProcess* createProcess();
    virtual QStringList concatArguments(const QString& listFile, const QString& output);
    virtual QStringList windowsArguments(const QString& pieceName);
    virtual QStringList linuxArguments(const QString& pieceName);
    virtual QStringList macArguments(const QString& pieceName);

Q_SIGNALS:
    // The pieces have been joined into `path`.
    void sgRecordVideo(QString path);

private:
    explicit IRecordVideo(QObject* parent = nullptr);
    ~IRecordVideo() override;

    // The piece's encoder and container options, the same on every system.
    static QStringList encodingOptions();
    // Waits for the piece that a pause asked to finish.
    bool waitForPiece(int ms);
    void joinFinished(QProcess* join, const QString& output);

    bool recording = false;
    bool pieceCapturing = false;
    QFile* listFile = nullptr;
    QString deviceListText;
    QProcess* segmentProcess = nullptr;
    QString videoCodec;
    QString audioCodec;
    QString videoInput;
    QString audioInput;
    QString outputFile;
    QString cacheFolder;
    int frameRate = 0;
    int offsetX = 0;
    int offsetY = 0;
    int areaWidth = -1;
    int areaHeight = -1;
};
