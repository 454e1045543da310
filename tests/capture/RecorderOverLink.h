#pragma once

#include "capture/ITcpServer.h"
#include "capture/LinkFrameParser.h"
#include "capture/LinkMoment.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

// The recorder program driven by hand over its link, as a program would that can vanish at any
// step: it listens, launches the recorder, tells it how far commands have been sent as the program
// does (unless its window thread is hung), and drops the link when told, leaving the recorder on
// its own.
class RecorderOverLink
{
public:
    explicit RecorderOverLink(const QString& program)
        : m_program(program)
    {
        m_allSent.setInterval(20);
        QObject::connect(&m_allSent, &QTimer::timeout, [this] { send(linkmoment::sentPayload(linkmoment::now())); });
    }

    ~RecorderOverLink()
    {
        drop();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool launch(const QString& file)
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ITcpServer::portVariable, QString::number(m_server.serverPort()));
        environment.insert(ITcpServer::tokenVariable, QString::fromLatin1(m_token));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(m_program, { file, "16", "8", "320", "240", "1" });
        return m_process.waitForStarted(10000);
    }

    // Until the recorder has said something starting with `reply`; false past `ms`.
    bool waitFor(const QByteArray& reply, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (!m_socket && m_server.hasPendingConnections()) {
                m_socket = m_server.nextPendingConnection();
                if (m_saysSent)
                    m_allSent.start();
            }
            if (m_socket) {
                for (const QByteArray& payload : m_frames.feed(m_socket->readAll())) {
                    if (payload.startsWith(reply))
                        return true;
                }
            }
            QTest::qWait(5);
        }
        return false;
    }

    void send(const QByteArray& payload)
    {
        if (!m_socket)
            return;
        m_socket->write(LinkFrameParser::pack(payload));
        m_socket->flush();
    }

    // As a program whose window thread is hung from the start, its commands sent from another: it
    // never says how far it has sent. Before the launch.
    void neverSaySent() { m_saysSent = false; }

    // A command given now; its moment.
    qint64 command(const QByteArray& command)
    {
        const qint64 moment = linkmoment::now();
        send(linkmoment::payload(moment));
        send(command);
        return moment;
    }

    // The program gone: its link closed.
    void drop()
    {
        m_allSent.stop();
        if (m_socket)
            m_socket->abort();
        m_server.close();
    }

    QProcess& process() { return m_process; }

private:
    QString m_program;
    QByteArray m_token = "0123456789abcdef0123456789abcdef";
    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    LinkFrameParser m_frames;
    QProcess m_process;
    QTimer m_allSent;
    bool m_saysSent = true;
};
