// The screen-recording panel in real windows over the main window (Xvfb with a window manager and
// no compositing manager), driven by camera button 12 and recording through a scripted stand-in
// for the recorder program over the loopback link.
#include "../capture/StandInRecorder.h"
#include "ClockedWait.h"
#include "FakeCameraFacade.h"
#include "LogCapture.h"
#include "MediaProbe.h"
#include "ModalAnswers.h"
#include "MouseEvents.h"
#include "ToolButtons.h"
#include "X11Tools.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "capture/IFFmpegApi.h"
#include "capture/IVideoRecordFrame.h"
#include "capture/IVideoRecordMsgBox.h"
#include "capture/LinkMoment.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

constexpr int recordingButton = 12;
enum { QuitButton = 5, StartButton = 6, ResumeButton = 7, HaltButton = 8, StopButton = 9 };

QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QRect centred(const QSize& size)
{
    return QRect(QPoint(1920 / 2 - size.width() / 2, 1080 / 2 - size.height() / 2), size);
}

// Which of red, green and blue dominates the pixel; '-' when none does clearly.
char dominant(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 100 && r > 2 * g && r > 2 * b)
        return 'r';
    if (g > 100 && g > 2 * r && g > 2 * b)
        return 'g';
    if (b > 100 && b > 2 * r && b > 2 * g)
        return 'b';
    return '-';
}

double meanBrightness(const QImage& image, const QRect& area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top() + 5; y < area.bottom(); y += 23)
        for (int x = area.left() + 5; x < area.right(); x += 29) {
            sum += qGray(image.pixel(x, y));
            ++n;
        }
    return n ? sum / n : 0;
}

// Reads and closes every box the program shows, as the user does: the messages (marked when shown
// as markup) with the boxes' parents, and the files the recording's result box names; `all` has
// both in the order shown, the files as "file:<path>". `whileOpen` runs while each box is open.
class BoxReader
{
public:
    BoxReader()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { read(); });
        timer.start();
    }

    QStringList shown;
    QList<QWidget*> parents;
    QStringList announced;
    QStringList all;
    std::function<void()> whileOpen;

private:
    void read()
    {
        if (auto* box = qobject_cast<IMsgBox*>(QApplication::activeModalWidget())) {
            QLabel* label = box->findChild<QLabel*>();
            shown << (label->textFormat() == Qt::PlainText ? label->text()
                                                           : QStringLiteral("(markup) ") + label->text());
            all << shown.last();
            parents << box->parentWidget();
            if (whileOpen)
                whileOpen();
            box->onOK();
        } else if (auto* result = qobject_cast<IVideoRecordMsgBox*>(QApplication::activeModalWidget())) {
            announced << result->findChild<QLabel*>()->text();
            all << "file:" + announced.last();
            if (whileOpen)
                whileOpen();
            result->showFrame(false, QString());
        }
    }

    QTimer timer;
};

// The recordings a stand-in recorder was launched for in `folder`, by the arguments each wrote.
int launchedRecorders(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.args") }, QDir::Files).size();
}

// The program's notice shows `text`.
bool noticeShows(const QString& text)
{
    ITimeMsgBox* notice = ITimeMsgBox::instance();
    const QLabel* label = notice->findChild<QLabel*>();
    return notice->isVisible() && label && label->text() == text;
}

bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Writes `bytes` into the fifo `path` once a reader has opened it, as a disk that takes its time
// would hand them over, but not before the window has handled an event meanwhile (10 s at most: a
// window that waits for the reading never does).
class SlowFile
{
public:
    SlowFile(const QString& path, const QByteArray& bytes)
        : writer([this, path = QFile::encodeName(path), bytes] { write(path, bytes); })
    {
        QObject::connect(&window, &QTimer::timeout, [this] {
            if (readerIn)
                windowAnswered = true;
        });
        window.start(10);
    }
    ~SlowFile() { answeredWhileRead(); }

    // The window handled an event while the file was being read and before its bytes came; once
    // they have been written.
    bool answeredWhileRead()
    {
        if (writer.joinable())
            writer.join();
        return answered;
    }

private:
    void write(const QByteArray& path, const QByteArray& bytes)
    {
        // The fifo is made by the recorder, and read once the program checks the file.
        int fd = -1;
        const QDeadlineTimer opening(60000);
        while ((fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) < 0 && !opening.hasExpired())
            QThread::msleep(5);
        if (fd < 0)
            return;
        readerIn = true;
        const QDeadlineTimer answering(10000);
        while (!windowAnswered && !answering.hasExpired())
            QThread::msleep(5);
        answered = windowAnswered.load();
        ::fcntl(fd, F_SETFL, 0);
        for (qint64 done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
    }

    std::atomic_bool readerIn { false };
    std::atomic_bool windowAnswered { false };
    bool answered = false;
    QTimer window;
    std::thread writer;
};

} // namespace

class VideoRecordWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit VideoRecordWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void presets_data();
    void presets();
    void quitPutsBackTheDefaults();
    void adjustingHidesTheBar_data();
    void adjustingHidesTheBar();
    void barStaysInsideANarrowSelection();
    void clock_data();
    void clock();
    void statusCodes_data();
    void statusCodes();
    void recordsThroughTheRecorder();
    void failedStartIsToldOnce_data();
    void failedStartIsToldOnce();
    void stopThenStartKeepsTheNextRecording();
    void unfinishedRecordingIsToldOnce_data();
    void unfinishedRecordingIsToldOnce();
    // Last: its rows that close the program leave the panel closed for good.
    void recordingOutcomes_data();
    void recordingOutcomes();
    void cleanupTestCase();

private:
    IVideoRecordFrame* openPanel();
    bool buttonEnabled() const;
    QWidget* controlBar() const;
    QLabel* timeLabel() const;
    QString clockText() const { return timeLabel()->text(); }
    void click(QWidget* button);
    void stopNamesTheFile(const BoxReader& boxes);

    IApplication& app;
    MainFrame* frame = nullptr;
    QTemporaryDir folder;
};

