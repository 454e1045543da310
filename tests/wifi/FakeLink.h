#pragma once

#include "wifi/ITcpSocket.h"

#include <QMutex>
#include <QMutexLocker>

// A command link without a socket: it records what is sent and hands out a prepared picture,
// so replies can be parsed in the test's own thread without blocking reads.
class FakeLink : public ITcpSocket
{
public:
    FakeLink()
        : ITcpSocket(QStringLiteral("127.0.0.1"), 0)
    {
    }

    void run() override { }
    quint64 send(const QByteArray& packet) override
    {
        QMutexLocker locker(&mutex);
        sent << packet;
        return quint64(sent.size());
    }
    // Everything sent left, unless the test says how much did.
    quint64 written() override
    {
        QMutexLocker locker(&mutex);
        return writtenCount >= 0 ? quint64(writtenCount) : quint64(sent.size());
    }
    // Up until a read refused its picture's size, which aborts the connection.
    bool connectionUp() override
    {
        QMutexLocker locker(&mutex);
        return up;
    }
    QImage readImage(const qint64& size, const QByteArray& head) override
    {
        QMutexLocker locker(&mutex);
        readSizes << size;
        readHeads << head;
        if (size <= 0 || size > maxPictureBytes) {
            up = false;
            return QImage();
        }
        return picture;
    }
    void awaitRest(int held, int whole) override
    {
        QMutexLocker locker(&mutex);
        restAwaited = held > 0 ? QStringLiteral("%1 of %2").arg(held).arg(whole) : QString();
    }

    QList<QByteArray> sentPackets()
    {
        QMutexLocker locker(&mutex);
        return sent;
    }

    QMutex mutex;
    QList<QByteArray> sent;
    QList<qint64> readSizes;
    QList<QByteArray> readHeads;
    QImage picture;
    qint64 writtenCount = -1;
    bool up = true;
    // The reply begun whose rest the parser waits for, as "held of whole"; empty when none.
    QString restAwaited;
};
