// A scripted stand-in for the screen recorder, launched by the recording link under test.
// STAND_IN_MODE picks the behaviour:
//   normal     token, reply 2; commands are logged; "1" writes a one-second video into <file>
//              unless it is there, replies "1;<file>" and exits
//   written    as normal, its file the bytes of STAND_IN_WRITTEN from the start
//   split      as normal, but every reply goes out one byte at a time
//   slowstop   as normal, but "1" waits STAND_IN_STOP_DELAY_MS (a second without it) before replying
//   latestop   as normal, but "1" is answered STAND_IN_STOP_DELAY_MS later by a process of its own,
//              which outlives the stand-in's end and writes "<file>.late" once it has tried
//   slowfinish as normal, its file the first two thirds of STAND_IN_WRITTEN (a picture in them);
//              "1" has it write the rest
//              over STAND_IN_STOP_DELAY_MS, saying "5" (still finishing) meanwhile, then reply
//   replies    token, then the payloads of STAND_IN_REPLIES ('|' between them), then waits
//   wrongtoken a wrong token, then waits
//   tokenexit  the token, then exits
//   late       the token only after two seconds
//   silent     never connects
//   exit       exits at once
//   hang       token, reply 2, then ignores commands and SIGTERM
//   held       token, reply 2 only once "<file>.go" exists, then as normal
//   stopped    token, makes the file as the recorder reserves it (the first free name), then stops
//              itself (SIGSTOP)
//   stophang   as normal, its file the bytes of STAND_IN_WRITTEN as far as it got; "1" stops it
//              (SIGSTOP) before it names the file. STAND_IN_WRITTEN "unreadable" makes the file one
//              whose reading fails (EIO), "fifo" one whose reader waits until someone writes to it
// The arguments and the link's environment are written to "<file>.args" as lines, the commands to
// "<file>.log", the moments that come with them to "<file>.moments".
#include "capture/FreeFileName.h"
#include "capture/LinkFrameParser.h"

#include <QCoreApplication>
#include <QFile>

#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeLines(const QString& path, const QStringList& lines, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (file.open(mode | QIODevice::Text))
        file.write((lines.join('\n') + '\n').toUtf8());
}

// A short video with a picture in every frame, as a recorder names it; a copy of one made at build
// time, so that the reply is as quick as the mode says.
void writeVideo(const QString& path)
{
    if (!QFile::exists(path))
        QFile::copy(QStringLiteral(STAND_IN_VIDEO), path);
}

