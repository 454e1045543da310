#pragma once

#include <QApplication>

class QLocalServer;

// A QApplication that knows whether another process with the same id runs, and passes text
// messages to it. The first process holds an flock on a file in the user's runtime folder
// (the kernel drops it when that process dies, however it dies) and listens on a local socket
// beside it, reachable by the same user only.
class ISingleApplication : public QApplication
{
    Q_OBJECT
public:
    ISingleApplication(const QString& appId, int& argc, char** argv);
    ~ISingleApplication() override;

    bool isRunning() const;
    // Sends `message` to the running instance; true when it confirmed receipt within `timeout` ms.
    bool sendMessage(const QString& message, int timeout = 5000);
    QString id() const;
    // Gives up the guard (lock and socket) so that a new instance can start while this one ends.
    void releaseGuard();

    // Longest message accepted, in bytes of UTF-8.
    static constexpr int maxMessageSize = 4096;

public Q_SLOTS:
    // Raises the activation window; none is registered, so it has no visible effect.
    void activateWindow();

Q_SIGNALS:
    void messageReceived(const QString& message);

private:
    void listen();
    void receiveConnection();

    QString m_id;
    QString m_lockPath;
    QString m_serverPath;
    int m_lockFd;
    bool m_running;
    QLocalServer* m_server;
};