void VideoRecordWindowTest::initTestCase()
{
    QVERIFY(folder.isValid());
    // Markup in a folder's name is shown as it is.
    QVERIFY(QDir().mkpath(folder.path() + "/videos <b>&amp;</b>"));
    videoPath = folder.path() + "/videos <b>&amp;</b>/";
    videoFormat = "mp4";
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    WAIT_COMPARE(x11::windowGeometry(QString::number(frame->winId())), QRect(0, 0, 1920, 1080), x11::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), QRect(0, 0, 1920, 1080), x11::waitMs);
    QVERIFY(IFFmpegApi::instance()->recorderLink());
}

void VideoRecordWindowTest::cleanup()
{
    if (IVideoRecordFrame* panel = frame->videoRecordFrame) {
        if (panel->isVisible())
            buttonWithId(controlBar(), StopButton)->click();
        panel->showFrame(false);
    }
}

IVideoRecordFrame* VideoRecordWindowTest::openPanel()
{
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, recordingButton);
    IVideoRecordFrame* panel = frame->videoRecordFrame;
    if (panel)
        (void)QTest::qWaitForWindowExposed(panel);
    return panel;
}

bool VideoRecordWindowTest::buttonEnabled() const
{
    return buttonWithId(frame->cameraToolBar, recordingButton)->isEnabled();
}

QWidget* VideoRecordWindowTest::controlBar() const
{
    return timeLabel()->parentWidget();
}

QLabel* VideoRecordWindowTest::timeLabel() const
{
    for (QLabel* label : frame->findChildren<QLabel*>()) {
        if (label->text().count(" : ") == 2)
            return label;
    }
    return nullptr;
}

// With the real pointer, so that what the X server puts on top decides who gets it.
void VideoRecordWindowTest::click(QWidget* button)
{
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), x11::waitMs);
    x11::click(button->mapToGlobal(button->rect().center()));
}

// Once the recording shows: Stop, and the result box names its file.
void VideoRecordWindowTest::stopNamesTheFile(const BoxReader& boxes)
{
    QTRY_VERIFY_WITH_TIMEOUT(frame->videoRecordFrame->isVisible() && controlBar()->isVisible(), 10000);
    QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.announced, QStringList { IFFmpegApi::instance()->recordPath() }, 10000);
}

void VideoRecordWindowTest::presets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("full screen") << 0 << 1.0 << QSize(1920, 1080);
    QTest::newRow("1024*768") << 1 << 1.0 << QSize(1024, 768);
    QTest::newRow("1080*720") << 2 << 1.0 << QSize(1080, 720);
    QTest::newRow("800*600") << 3 << 1.0 << QSize(800, 600);
    QTest::newRow("640*480") << 4 << 1.0 << QSize(640, 480);
    QTest::newRow("1024*768 at 0.75") << 1 << 0.75 << QSize(768, 576);
    QTest::newRow("640*480 at 1.5") << 4 << 1.5 << QSize(960, 720);
}

void VideoRecordWindowTest::presets()
{
    QFETCH(int, id);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    IVideoRecordFrame* panel = openPanel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QVERIFY(!buttonEnabled());
    QVERIFY(panel->isHandlesVisible());

    const double kept = uiScale;
    const auto restore = qScopeGuard([kept] { uiScale = kept; });
    uiScale = scale;
    QTest::mouseClick(buttonWithId(panel, id), Qt::LeftButton);
    uiScale = kept;

    const QRect s = panel->selectionRect();
    QCOMPARE(s, centred(size));
    for (int other = 0; other < 5; ++other)
        QCOMPARE(buttonWithId(panel, other)->isButtonChecked(), other == id);
    QWidget* bar = buttonWithId(panel, QuitButton)->parentWidget();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry().right(), s.right() - 2 - 1);
    QCOMPARE(bar->geometry().bottom(), s.bottom() - 2 - 1);
    IIToolButton* start = buttonWithId(panel, StartButton);
    QVERIFY(start->isVisible());
    QCOMPARE(start->pos(),
        QPoint((s.left() + s.right()) / 2 - start->width() / 2, (s.top() + s.bottom()) / 2 - start->height() / 2));

    click(buttonWithId(panel, QuitButton));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), x11::waitMs);
    QVERIFY(buttonEnabled());
    QVERIFY(!buttonWithId(frame->cameraToolBar, recordingButton)->isButtonChecked());
}

void VideoRecordWindowTest::quitPutsBackTheDefaults()
{
    IVideoRecordFrame* panel = openPanel();
    QTest::mouseClick(buttonWithId(panel, 2), Qt::LeftButton);
    QCOMPARE(panel->selectionRect().size(), QSize(1080, 720));
    QTest::mouseClick(buttonWithId(panel, QuitButton), Qt::LeftButton);
    QVERIFY(!panel->isVisible());

    QCOMPARE(openPanel(), panel);
    QCOMPARE(panel->selectionRect(), centred(QSize(800, 600)));
    QVERIFY(buttonWithId(panel, 3)->isButtonChecked());
    QVERIFY(!buttonWithId(panel, 2)->isButtonChecked());
}

void VideoRecordWindowTest::adjustingHidesTheBar_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<bool>("hides");
    const QRect s = centred(QSize(800, 600));
    QTest::newRow("bottom-right handle") << s.bottomRight() << QPoint(60, 40) << true;
    QTest::newRow("inside") << s.center() << QPoint(-50, 30) << true;
    QTest::newRow("outside") << QPoint(50, 50) << QPoint(60, 40) << false;
}

void VideoRecordWindowTest::adjustingHidesTheBar()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, drag);
    QFETCH(bool, hides);
    IVideoRecordFrame* panel = openPanel();
    QWidget* bar = buttonWithId(panel, QuitButton)->parentWidget();
    IIToolButton* start = buttonWithId(panel, StartButton);
    sendMouse(panel, QEvent::MouseButtonPress, press);
    sendMouse(panel, QEvent::MouseMove, press + drag);
    QCOMPARE(bar->isVisible(), !hides);
    QCOMPARE(start->isVisible(), !hides);
    sendMouse(panel, QEvent::MouseButtonRelease, press + drag);
    QVERIFY(bar->isVisible());
    QVERIFY(start->isVisible());
    const QRect s = panel->selectionRect();
    QCOMPARE(bar->geometry().bottomRight(), s.bottomRight() - QPoint(3, 3));
}

