/*
 * Records a screen area into one AVI by running the ffmpeg program once per piece and joining the
 * pieces. init asks ffmpeg for the sound server's default source, so that pieces carry sound only
 * when one exists. Each startRecord or resume appends a piece name to a concat list in the cache
 * folder and starts a capture whose stdin later takes "q" to end it. stopRecord ends the current
 * piece and hands the list to a stream-copy join, whose result is announced by sgRecordVideo.
 * listFile being set marks a session under way, and segmentProcess is always the newest piece.
 */
#include "capture/IRecordVideo.h"

#include "app/IInstanceTeardown.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Debian's FFmpeg, found on PATH.
const QString ffmpegProgram = QStringLiteral("ffmpeg");
// How long a stop or a resume waits for a piece to end after "q": ffmpeg reads it only once
// its inputs are open, which takes seconds on a loaded machine.
constexpr int pieceEndWaitMs = 10000;
constexpr int maxNameSuffix = 10000;

// Milliseconds since the epoch plus the extension, for example "12345.txt".
QString msName(const QString& extension)
{
    return QString::number(QDateTime::currentDateTime().toMSecsSinceEpoch()) + extension;
}

// FFmpeg reads a name with a colon as a protocol: "file:" keeps every path a path.
QString ffmpegPath(const QString& path)
{
    return QStringLiteral("file:") + path;
}

// `folder` + ms + extension, or with "_N" when that is taken.
QString freeName(const QString& folder, const QString& extension)
{
    const QString stem = folder + msName(QString());
    for (int n = 0; n < maxNameSuffix; ++n) {
        const QString candidate = stem + (n == 0 ? QString() : QStringLiteral("_%1").arg(n)) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return stem + extension;
}

} // namespace

IRecordVideo* IRecordVideo::instance()
{
    // The lambda runs once, on the first call; every later call returns the same object.
    static IRecordVideo* recorder = [] {
        auto* created = new IRecordVideo;
        // Its processes need the event dispatcher: released while the application exists.
        IInstanceTeardown::add([created] {
            created->quit();
            delete created;
        });
        return created;
    }();
    return recorder;
}

IRecordVideo::IRecordVideo(QObject* parent)
    : QObject(parent)
    , cacheFolder(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/videocache/")
{
    // Files found here at startup are pieces and lists from earlier runs; subfolders are left
    // alone.
    if (QDir(cacheFolder).exists())
        clearCache();
    else
        QDir().mkpath(cacheFolder);
}

IRecordVideo::~IRecordVideo()
{
    // A piece still running at destruction is killed rather than sent "q", waiting at most
    // pieceEndWaitMs for it to go.
    delete listFile;
    if (segmentProcess && segmentProcess->state() != QProcess::NotRunning) {
        segmentProcess->kill();
        segmentProcess->waitForFinished(pieceEndWaitMs);
    }
    delete segmentProcess;
}

void IRecordVideo::init()
{
    recording = false;
    delete listFile;
    listFile = nullptr;
    frameRate = 15;
    offsetX = offsetY = 0;
    areaWidth = 640;
    areaHeight = 480;
    videoInput = QStringLiteral("x11grab");
    videoCodec = QStringLiteral("libx264");
    audioInput.clear();
    audioCodec.clear();
    // Cleared so that text from an earlier init is not parsed again.
    deviceListText.clear();

    // The sound server's default source ("*" in FFmpeg's listing); none: no sound.
    auto* listing = new QProcess(this);
    connect(listing, &QProcess::readyReadStandardOutput, listing,
        [this, listing] { deviceListText += QString::fromUtf8(listing->readAllStandardOutput()); });
    // A line "* mic1 (desc)" yields "mic1": the first word after the marker. When no line carries
    // the marker, audioInput stays empty and the pieces are recorded without sound.
    connect(listing, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), listing, [this, listing] {
        const QStringList lines = deviceListText.split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QString entry = line.trimmed();
            if (!entry.startsWith(QLatin1String("* ")))
                continue;
            audioInput = entry.mid(2).section(' ', 0, 0);
            audioCodec = QStringLiteral("libmp3lame");
            break;
        }
        qDebug().noquote() << "record sound source:" << (audioInput.isEmpty() ? QStringLiteral("none") : audioInput);
        listing->deleteLater();
    });
    // Only a failed start deletes the process here; any other error still ends in finished, which
    // deletes it.
    connect(listing, &QProcess::errorOccurred, listing, [listing](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qDebug() << "ffmpeg not found: recordings have no sound";
            listing->deleteLater();
        }
    });
    listing->start(ffmpegProgram, { "-hide_banner", "-sources", "pulse" }, QIODevice::ReadWrite);
    // The first piece needs to know whether there is sound.
    listing->waitForFinished(10000);
}

