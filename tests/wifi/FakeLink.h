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
    void send(const QByteArray& packet) override
    {
        QMutexLocker locker(&mutex);
        sent << packet;
    }
    QImage readImage(const qint64& size, const QByteArray& head) override
    {
        QMutexLocker locker(&mutex);
        readSizes << size;
        readHeads << head;
        return picture;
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
};