void VideoRecordWindowTest::barStaysInsideANarrowSelection()
{
    IVideoRecordFrame* panel = openPanel();
    QWidget* bar = buttonWithId(panel, QuitButton)->parentWidget();
    panel->setSelectionRect(QRect(10, 100, 300, 300));
    QVERIFY(bar->width() > 300);
    clickAt(panel, QPoint(100, 200), QPoint(100, 200));
    QCOMPARE(bar->x(), 12);
    QCOMPARE(bar->geometry().bottom(), 100 + 300 - 1 - 2 - 1);
}

void VideoRecordWindowTest::clock_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one") << 1 << "00 : 00 : 01";
    QTest::newRow("65") << 65 << "00 : 01 : 05";
    QTest::newRow("3661") << 3661 << "01 : 01 : 01";
    QTest::newRow("a day less one") << 86399 << "23 : 59 : 59";
    QTest::newRow("a day and one") << 86401 << "00 : 00 : 01";
}

void VideoRecordWindowTest::clock()
{
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    IVideoRecordFrame* panel = openPanel();
    Q_EMIT IFFmpegApi::instance()->recordMessage(2);
    QVERIFY(panel->isVisible());
    QCOMPARE(clockText(), QString("00 : 00 : 00"));
    // Halted, the clock moves only by the ticks given here.
    QTest::mouseClick(buttonWithId(controlBar(), HaltButton), Qt::LeftButton);
    auto* timer = panel->findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    for (int i = 0; i < seconds; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
    QCOMPARE(clockText(), shown);
    QTest::mouseClick(buttonWithId(controlBar(), ResumeButton), Qt::LeftButton);
    QVERIFY(timer->isActive());
    QCOMPARE(clockText(), shown);
    Q_EMIT IFFmpegApi::instance()->recordMessage(4);
    QVERIFY(!panel->isVisible());
    QCOMPARE(clockText(), QString("00 : 00 : 00"));
}

void VideoRecordWindowTest::statusCodes_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("recording, dropped") << "recording" << 4 << false << true;
    QTest::newRow("paused, dropped") << "paused" << 4 << false << true;
    QTest::newRow("recording, unknown code") << "recording" << 7 << true << false;
    QTest::newRow("selecting, failed start") << "selecting" << 3 << false << true;
    QTest::newRow("stopped, dropped") << "stopped" << 4 << false << true;
}

void VideoRecordWindowTest::statusCodes()
{
    QFETCH(QString, before);
    QFETCH(int, code);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    IFFmpegApi* facade = IFFmpegApi::instance();
    IVideoRecordFrame* panel = openPanel();
    if (before != "selecting")
        Q_EMIT facade->recordMessage(2);
    if (before == "paused")
        QTest::mouseClick(buttonWithId(controlBar(), HaltButton), Qt::LeftButton);
    if (before == "stopped")
        QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
    Q_EMIT facade->recordMessage(code);
    QCOMPARE(panel->isVisible(), visible);
    QCOMPARE(buttonEnabled(), enabled);
    QCOMPARE(controlBar()->isVisible(), visible);
    // Whatever ended the pause, the next recording starts with halt, not resume.
    QCOMPARE(buttonWithId(controlBar(), HaltButton)->isVisibleTo(controlBar()), true);
    QCOMPARE(buttonWithId(controlBar(), ResumeButton)->isVisibleTo(controlBar()), before == "paused" && visible);
}

void VideoRecordWindowTest::recordsThroughTheRecorder()
{
    IFFmpegApi* facade = IFFmpegApi::instance();
    standin::useStandIn(facade->recorderLink(), "normal");
    const QImage window = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    IVideoRecordFrame* panel = openPanel();
    QTest::mouseClick(buttonWithId(panel, 3), Qt::LeftButton);
    const QRect s = panel->selectionRect();

    // Start through the widget: a loaded window manager may not have placed the overlay where Qt
    // thinks it is yet. The clicks that must pass the overlay's cut use the real pointer below.
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(!buttonEnabled());
    // The recorder's status 2 brings the panel back in its recording state.
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    QVERIFY(!panel->isHandlesVisible());
    QVERIFY(!buttonWithId(panel, StartButton)->isVisible());
    QVERIFY(!buttonWithId(panel, QuitButton)->parentWidget()->isVisible());
    QWidget* bar = controlBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->pos(), QPoint((1920 - bar->width()) / 2, static_cast<int>(1080 - bar->height() - 120 * uiScale)));
    QVERIFY(!buttonEnabled());
    const QString file = facade->recordPath();
    QVERIFY(file.startsWith(videoPath));
    QCOMPARE(standin::lines(file, "args").value(0), file);

    // Cut to its corner marks: the selection shows the main window, not a black overlay.
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    const QRect inside = s.adjusted(40, 40, -40, -40);
    const double expected = meanBrightness(window, inside);
    WAIT_VERIFY(qAbs(meanBrightness(screenshot(), inside) - expected) < 6, x11::waitMs);
    // The marks step through red, blue and green, once a second.
    const int d = static_cast<int>(12 * uiScale);
    const QPoint mark = panel->mapToGlobal(QPoint(s.left() - d + static_cast<int>(200 * uiScale) / 4, s.top() - d));
    const auto markIs = [&](char colour) { return dominant(screenshot().pixel(mark)) == colour; };
    WAIT_VERIFY(markIs('r'), x11::waitMs);
    WAIT_VERIFY(markIs('b'), x11::waitMs);
    WAIT_VERIFY(markIs('g'), x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(clockText() != "00 : 00 : 00", x11::waitMs);

    // The control bar lies under the overlay's window: clicks reach it only through the cut.
    click(buttonWithId(bar, HaltButton));
    QTRY_VERIFY_WITH_TIMEOUT(buttonWithId(bar, ResumeButton)->isVisible(), x11::waitMs);
    QVERIFY(!buttonWithId(bar, HaltButton)->isVisible());
    const QString halted = clockText();
    WAIT_COMPARE(standin::lines(file, "log"), QStringList { "2" }, x11::waitMs);
    QCOMPARE(clockText(), halted);
    click(buttonWithId(bar, ResumeButton));
    QTRY_VERIFY_WITH_TIMEOUT(buttonWithId(bar, HaltButton)->isVisible(), x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(clockText() > halted, x11::waitMs);

    QString announced;
    bool answered = false;
    answerNextModal<IVideoRecordMsgBox>(
        [&](IVideoRecordMsgBox* box) {
            announced = box->findChild<QLabel*>()->text();
            // A user reads the box for a while: the recorder exits and its link drops meanwhile.
            const bool dropped = QTest::qWaitFor(
                [&] { return !facade->recorderLink()->isRecorderRunning() && !facade->recorderLink()->isConnected(); },
                10000);
            box->showFrame(false, QString());
            QVERIFY(dropped);
        },
        &answered);
    click(buttonWithId(bar, StopButton));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), x11::waitMs);
    QVERIFY(!bar->isVisible());
    QVERIFY(buttonEnabled());
    QCOMPARE(clockText(), QString("00 : 00 : 00"));
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    QCOMPARE(announced, file);
    QCOMPARE(standin::lines(file, "log"), (QStringList { "2", "3", "1" }));
    // The recorder's exit after its file reply leaves the hidden panel as it is.
    QTRY_VERIFY_WITH_TIMEOUT(!facade->recorderLink()->isRecorderRunning(), 10000);
    QVERIFY(!panel->isVisible());
    QVERIFY(buttonEnabled());
}