void IRecordVideo::startRecord(const QString& folder, QRect area)
{
    // A start while recording, or while a join runs, does nothing.
    if (recording)
        return;
    recording = true;
    // Only the first start of a session takes the folder and area; a resume keeps the earlier
    // geometry.
    if (!listFile) {
        outputFile = folder;
        offsetX = area.left();
        offsetY = area.top();
        areaWidth = area.right() - area.left() + 1;
        areaHeight = area.bottom() - area.top() + 1;
        // Odd sizes are rounded up to even, for example a width of 101 becomes 102. An area that
        // then runs past the screen's edge is moved back: at offsetX 1820 with width 102 on a
        // 1920-wide screen, offsetX becomes 1818.
        areaWidth += areaWidth % 2;
        areaHeight += areaHeight % 2;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect screenArea = screen ? screen->geometry() : QRect();
        if (offsetX + areaWidth > screenArea.width())
            offsetX = screenArea.width() - areaWidth;
        if (offsetY + areaHeight > screenArea.height())
            offsetY = screenArea.height() - areaHeight;
        listFile = new QFile(cacheFolder + msName(".txt"));
        if (!listFile->open(QIODevice::ReadWrite | QIODevice::Text)) {
            qDebug() << "RecordVideo cache file open error";
            delete listFile;
            listFile = nullptr;
            recording = false;
            return;
        }
    } else if (!waitForPiece(pieceEndWaitMs)) {
        // A resume right after a pause: the paused piece is still being finished.
        qDebug() << "RecordVideo: the paused piece did not end";
        recording = false;
        return;
    }
    // Only the file name goes into the list: ffmpeg's concat demuxer resolves relative entries
    // against the list file's own folder, which is the cache folder.
    const QString pieceName = QFileInfo(freeName(cacheFolder, ".avi")).fileName();
    {
        // The stream writes its buffer when it leaves this scope, so the line is in the file
        // before the piece starts.
        QTextStream list(listFile);
        list << "file '" << pieceName << "'\n";
    }
    delete segmentProcess;
    // Reset so that isPieceCapturing describes only the new piece until its first progress line
    // arrives.
    pieceCapturing = false;
    segmentProcess = createProcess();
    const QStringList args = linuxArguments(pieceName);
    qDebug().noquote() << args.join(' ');
    segmentProcess->start(ffmpegProgram, args, QIODevice::ReadWrite);
}

bool IRecordVideo::waitForPiece(int ms)
{
    // With no piece, or a piece already ended, there is nothing to wait for.
    if (!segmentProcess || segmentProcess->state() == QProcess::NotRunning)
        return true;
    return segmentProcess->waitForFinished(ms);
}

void IRecordVideo::pauseRecord()
{
    if (!recording || !listFile)
        return;
    // "q" on stdin makes ffmpeg close the piece properly. No wait happens here; the next
    // startRecord or stopRecord does the waiting.
    if (segmentProcess)
        segmentProcess->write("q");
    recording = false;
}

void IRecordVideo::stopRecord()
{
    if (!listFile)
        return;
    qDebug() << "RecordVideo piece state:" << (segmentProcess ? segmentProcess->state() : QProcess::NotRunning);
    if (segmentProcess && segmentProcess->state() != QProcess::NotRunning) {
        segmentProcess->write("q");
        // If the piece does not end in time, the list is kept and nothing is joined, so a later
        // stop can try again.
        if (!segmentProcess->waitForFinished(pieceEndWaitMs)) {
            qDebug() << segmentProcess->error();
            qDebug() << "waitForFinished error";
            return;
        }
    }
    // Set so that starts are ignored until joinFinished clears it.
    recording = true;
    mergeSegments();
}

void IRecordVideo::mergeSegments()
{
    auto* join = new QProcess(this);
    // outputFile still holds the folder prefix given at the first start; "-n" keeps ffmpeg from
    // overwriting a file that appears in the meantime.
    const QString output = freeName(outputFile, ".avi");
    connect(join, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), join,
        [this, join, output] { joinFinished(join, output); });
    connect(join, &QProcess::errorOccurred, join, [this, join, output](QProcess::ProcessError error) {
        // A join that never ran emits no finished signal, so this path also reports it.
        if (error == QProcess::FailedToStart)
            joinFinished(join, output);
    });
    connect(join, &QProcess::readyReadStandardError, join,
        [join] { qDebug().noquote() << QString::fromUtf8(join->readAllStandardError()); });
    // The name is read before the file is deleted, and close flushes the list to disk before
    // ffmpeg reads it.
    const QStringList args = concatArguments(listFile->fileName(), output);
    listFile->close();
    delete listFile;
    listFile = nullptr;
    join->start(ffmpegProgram, args, QIODevice::ReadWrite);
}

