#include "StandInRecorder.h"
#include "capture/PlayableVideo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using playablevideo::Content;

Q_DECLARE_METATYPE(playablevideo::Content)

// What a recorder cut short may leave, and whether it may be removed: only a file read to its end
// that shows no picture.
class PlayableVideoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contentIsWhatWasRead_data();
    void contentIsWhatWasRead();
};

namespace {

QByteArray soundOnly()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sound.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000", "-t", "1", "-c:a", "aac", file });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

void PlayableVideoTest::contentIsWhatWasRead_data()
{
    // The file's bytes; or "link:<target>" for a symbolic link, "folder" for a folder.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Content>("content");
    QTest::newRow("cut after two fragments") << standin::cutRecording(2) << Content::Picture;
    QTest::newRow("cut after one fragment") << standin::cutRecording(1) << Content::Picture;
    QTest::newRow("cut before its first picture") << standin::cutRecording(0) << Content::NoPicture;
    QTest::newRow("empty") << QByteArray("") << Content::NoPicture;
    QTest::newRow("not a video") << QByteArray("recording\n").repeated(100) << Content::NoPicture;
    QTest::newRow("sound only") << soundOnly() << Content::NoPicture;
    // Memory at address 0 is never mapped: reading fails with an I/O error.
    QTest::newRow("reading fails") << QByteArray("link:/proc/self/mem") << Content::Unknown;
    QTest::newRow("a folder") << QByteArray("folder") << Content::Unknown;
}

void PlayableVideoTest::contentIsWhatWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Content, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recording.mp4"));
    if (bytes.startsWith("link:")) {
        QVERIFY(QFile::link(QString::fromUtf8(bytes.mid(5)), path));
    } else if (bytes == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        QVERIFY2(!bytes.isEmpty() || QTest::currentDataTag() == QByteArray("empty"), "fixture not made");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    QCOMPARE(playablevideo::content(path), content);
}

QTEST_GUILESS_MAIN(PlayableVideoTest)
#include "tst_playablevideo.moc"