void VideoRecordWindowTest::failedStartIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<QString>("message");
    QTest::newRow("recorder never connects")
        << QByteArray("silent") << QByteArray() << QStringLiteral("The screen recorder did not start.");
    // The recorder has no window of its own to say it in.
    QTest::newRow("video folder cannot be written")
        << QByteArray("replies") << QByteArray("3;folder;Read-only file system")
        << QStringLiteral("The recording could not start: the video folder \"%1\" cannot be written (Read-only "
                          "file system).")
               .arg(QDir::toNativeSeparators(QDir::cleanPath(videoPath)));
    QTest::newRow("recorder links, makes its file and hangs")
        << QByteArray("stopped") << QByteArray() << QStringLiteral("The screen recorder did not answer.");
}

void VideoRecordWindowTest::failedStartIsToldOnce()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, replies);
    QFETCH(QString, message);
    IFFmpegApi* facade = IFFmpegApi::instance();
    // A recorder that answers is never cut short, however busy the machine.
    standin::useStandIn(facade->recorderLink(), mode, 1000, mode == "stopped" ? 1000 : 30000);
    qputenv("STAND_IN_REPLIES", replies);
    // A stand-in left running would take the next test's stop command.
    const auto endRecorder = qScopeGuard([facade] { facade->recorderLink()->closeRecorder(); });
    // Every box shown, as the user reads and closes it.
    BoxReader boxes;
    const QStringList& shown = boxes.shown;
    // The recordings of the tests before stay.
    const auto recordings
        = [] { return QDir(videoPath).entryList(QStringList { QStringLiteral("*.mp4") }, QDir::Files); };
    const QStringList before = recordings();
    IVideoRecordFrame* panel = openPanel();
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(!buttonEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    // Nothing more is said, also once the recorder has gone: a recorder that said why leaves by
    // itself (the stand-in is ended here), one that did not start was ended before the user was told.
    const qint64 pid = facade->recorderLink()->recorderProcessId();
    if (pid > 0)
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        !facade->recorderLink()->isRecorderRunning() && !facade->recorderLink()->isConnected(), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(shown, QStringList { message });
    // The program's own box, on its main window: its style sheet and scale.
    QCOMPARE(boxes.parents, QList<QWidget*> { frame });
    QVERIFY(!panel->isVisible());
    QVERIFY(buttonEnabled());
    QCOMPARE(recordings(), before);

    // The next recording works.
    standin::useStandIn(facade->recorderLink(), "normal");
    openPanel();
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    stopNamesTheFile(boxes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shown.size(), 1);
    QVERIFY(buttonEnabled());
}

// The user stops a recording and starts the next one while the first recorder is still writing
// its file, longer than a start used to wait for it: the first file is named before the next
// recording starts, and that recorder's link ending leaves the new panel alone.
void VideoRecordWindowTest::stopThenStartKeepsTheNextRecording()
{
    IFFmpegApi* facade = IFFmpegApi::instance();
    standin::useStandIn(facade->recorderLink(), "slowstop");
    qputenv("STAND_IN_STOP_DELAY_MS", "5000");
    // The facade's word as it comes: files named, recordings started.
    QStringList events;
    const QMetaObject::Connection named = connect(
        facade, &IFFmpegApi::sgRecordVideo, this, [&events](const QString& path) { events << "named " + path; },
        Qt::DirectConnection);
    const QMetaObject::Connection started = connect(
        facade, &IFFmpegApi::recordMessage, this,
        [&events](int code) {
            if (code == 2)
                events << QStringLiteral("started");
        },
        Qt::DirectConnection);
    const auto disconnectAll = qScopeGuard([named, started] {
        disconnect(named);
        disconnect(started);
    });
    // Each finished file is announced in a box; the user closes each one.
    BoxReader boxes;
    const QStringList& announced = boxes.announced;

    IVideoRecordFrame* panel = openPanel();
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    const QString first = facade->recordPath();

    // Stop, a new area and Start at once.
    QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, recordingButton);
    QVERIFY(panel->isVisible());
    QTest::mouseClick(buttonWithId(panel, 1), Qt::LeftButton);
    const QRect chosen = panel->selectionRect();
    QCOMPARE(chosen, centred(QSize(1024, 768)));
    QVERIFY(facade->recorderLink()->isRecorderRunning());
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(!buttonEnabled());
    // The first recording is heard out, its file named, and only then does the next one start.
    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList { "started", "named " + first, "started" }), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(announced, QStringList { first }, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);

    // The second recording: the area chosen for it, recorded and shown, the button still off.
    QCOMPARE(panel->selectionRect(), chosen);
    QVERIFY(!panel->isHandlesVisible());
    QVERIFY(controlBar()->isVisible());
    QVERIFY(!buttonEnabled());
    const QRect area(panel->mapToGlobal(chosen.topLeft()), chosen.size());
    QCOMPARE(standin::lines(facade->recordPath(), "args").mid(1, 4),
        (QStringList { QString::number(area.x()), QString::number(area.y()), QString::number(area.width()),
            QString::number(area.height()) }));

    qputenv("STAND_IN_STOP_DELAY_MS", "0");
    QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 2, 10000);
    QCOMPARE(announced.at(1), facade->recordPath());
    QTRY_VERIFY_WITH_TIMEOUT(!facade->recorderLink()->isRecorderRunning(), 10000);
    QVERIFY(!panel->isVisible());
    QVERIFY(buttonEnabled());
}