void IRecordVideo::joinFinished(QProcess* join, const QString& output)
{
    // Success needs a normal exit with code 0 and a non-empty output file.
    const bool joined = join->exitStatus() == QProcess::NormalExit && join->exitCode() == 0
        && join->error() != QProcess::FailedToStart && QFileInfo(output).size() > 0;
    // Disconnected first, so that a later signal from the same process cannot call this a second
    // time; the process is deleted later because it may be the sender.
    join->disconnect();
    join->deleteLater();
    recording = false;
    // On failure no signal is sent, and the pieces stay in the cache until the next construction
    // clears it.
    if (!joined) {
        qDebug().noquote() << "RecordVideo join failed:" << output << join->errorString();
        return;
    }
    outputFile = output;
    qDebug().noquote() << "成功合成视频" + outputFile;
    emit sgRecordVideo(outputFile);
}

void IRecordVideo::quit()
{
    // The join's finished signal is emitted inside waitForFinished, so joinFinished and
    // sgRecordVideo run before quit returns.
    stopRecord();
    // A join under way completes its file.
    const auto joins = findChildren<QProcess*>();
    for (QProcess* join : joins)
        join->waitForFinished(30000);
    delete listFile;
    listFile = nullptr;
    // Left running only when stopRecord timed out; it is killed.
    if (segmentProcess && segmentProcess->state() != QProcess::NotRunning) {
        segmentProcess->kill();
        segmentProcess->waitForFinished(pieceEndWaitMs);
    }
    delete segmentProcess;
    segmentProcess = nullptr;
}

void IRecordVideo::clearCache()
{
    QDir cache(cacheFolder);
    const QStringList files = cache.entryList(QDir::Files);
    for (const QString& file : files)
        cache.remove(file);
}

QProcess* IRecordVideo::createProcess()
{
    // No parent: the process is owned through segmentProcess and deleted by hand.
    auto* process = new QProcess;
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
        [] { qDebug().noquote() << "成功录制临时视频"; });
    connect(process, &QProcess::readyReadStandardError, process, [this, process] {
        const QByteArray text = process->readAllStandardError();
        // ffmpeg's progress lines begin once its inputs are open.
        if (process == segmentProcess && text.contains("frame="))
            pieceCapturing = true;
        qDebug().noquote() << QString::fromUtf8(text);
    });
    return process;
}

QStringList IRecordVideo::concatArguments(const QString& listFile, const QString& output)
{
    // "-safe 0" accepts any path in the list, and "-c copy" joins without re-encoding.
    return { "-n", "-f", "concat", "-safe", "0", "-i", ffmpegPath(listFile), "-c", "copy", ffmpegPath(output) };
}

QStringList IRecordVideo::windowsArguments(const QString& pieceName)
{
    QStringList args { "-n", "-video_size", QStringLiteral("%1x%2").arg(areaWidth).arg(areaHeight), "-offset_x",
        QString::number(offsetX), "-offset_y", QString::number(offsetY), "-f", "gdigrab", "-i", "desktop" };
    if (!audioInput.isEmpty())
        args += QStringList { "-f", "dshow", "-i", audioInput, "-acodec", audioCodec };
    args += QStringList { "-pix_fmt", "yuv420p", "-vcodec", videoCodec, "-framerate", QString::number(frameRate) };
    return args + encodingOptions() + QStringList { ffmpegPath(cacheFolder + pieceName) };
}

QStringList IRecordVideo::linuxArguments(const QString& pieceName)
{
    // Capture input is "DISPLAY+x,y", for example ":0+100,50", with ":0" used when DISPLAY is
    // unset.
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral(":0");
    QStringList args { "-n", "-f", videoInput, "-framerate", QString::number(frameRate), "-video_size",
        QStringLiteral("%1x%2").arg(areaWidth).arg(areaHeight), "-i",
        QStringLiteral("%1+%2,%3").arg(display).arg(offsetX).arg(offsetY) };
    if (!audioInput.isEmpty())
        args += QStringList { "-f", "pulse", "-i", audioInput, "-acodec", audioCodec };
    args += QStringList { "-pix_fmt", "yuv420p", "-vcodec", videoCodec };
    return args + encodingOptions() + QStringList { ffmpegPath(cacheFolder + pieceName) };
}

QStringList IRecordVideo::encodingOptions()
{
    // "-f avi" sets the container regardless of the file name.
    return { "-q", "10", "-ar", "44100", "-ac", "2", "-tune", "zerolatency", "-preset", "ultrafast", "-bufsize",
        "1024M", "-f", "avi" };
}

QStringList IRecordVideo::macArguments(const QString& pieceName)
{
    // The input is "video:audio"; the area is cut from the full capture by crop=width:height:x:y.
    return { "-n", "-f", "avfoundation", "-i", QStringLiteral("%1:%2").arg(videoInput, audioInput), "-vcodec",
        "libx264", "-preset", "ultrafast", "-acodec", "libmp3lame", "-ar", "44100", "-f", "flv", "-vf",
        QStringLiteral("crop=%1:%2:%3:%4").arg(areaWidth).arg(areaHeight).arg(offsetX).arg(offsetY),
        ffmpegPath(cacheFolder + pieceName) };
}