// Replies `frame` on the socket `fd` after `delayMs` from a process of its own, which the end of this
// one leaves running, and notes in `notePath` whether the link took it. Only calls a forked child
// of a threaded process may make.
void replyLateFromAnotherProcess(int fd, const QByteArray& frame, int delayMs, const QByteArray& notePath)
{
    if (::fork() != 0)
        return;
    timespec delay { delayMs / 1000, long(delayMs % 1000) * 1000000 };
    while (::nanosleep(&delay, &delay) != 0) { }
    const bool taken = ::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) == frame.size();
    const int note = ::open(notePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* text = taken ? "sent\n" : "refused\n";
    [[maybe_unused]] const ssize_t written = ::write(note, text, ::strlen(text));
    ::close(note);
    ::_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QByteArray mode = qgetenv("STAND_IN_MODE");
    const QString file = arguments.value(0);
    QStringList record = arguments;
    record << "port=" + qEnvironmentVariable("LUMIDRA_RECORDER_PORT")
           << "token=" + qEnvironmentVariable("LUMIDRA_RECORDER_TOKEN");
    writeLines(file + ".args", record, QIODevice::WriteOnly);
    if (mode == "exit")
        return 3;
    if (mode == "silent") {
        QThread::sleep(60);
        return 0;
    }
    if (mode == "hang")
        std::signal(SIGTERM, SIG_IGN);

    QTcpSocket socket;
    LinkFrameParser frames;
    auto send = [&](const QByteArray& payload) {
        const QByteArray frame = LinkFrameParser::pack(payload);
        if (mode == "split") {
            // Each byte in a segment of its own.
            socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            for (char byte : frame) {
                socket.write(&byte, 1);
                socket.flush();
                QThread::msleep(1);
            }
        } else {
            socket.write(frame);
        }
        socket.waitForBytesWritten(1000);
    };
    socket.connectToHost(QHostAddress::LocalHost, quint16(qEnvironmentVariableIntValue("LUMIDRA_RECORDER_PORT")));
    if (!socket.waitForConnected(5000))
        return 4;
    const QByteArray token = qgetenv("LUMIDRA_RECORDER_TOKEN");
    if (mode == "late")
        QThread::sleep(2);
    send(mode == "wrongtoken" ? QByteArray("0;0123456789abcdef0123456789abcdef") : "0;" + token);
    if (mode == "tokenexit")
        return 0;
    if (mode == "stopped") {
        // As the recorder reserves it: a recording of the same second may have the name.
        QFile reserved(freefilename::firstFree(file));
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return 5;
        reserved.close();
        std::raise(SIGSTOP);
    }
    if (mode == "written") {
        QFile written(qEnvironmentVariable("STAND_IN_WRITTEN"));
        QFile out(file);
        if (!written.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return 5;
        out.write(written.readAll());
    }
    if (mode == "stophang") {
        const QByteArray kind = qgetenv("STAND_IN_WRITTEN");
        const QByteArray path = QFile::encodeName(file);
        if (kind == "unreadable") {
            // Memory at address 0 is never mapped: whoever reads the file gets an I/O error.
            if (::symlink("/proc/self/mem", path.constData()) != 0)
                return 5;
        } else if (kind == "fifo") {
            if (::mkfifo(path.constData(), 0600) != 0)
                return 5;
        } else {
            QFile written(qEnvironmentVariable("STAND_IN_WRITTEN"));
            QFile out(file);
            if (!written.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return 5;
            out.write(written.readAll());
        }
    }
    // Written whole by the end of the stop, two thirds at the start.
    QByteArray finishing;
    if (mode == "slowfinish") {
        QFile written(qEnvironmentVariable("STAND_IN_WRITTEN"));
        QFile out(file);
        if (!written.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return 5;
        finishing = written.readAll();
        out.write(finishing.left(finishing.size() * 2 / 3));
        finishing = finishing.mid(finishing.size() * 2 / 3);
    }
    if (mode == "replies") {
        for (const QByteArray& reply : qgetenv("STAND_IN_REPLIES").split('|'))
            send(reply);
    } else if (mode == "held") {
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (!QFile::exists(file + ".go"))
                return;
            poll->stop();
            send("2");
        });
        poll->start(20);
    } else if (mode != "wrongtoken") {
        send("2");
    }
    const int stopDelayMs = qEnvironmentVariableIsSet("STAND_IN_STOP_DELAY_MS")
        ? qEnvironmentVariableIntValue("STAND_IN_STOP_DELAY_MS")
        : 1000;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        for (const QByteArray& command : frames.feed(socket.readAll())) {
            if (command.startsWith("sent;"))
                continue;
            if (command.startsWith("at;")) {
                writeLines(file + ".moments", { QString::fromUtf8(command.mid(3)) }, QIODevice::Append);
                continue;
            }
            writeLines(file + ".log", { QString::fromUtf8(command) }, QIODevice::Append);
            if (command != "1" || mode == "hang")
                continue;
            if (mode == "stophang")
                std::raise(SIGSTOP);
            if (mode == "latestop") {
                replyLateFromAnotherProcess(int(socket.socketDescriptor()), LinkFrameParser::pack("1;" + file.toUtf8()),
                    stopDelayMs, QFile::encodeName(file + ".late"));
                continue;
            }
            if (mode == "slowfinish") {
                // A part of the rest and a word every 200 ms, as a recorder writes out its last pictures.
                const int steps = std::max(1, stopDelayMs / 200);
                auto* step = new QTimer(&app);
                QObject::connect(step, &QTimer::timeout, [&, step, steps, done = 0]() mutable {
                    ++done;
                    QFile out(file);
                    if (out.open(QIODevice::Append)) {
                        const int from = int(qint64(finishing.size()) * (done - 1) / steps);
                        const int to = int(qint64(finishing.size()) * done / steps);
                        out.write(finishing.mid(from, to - from));
                    }
                    send("5");
                    if (done < steps)
                        return;
                    step->stop();
                    send("1;" + file.toUtf8());
                    socket.disconnectFromHost();
                    app.quit();
                });
                step->start(200);
                continue;
            }
            writeVideo(file);
            if (mode == "slowstop")
                QThread::msleep(stopDelayMs);
            send("1;" + file.toUtf8());
            socket.disconnectFromHost();
            app.quit();
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
    return app.exec();
}