void VideoRecordWindowTest::unfinishedRecordingIsToldOnce_data()
{
    QTest::addColumn<int>("wholeFragments");
    QTest::addColumn<bool>("startAgainAtOnce");
    // %1: the recording's file.
    QTest::addColumn<QString>("message");
    const QString kept
        = QStringLiteral("The screen recorder did not finish the recording. What it recorded is kept in \"%1\".");
    QTest::newRow("pictures written") << 2 << false << kept;
    QTest::newRow("no picture written") << 0 << false
                                        << QStringLiteral("The screen recorder did not finish the recording.");
    QTest::newRow("pictures written, the next started at once") << 2 << true << kept;
}

// The recorder stops answering while it records; the user presses Stop (and, in a row, starts the
// next recording at once).
void VideoRecordWindowTest::unfinishedRecordingIsToldOnce()
{
    QFETCH(int, wholeFragments);
    QFETCH(bool, startAgainAtOnce);
    QFETCH(QString, message);
    QTemporaryDir scratch;
    QVERIFY(standin::writeCutRecording(scratch, wholeFragments));
    IFFmpegApi* facade = IFFmpegApi::instance();
    // It never answers the stop: nothing to wait for past the deadline, however short.
    standin::useStandIn(facade->recorderLink(), "stophang", 10000, 30000, 1000);
    const auto endRecorder = qScopeGuard([facade] { facade->recorderLink()->closeRecorder(); });
    BoxReader boxes;
    const QStringList& shown = boxes.shown;

    IVideoRecordFrame* panel = openPanel();
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && controlBar()->isVisible(), 10000);
    const QString file = facade->recordPath();
    const qint64 pid = facade->recorderLink()->recorderProcessId();
    QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(buttonEnabled());
    if (startAgainAtOnce) {
        standin::useStandIn(facade->recorderLink(), "normal");
        openPanel();
        QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QCOMPARE(shown, QStringList { QString(message).arg(file) });
    QCOMPARE(boxes.parents, QList<QWidget*> { frame });
    QVERIFY(::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
    QCOMPARE(QFile::exists(file), wholeFragments > 0);

    if (!startAgainAtOnce) {
        QVERIFY(buttonEnabled());
        standin::useStandIn(facade->recorderLink(), "normal");
        openPanel();
        QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    }
    // The next recording starts as soon as the last one was told, and works.
    stopNamesTheFile(boxes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shown.size(), 1);
    QVERIFY(buttonEnabled());
    QFile::remove(file);
}

void VideoRecordWindowTest::recordingOutcomes_data()
{
    // The stand-in recorder, and what it has written of its file: "pictures", "no picture", an
    // "unreadable" file, a "fifo" that is read slowly, or nothing.
    QTest::addColumn<QByteArray>("recorder");
    QTest::addColumn<QString>("written");
    // How long the recorder's answer to Stop takes (slowstop, latestop, slowfinish), and the
    // program's wait for it.
    QTest::addColumn<int>("stopDelayMs");
    QTest::addColumn<int>("fileWaitMs");
    // Where the event finds the recording: "selecting" (the panel open, nothing started),
    // "starting" (the recorder linked, its start reply not sent), "recording", "paused",
    // "finishing" (Stop pressed, its file not named), "finishing past the close's wait" (as long
    // after Stop as the program's close gives a recorder).
    QTest::addColumn<QString>("state");
    // "crash" (the recorder killed), "silence" (it does not answer), "late reply" (its file named
    // after the wait), "start" (the next recording started at once), "close" (the program's),
    // "Escape" and "window manager's close" (on the panel's window, through the X server), "double
    // click on Stop" (80 ms apart), "Stop" (at once), "Stop read late" (the recorder held 1.5 s
    // before it reads it), "main window's close as its file is named" (the outcome already queued
    // as the close begins).
    QTest::addColumn<QString>("event");
    // The boxes the user reads, in order: messages, and "file:" the result box; %1 the recording.
    // An event that leaves the recording going, or the area choice cancelled, is followed by a
    // recording stopped with Stop.
    QTest::addColumn<QStringList>("told");
    // What becomes of the recording's file: "kept", "removed", "named" by the recorder, or "none".
    QTest::addColumn<QString>("file");

    const QString lost = QStringLiteral("The recording could not be written completely.");
    const QString silent = QStringLiteral("The screen recorder did not finish the recording.");
    const QString keptIn = QStringLiteral(" What it recorded is kept in \"%1\".");
    const QString empty = QStringLiteral("Nothing was recorded: the recording was stopped before its first picture.");
    const QByteArray hangs("stophang");
    const QByteArray normal("normal");
    const QStringList named { "file:%1" };
    QTest::newRow("selecting x Escape") << normal << "" << 0 << 30000 << "selecting"
                                        << "Escape" << named << "named";
    QTest::newRow("selecting x window manager's close") << normal << "" << 0 << 30000 << "selecting"
                                                        << "window manager's close" << named << "named";
    QTest::newRow("recording x Escape") << normal << "" << 0 << 30000 << "recording"
                                        << "Escape" << named << "named";
    QTest::newRow("paused x Escape") << normal << "" << 0 << 30000 << "paused"
                                     << "Escape" << named << "named";
    QTest::newRow("recording x window manager's close") << normal << "" << 0 << 30000 << "recording"
                                                        << "window manager's close" << named << "named";
    QTest::newRow("paused x window manager's close") << normal << "" << 0 << 30000 << "paused"
                                                     << "window manager's close" << named << "named";
    QTest::newRow("recording x double click on Stop") << normal << "" << 0 << 30000 << "recording"
                                                      << "double click on Stop" << named << "named";
    QTest::newRow("recording x Stop read late") << normal << "" << 0 << 30000 << "recording"
                                                << "Stop read late" << named << "named";
    // Stopped as it started: the recorder names a file that shows no picture.
    QTest::newRow("recording x Stop, the file without a picture")
        << QByteArray("written") << "no picture" << 0 << 30000 << "recording"
        << "Stop" << QStringList { empty } << "removed";
    QTest::newRow("recording x crash, pictures written") << hangs << "pictures" << 0 << 30000 << "recording"
                                                         << "crash" << QStringList { lost + keptIn } << "kept";
    QTest::newRow("recording x crash, no picture written") << hangs << "no picture" << 0 << 30000 << "recording"
                                                           << "crash" << QStringList { lost } << "removed";
    QTest::newRow("paused x crash, pictures written") << hangs << "pictures" << 0 << 30000 << "paused"
                                                      << "crash" << QStringList { lost + keptIn } << "kept";
    QTest::newRow("finishing x crash, pictures written") << hangs << "pictures" << 0 << 30000 << "finishing"
                                                         << "crash" << QStringList { lost + keptIn } << "kept";
    QTest::newRow("finishing x silence, the file unreadable") << hangs << "unreadable" << 0 << 1000 << "finishing"
                                                              << "silence" << QStringList { silent + keptIn } << "kept";
    QTest::newRow("finishing x silence, the file slow to read")
        << hangs << "fifo" << 0 << 1000 << "finishing"
        << "silence" << QStringList { silent + keptIn } << "kept";
    // Its reply comes 2 s after the program stopped waiting for it.
    QTest::newRow("finishing x late reply, the file named after the wait")
        << QByteArray("latestop") << "" << 3000 << 1000 << "finishing"
        << "late reply" << QStringList { silent } << "none";
    QTest::newRow("finishing x start, the recorder silent") << hangs << "pictures" << 0 << 3000 << "finishing"
                                                            << "start" << QStringList { silent + keptIn } << "kept";
    QTest::newRow("finishing x start, the recorder slow")
        << QByteArray("slowstop") << "" << 4000 << 30000 << "finishing"
        << "start" << QStringList { "file:%1" } << "named";
    // The program's close: nobody reads a box any more, the log says what became of the file.
    QTest::newRow("starting x close") << QByteArray("held") << "" << 0 << 30000 << "starting"
                                      << "close" << QStringList() << "none";
    QTest::newRow("recording x close, the recorder finishes normally")
        << QByteArray("slowstop") << "" << 1000 << 30000 << "recording"
        << "close" << QStringList() << "named";
    // It takes 5 s from its Stop, past the close's wait, writing its file and saying so meanwhile.
    QTest::newRow("recording x close, the recorder finishing slowly")
        << QByteArray("slowfinish") << "pictures" << 5000 << 30000 << "recording"
        << "close" << QStringList() << "named";
    QTest::newRow("finishing x close, within the close's wait, pictures written")
        << hangs << "pictures" << 0 << 30000 << "finishing"
        << "close" << QStringList() << "kept";
    QTest::newRow("finishing past the close's wait x close, pictures written")
        << hangs << "pictures" << 0 << 30000 << "finishing past the close's wait"
        << "close" << QStringList() << "kept";
    QTest::newRow("finishing past the close's wait x close, no picture written")
        << hangs << "no picture" << 0 << 30000 << "finishing past the close's wait"
        << "close" << QStringList() << "removed";
    // Last: the main window closes for good.
    QTest::newRow("finishing x main window's close as its file is named")
        << normal << "" << 0 << 30000 << "finishing"
        << "main window's close as its file is named" << QStringList() << "named";
}

namespace {

// Counts the button and key releases the window system hands to the program's windows: each is
// handed over once, after everything its press caused.
class WindowReleases : public QObject
{
public:
    WindowReleases() { qApp->installEventFilter(this); }
    int buttons = 0;
    int keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (qobject_cast<QWindow*>(watched)) {
            if (event->type() == QEvent::MouseButtonRelease)
                ++buttons;
            else if (event->type() == QEvent::KeyRelease)
                ++keys;
        }
        return false;
    }
};

// Runs a call from the event loop, ahead of the events of normal priority posted before it.
class CallSoon : public QObject
{
public:
    explicit CallSoon(std::function<void()> call)
        : call(std::move(call))
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        call();
        return true;
    }

private:
    std::function<void()> call;
};

