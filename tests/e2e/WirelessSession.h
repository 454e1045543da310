#pragma once

// The shipped program on the simulated wireless camera, all of it on 127.0.0.1, with its settings
// and files in a folder of its own: the start-up the end-to-end tests share.
#include "ClockedWait.h"
#include "X11Tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace e2e {

// Ends a program the test started when the test ends early.
struct ProcessGuard
{
    QProcess& process;
    ~ProcessGuard()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }
};

class WirelessSession
{
public:
    // The folder the program keeps its data in (XDG_DATA_HOME).
    QString data() const { return folder.filePath(QStringLiteral("data")); }
    QString settingsPath() const { return data() + QStringLiteral("/lumidra/ini/application.ini"); }
    QString photoFolder() const { return data() + QStringLiteral("/lumidra/photo"); }
    QString videoFolder() const { return data() + QStringLiteral("/lumidra/video"); }
    QString scratch() const { return folder.path(); }
    QProcess& program() { return lumidra; }

    // Ends the camera, once the program is done with it.
    void stopCamera()
    {
        simulated.terminate();
        QVERIFY(simulated.waitForFinished(x11::waitMs));
    }

    // Starts the simulated camera on ports it picks, with `cameraArguments` added, points the
    // program's settings at it, starts the program and waits for its main window to show
    // maximised on the 1920 x 1080 screen. Fails the test on the way; callers check
    // QTest::currentTestFailed().
    void start(const QStringList& cameraArguments = QStringList())
    {
        launch(cameraArguments);
        if (!QTest::currentTestFailed())
            waitForMainWindow();
    }

    // Opens the command port of a camera started with "--refuse-for".
    void openCommandPort()
    {
        simulated.write("open\n");
        QString output;
        const auto opened = [&]() {
            output += QString::fromLatin1(simulated.readAllStandardOutput());
            return output.contains(QStringLiteral("command port open\n"));
        };
        WAIT_VERIFY(opened(), x11::waitMs);
    }

    // What the simulated camera has printed since it named its ports.
    QString cameraOutput()
    {
        cameraSaid += QString::fromLatin1(simulated.readAllStandardOutput());
        return cameraSaid;
    }

    // The program's daily log so far.
    QString log() const
    {
        const QDir folder(data() + QStringLiteral("/lumidra/other"));
        QString text;
        for (const QString& name : folder.entryList({ QStringLiteral("log_*.txt") }, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

private:
    void launch(const QStringList& cameraArguments)
    {
        QVERIFY(folder.isValid());
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(data() + QStringLiteral("/lumidra/ini")));
        QVERIFY(QDir().mkpath(runtime));
        QFile(runtime).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // The simulated camera picks its ports and names them.
        simulated.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulated.start(QStringLiteral(WIFI_CAMERA_PROGRAM),
            QStringList {
                QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rtsp-port"), QStringLiteral("0") }
                + cameraArguments);
        QVERIFY(simulated.waitForStarted(x11::waitMs));
        QString output;
        QRegularExpressionMatch ports;
        const auto portsNamed = [&]() {
            output += QString::fromLatin1(simulated.readAllStandardOutput());
            ports = QRegularExpression(
                QStringLiteral("listening on 127.0.0.1:(\\d+)\\nrtsp on 127.0.0.1:(\\d+)(/\\S+)\\n"))
                        .match(output);
            return ports.hasMatch();
        };
        WAIT_VERIFY(portsNamed(), x11::waitMs);
        {
            QSettings settings(settingsPath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("wifi/host"), QStringLiteral("127.0.0.1"));
            settings.setValue(QStringLiteral("wifi/port"), ports.captured(1).toInt());
            settings.setValue(QStringLiteral("wifi/rtspurl"),
                QStringLiteral("rtsp://qzfwu:qzfwu@127.0.0.1:%1%2").arg(ports.captured(2), ports.captured(3)));
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        lumidra.setProcessEnvironment(environment);
        lumidra.setProcessChannelMode(QProcess::ForwardedChannels);
        lumidra.start(QStringLiteral(LUMIDRA_PROGRAM), QStringList());
        QVERIFY(lumidra.waitForStarted(x11::waitMs));
    }

    void waitForMainWindow()
    {
        const auto windowShown = [&]() {
            const QStringList windows = x11::findWindows(
                { QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("lumidra") });
            return !windows.isEmpty() && x11::windowGeometry(windows.first()) == QRect(0, 0, 1920, 1080);
        };
        WAIT_VERIFY(windowShown(), 2 * x11::waitMs);
    }

    // Declared first: removed after the processes below have been ended.
    QTemporaryDir folder;
    QProcess simulated;
    QString cameraSaid;
    QProcess lumidra;
    ProcessGuard cameraGuard { simulated };
    ProcessGuard programGuard { lumidra };
};

} // namespace e2e
