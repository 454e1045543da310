#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class QTcpSocket;
class QTimer;

// TCP client of the wireless camera's command port. The link thread owns the socket: it
// connects, writes queued packets every 50 ms and hands every read to sgReceivePacket. Packets
// are opaque here; the camera thread gives them meaning.
class ITcpSocket : public QThread
{
    Q_OBJECT
public:
    ITcpSocket(const QString& host, const int& port);
    ~ITcpSocket() override;

    // Largest picture the camera may announce; a larger size is refused and the link dropped.
    static constexpr int maxPictureBytes = 32 * 1024 * 1024;

    void run() override;
    // Queues a packet for the next flush; any thread. Returns its place among the packets queued on
    // this link, the opening counted: written() tells whether it went out.
    virtual quint64 send(const QByteArray& packet);
    // How many packets, in the order queued, were handed whole to the connection before any write
    // failed; any thread. A packet past it never reached the camera: it was still queued (behind a
    // picture read, say) when the link ended, or its write failed.
    virtual quint64 written();
    // Link thread only: whether the connection is still up and the link not being ended, so that
    // a request sent now can still be answered on it.
    virtual bool connectionUp();
    // Link thread only, from a receiver of sgReceivePacket: reads a JPEG of `size` bytes, `head`
    // being those of its bytes that came with the announcing packet. Null unless every byte
    // arrived and the JPEG decodes whole. A size of 0 or above the cap is refused and the
    // connection aborted, and so is a picture still not whole after the read limit or whose bytes
    // stop for the read wait: what would come of it later would be taken for replies. The read is
    // logged once, with how long it took and how many bytes came.
    virtual QImage readImage(const qint64& size, const QByteArray& head = QByteArray());
    // Link thread only, from a receiver of sgReceivePacket: `held` bytes of a reply of `whole` have
    // come and the rest is awaited; 0 when none is. If no byte comes for the read wait, the
    // connection is aborted, logged once: what came after could not be told from the replies.
    virtual void awaitRest(int held, int whole);

    // The picture in `bytes` when they are all the `size` bytes announced and hold a JPEG that
    // decodes to its end; null otherwise.
    static QImage pictureOf(const qint64& size, const QByteArray& bytes);

    // Silence after which readImage gives up; tests shorten it.
    void setReadWait(int msecs);
    // Longest a whole picture read may take however its bytes come (60 s); tests shorten it.
    void setReadLimit(int msecs);
    // This link retries one whose connection failed for `reason`: the same failure again is not
    // logged, nor is the address; a new one is.
    void setPreviousFailure(const QString& reason);

signals:
    void sgError(QString errorText);
    void sgDisconnect();
    void sgReceivePacket(QByteArray packet);
    // The connection is up and the opening message queued: the camera's answer is awaited.
    void sgConnected();
    // The connection was never made; the thread has ended. Not emitted when deleted meanwhile.
    void sgConnectFailed(QString reason);

private slots:
    void slReadMessageSlot();
    void slDisconnectedSlot();
    void slSendMessageToServerSlot();
    void slErrorSlot();
    void restMissing();

private:
    bool waitForConnection();
    // Counts what the last flushes handed whole to the connection; link thread, under sendMutex.
    void countWritten();

    QTcpSocket* socket = nullptr;
    QTimer* sendTimer = nullptr;
    // Link thread: the wait for the rest of a reply begun.
    QTimer* restTimer = nullptr;
    int restHeld = 0;
    int restWhole = 0;
    QMutex sendMutex;
    QList<QByteArray> sendQueue;
    // Under sendMutex: packets queued so far, packets taken from the queue and written, and of
    // those the ones known to have left whole; once a write fails no later one counts.
    quint64 queued = 0;
    quint64 flushed = 0;
    quint64 writtenWhole = 0;
    bool writeFailed = false;
    // Link thread: a picture is being read, during which the socket's own wait time-outs are no
    // errors.
    bool readingPicture = false;
    int port;
    QString host;
    std::atomic<int> readWait { 4000 };
    std::atomic<int> readLimit { 60000 };
    // Set before the start, read by the link thread.
    QString previousFailure;
    bool connected = false;
};