// Sends `keys` (xdotool's names) to the window `id`, given the keyboard first, as a window manager
// gives it to a window the user shows or clicks.
void keysTo(const QString& id, const QString& keys)
{
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("windowactivate"), QStringLiteral("--sync"), id });
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys });
}

} // namespace

// What the user is told, and what becomes of the file, whatever the recorder does and whatever the
// user does next: one row per state and event of the recorder's link and of the panel.
void VideoRecordWindowTest::recordingOutcomes()
{
    QFETCH(QByteArray, recorder);
    QFETCH(QString, written);
    QFETCH(int, stopDelayMs);
    QFETCH(int, fileWaitMs);
    QFETCH(QString, state);
    QFETCH(QString, event);
    QFETCH(QStringList, told);
    QFETCH(QString, file);
    // The program's close gives a recorder this long from its Stop.
    const int closeWaitMs = 3000;
    IFFmpegApi* facade = IFFmpegApi::instance();
    ITcpServer* link = facade->recorderLink();
    QTemporaryDir scratch;
    if (written == "pictures" || written == "no picture")
        QVERIFY(standin::writeCutRecording(scratch, written == "pictures" ? 2 : 0));
    else
        qputenv("STAND_IN_WRITTEN", written.toUtf8());
    qputenv("STAND_IN_STOP_DELAY_MS", QByteArray::number(stopDelayMs));
    standin::useStandIn(link, recorder, 10000, 30000, fileWaitMs);
    QDir videos(videoPath);
    for (const QString& left : videos.entryList(QDir::Files | QDir::System))
        videos.remove(left);
    QSignalSpy named(facade, &IFFmpegApi::sgRecordVideo);
    BoxReader boxes;
    // How many recorders had been launched while each box was open.
    QList<int> launchedAtBox;
    boxes.whileOpen = [&] { launchedAtBox << launchedRecorders(videoPath); };

    IVideoRecordFrame* panel = openPanel();
    const QString panelWindow = QString::number(panel->winId());
    if (state == "selecting") {
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        keysTo(panelWindow, event == "Escape" ? QStringLiteral("Escape") : QStringLiteral("alt+F4"));
        // The choice is cancelled as Quit cancels it: the recording button is ready again.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), x11::waitMs);
        QVERIFY(buttonEnabled());
        QVERIFY(!buttonWithId(frame->cameraToolBar, recordingButton)->isButtonChecked());
        QCOMPARE(panel->selectionRect(), centred(QSize(800, 600)));
        // Then a recording, through the button as the user clicks it.
        click(buttonWithId(frame->cameraToolBar, recordingButton));
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), x11::waitMs);
        QVERIFY(!buttonEnabled());
    }
    QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
    if (state == "starting")
        QTRY_VERIFY_WITH_TIMEOUT(link->isConnected(), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && controlBar()->isVisible(), 10000);
    const QString recording = facade->recordPath();
    const qint64 pid = link->recorderProcessId();
    QVERIFY(pid > 0);
    if (state == "paused") {
        QTest::mouseClick(buttonWithId(controlBar(), HaltButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(standin::lines(recording, "log"), QStringList { "2" }, 10000);
    }
    QElapsedTimer sinceStop;
    if (state.startsWith("finishing")) {
        sinceStop.start();
        QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(buttonEnabled());
    }
    // The state is the time itself: the close comes once its wait from Stop has passed.
    if (state == "finishing past the close's wait")
        QVERIFY(QTest::qWaitFor([&] { return sinceStop.elapsed() >= closeWaitMs + 500; }, closeWaitMs + 10000));
    std::unique_ptr<SlowFile> slowFile;
    if (written == "fifo")
        slowFile = std::make_unique<SlowFile>(recording, standin::cutRecording(2));
    // The recorder's log of commands, as the recording is left running.
    const QStringList commandsBefore = standin::lines(recording, "log");

    if (event == "crash") {
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
    } else if (event == "start") {
        standin::useStandIn(link, "normal");
        QVERIFY(link->hasRecordingInHand());
        Q_EMIT frame->cameraToolBar->sgButtonClick(true, recordingButton);
        QVERIFY(panel->isVisible());
        QTest::mouseClick(buttonWithId(panel, StartButton), Qt::LeftButton);
        // At once: the user sees why nothing starts yet.
        QVERIFY(!panel->isVisible());
        QVERIFY(!buttonEnabled());
        QVERIFY(noticeShows(
            QStringLiteral("The last recording is still being finished. The next one starts once it is done.")));
        QCOMPARE(launchedRecorders(videoPath), 1);
    } else if (state != "selecting" && (event == "Escape" || event == "window manager's close")) {
        const WindowReleases releases;
        keysTo(panelWindow, event == "Escape" ? QStringLiteral("Escape") : QStringLiteral("alt+F4"));
        if (event == "Escape") {
            // By accident, mid-lesson: once the key has been handled, the recording and its bar are
            // still there and nothing was sent.
            QTRY_VERIFY_WITH_TIMEOUT(releases.keys >= 1, x11::waitMs);
            QCoreApplication::processEvents();
            QVERIFY(panel->isVisible());
            QVERIFY(controlBar()->isVisible());
            QVERIFY(!buttonEnabled());
            QCOMPARE(standin::lines(recording, "log"), commandsBefore);
            QVERIFY(link->isConnected());
            QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
        } else {
            // Meant: the recording stops as with Stop.
            QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), x11::waitMs);
            QVERIFY(!controlBar()->isVisible());
            QVERIFY(buttonEnabled());
        }
    } else if (event == "double click on Stop") {
        const WindowReleases releases;
        QWidget* stop = buttonWithId(controlBar(), StopButton);
        const QPoint at = stop->mapToGlobal(stop->rect().center());
        x11::tool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                QStringLiteral("80"), QStringLiteral("1") });
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), x11::waitMs);
        // The second click, which landed on the board as the bar went, has been handled whole: the
        // board does not take it for a double click of its own, and the tool bars stay.
        QTRY_COMPARE_WITH_TIMEOUT(releases.buttons, 2, x11::waitMs);
        QCoreApplication::processEvents();
        QVERIFY(frame->cameraToolBar->isVisible());
        QVERIFY(!frame->board->isFitToScreen());
    } else if (event == "Stop") {
        QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
    } else if (event == "Stop read late") {
        // Held as a starved machine holds it: it reads the Stop 1.5 s after it was given.
        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        const qint64 before = linkmoment::now();
        QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
        const qint64 after = linkmoment::now();
        QTest::qWait(1500);
        QVERIFY(::kill(pid_t(pid), SIGCONT) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(standin::lines(recording, "log").value(0), QStringLiteral("1"), 10000);
        // The moment it came with is the click's (what the recorder does with it is the recorder's
        // own test).
        const QStringList moments = standin::lines(recording, "moments");
        QCOMPARE(moments.size(), 1);
        QVERIFY2(moments.at(0).toLongLong() >= before && moments.at(0).toLongLong() <= after,
            qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(moments.at(0)).arg(before).arg(after)));
    } else if (event == "main window's close as its file is named") {
        // The user closes the main window as the recorder names its file: the close's event comes
        // right after the file reply was read, while the box naming the file is queued, and the
        // close (with a camera whose close handles events before the recording front end hears of
        // it) begins before that box.
        const bool wireless = wifiCameraMode;
        const auto restore = qScopeGuard([wireless] { wifiCameraMode = wireless; });
        LogCapture log;
        QElapsedTimer closing;
        CallSoon close([&] {
            wifiCameraMode = true;
            closing.start();
            frame->close();
        });
        const QMetaObject::Connection closeAtTheFile = connect(
            facade, &IFFmpegApi::sgRecordVideo, frame,
            [&close](const QString&) {
                QCoreApplication::postEvent(&close, new QEvent(QEvent::User), Qt::HighEventPriority);
            },
            Qt::DirectConnection);
        const auto disconnectIt = qScopeGuard([closeAtTheFile] { disconnect(closeAtTheFile); });
        QTRY_VERIFY_WITH_TIMEOUT(closing.isValid() && !frame->isVisible(), 10000);
        // No box came up while the close ran, and it ended within its bound: nothing in it waits
        // for a box.
        QCOMPARE(boxes.all, QStringList());
        QVERIFY2(closing.elapsed() < closeWaitMs, qPrintable(QString::number(closing.elapsed())));
        QVERIFY2(log.lines().contains("recording box not shown, the program closes: file " + recording),
            qPrintable(log.lines().join('\n')));
    } else if (event == "close") {
        LogCapture log;
        QElapsedTimer closing;
        closing.start();
        facade->quit();
        const qint64 quitMs = closing.elapsed();
        // The window does not wait for the recorder: what it still owes is waited for once the
        // windows have gone, within the close's wait from its Stop.
        QVERIFY(named.isEmpty());
        QVERIFY2(quitMs < closeWaitMs, qPrintable(QString::number(quitMs)));
        if (state == "finishing past the close's wait" || state == "starting") {
            // Nothing recorded yet, or it has already let that wait pass without a word: killed at
            // once, and gone without the window waiting for it.
            QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), closeWaitMs);
        } else {
            QVERIFY(link->isRecorderRunning());
        }
        link->waitUntilClosed();
        QVERIFY(processGone(pid));
        QVERIFY(!link->hasRecordingInHand());
        if (state == "finishing") {
            // Its wait was the close's, not the file's.
            QVERIFY2(sinceStop.elapsed() >= closeWaitMs, qPrintable(QString::number(sinceStop.elapsed())));
            QVERIFY2(sinceStop.elapsed() < fileWaitMs, qPrintable(QString::number(sinceStop.elapsed())));
        }
        QString logged = QStringLiteral("the screen recorder did not start: the program closes");
        if (file == "kept")
            logged = "recording file of a recorder that did not finish kept: " + recording;
        else if (file == "removed")
            logged = "recording file of a recorder that did not finish, without a picture, removed: " + recording;
        else if (file == "named")
            logged = QStringLiteral("录屏成功：") + recording;
        QVERIFY2(log.lines().contains(logged), qPrintable(log.lines().join('\n')));
    }
    if (state == "selecting")
        QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);

    QStringList expected;
    for (const QString& box : told)
        expected << QString(box).arg(QDir::toNativeSeparators(recording));
    WAIT_COMPARE(boxes.all, expected, fileWaitMs + stopDelayMs + 10000);
    QCOMPARE(boxes.parents.size(), boxes.shown.size());
    for (QWidget* parent : qAsConst(boxes.parents))
        QCOMPARE(parent, frame);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 10000);
    if (file == "kept") {
        QVERIFY(QFileInfo(recording).isSymLink() || QFileInfo::exists(recording));
        if (written == "pictures") {
            const media::FileInfo info = media::probe(recording);
            QVERIFY(info.stream("video") && info.stream("video")->frames >= 10);
        }
    } else if (file == "named" && written == "pictures") {
        // Written whole.
        QCOMPARE(QFileInfo(recording).size(), QFileInfo(qEnvironmentVariable("STAND_IN_WRITTEN")).size());
        const media::FileInfo info = media::probe(recording);
        QVERIFY(info.stream("video") && info.stream("video")->frames >= 10);
    } else if (file == "named") {
        // The result box names a file "Open file" can open.
        const media::FileInfo info = media::probe(recording);
        QVERIFY(info.stream("video") && info.stream("video")->frames >= 1);
    } else {
        QVERIFY(!QFileInfo(recording).isSymLink() && !QFileInfo::exists(recording));
    }
    QCOMPARE(named.size(), file == "named" ? 1 : 0);
    if (file == "named")
        QCOMPARE(named.at(0).at(0).toString(), recording);
    // The window went on while the file was read.
    if (slowFile)
        QVERIFY(slowFile->answeredWhileRead());
    // The late reply has been made, after the wait: on a link no longer heard.
    if (event == "late reply")
        QTRY_VERIFY_WITH_TIMEOUT(!standin::lines(recording, "late").isEmpty(), stopDelayMs + 10000);
    // Nothing more is said once its recorder has gone and its link is closed (the link is the next
    // recording's after a start).
    if (event == "start")
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!link->isRecorderRunning() && !link->isConnected(), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.all, expected);

    if (event == "start") {
        // The next recording started only once the box about the last one was closed, so that it
        // neither records that box nor has its bar held under it: the bar works at once.
        QCOMPARE(launchedAtBox, QList<int> { 1 });
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && controlBar()->isVisible(), 10000);
        const QString next = facade->recordPath();
        QVERIFY(next != recording);
        click(buttonWithId(controlBar(), HaltButton));
        QTRY_COMPARE_WITH_TIMEOUT(standin::lines(next, "log"), QStringList { "2" }, x11::waitMs);
        click(buttonWithId(controlBar(), ResumeButton));
        QTRY_VERIFY_WITH_TIMEOUT(buttonWithId(controlBar(), HaltButton)->isVisible(), x11::waitMs);
        QTest::mouseClick(buttonWithId(controlBar(), StopButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.all.value(expected.size()), "file:" + next, 10000);
    } else if (event != "close" && !event.startsWith("main window")) {
        QVERIFY(!panel->isVisible());
        QVERIFY(buttonEnabled());
    }
    for (const QString& left : videos.entryList(QDir::Files | QDir::System))
        videos.remove(left);
}

void VideoRecordWindowTest::cleanupTestCase()
{
    app.destroyMainWindow();
    frame = nullptr;
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_videorecordwindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        ICamera::setInstance(&facade);

        VideoRecordWindowTest test(app);
        result = QTest::qExec(&test, argc, argv);

        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_videorecordwindow.moc"
