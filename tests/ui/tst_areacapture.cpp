#include "FakeCameraFacade.h"
#include "LogCapture.h"
#include "ModalAnswers.h"
#include "MouseEvents.h"
#include "ToolButtons.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "capture/ICaptureFrame.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IImageTansformThread.h"
#include "capture/IImgListWidget.h"
#include "capture/ITimerCaptureControlFrame.h"
#include "capture/ITimerCaptureFrame.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The facade over the fake camera, noting the effect of every photo it is asked for.
class CountingFacade : public FakeCameraFacade
{
public:
    using FakeCameraFacade::FakeCameraFacade;

    QImage image(int effect) override
    {
        effects << effect;
        return blank ? QImage() : FakeCameraFacade::image(effect);
    }
    // The wireless camera: its link down, or up and taking one photo at a time.
    bool takePicture(int effect) override
    {
        effects << effect;
        if (!linkUp || photoOnItsWay)
            return false;
        photoOnItsWay = true;
        ++photosAsked;
        return true;
    }
    bool isPhotoPending() override { return photoOnItsWay; }

    QList<int> effects;
    bool blank = false;
    bool linkUp = false;
    bool photoOnItsWay = false;
    int photosAsked = 0;
};

// Notes every modal widget that comes up while it lives, and closes it.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown << modal->metaObject()->className();
                modal->close();
            }
        });
        timer.start(10);
    }

    QStringList shown;

private:
    QTimer timer;
};

QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

constexpr int backId = 0;
constexpr int selectId = 1;
constexpr int startId = 0;
constexpr int haltId = 1;
constexpr int stopId = 2;

} // namespace

class AreaCaptureTest : public QObject
{
    Q_OBJECT
public:
    AreaCaptureTest(IApplication& app, CountingFacade& facade)
        : app(app)
        , facade(facade)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstSnapOffersTheDefault();
    void pressHidesTheBarUntilRelease_data();
    void pressHidesTheBarUntilRelease();
    void narrowSelectionAtTheLeftEdgeKeepsTheBarInside();
    void selectStoresThePartOfTheMainWindow();
    void backDiscardsAMove();

    void seriesTakesOnePhotoPerTick();
    void shotWithoutPictureIsTakenAgain_data();
    void shotWithoutPictureIsTakenAgain();
    void fieldsTakeOneOrTwoDigits_data();
    void fieldsTakeOneOrTwoDigits();
    void confirmNeedsBothFields();
    void haltStartAndStop();
    void wirelessSeriesEndsWithItsPictures_data();
    void wirelessSeriesEndsWithItsPictures();
    void runningSeriesIgnoresSnapAndModeChanges();

private:
    void chooseMode(int mode);
    void snap();
    QListWidget* gallery() const;
    QWidget* captureBar() const;
    ITimerCaptureControlFrame* timerBar() const;
    QTimer* seriesTimer() const;
    QList<QLineEdit*> fields() const;
    // Snap in mode 3, answering the dialog with `interval` and `pages` and Confirm.
    // `typed` runs once both fields are typed, before Confirm.
    void startSeries(const QString& interval, const QString& pages, const std::function<void()>& typed = {});
    void tick();
    QString counter() const;

    IApplication& app;
    CountingFacade& facade;
    MainFrame* frame = nullptr;
    QTemporaryDir folder;
};

void AreaCaptureTest::initTestCase()
{
    QVERIFY(folder.isValid());
    // Whatever an earlier run left: the first showing offers the default all the same.
    freeCaptureRect = corners(10, 10, 309, 309);
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    // The offscreen screen is small; the capture window takes the main window's size when built.
    frame->showNormal();
    frame->setGeometry(0, 0, 1920, 1080);
    QCOMPARE(frame->size(), QSize(1920, 1080));
    // A still picture, so that a later grab shows what Select saw.
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Freeze));
    photoFormat = QStringLiteral("png");
}

void AreaCaptureTest::init()
{
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    photoPath = folder.path() + "/";
    facade.effects.clear();
}

void AreaCaptureTest::cleanup()
{
    if (frame->captureFrame)
        frame->captureFrame->showFrame(false);
    chooseMode(CAPTURE_MODE_DEFAULT);
}

void AreaCaptureTest::chooseMode(int mode)
{
    const auto buttons = frame->captureModeFrame->findChildren<QRadioButton*>();
    for (QRadioButton* button : buttons)
        if (button->property("flag").toInt() == mode)
            button->click();
    QCOMPARE(int(frame->captureModeFrame->captureMode()), mode);
}

void AreaCaptureTest::snap()
{
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
}

QListWidget* AreaCaptureTest::gallery() const
{
    return frame->imgListWidget->findChild<QListWidget*>();
}

QWidget* AreaCaptureTest::captureBar() const
{
    IIToolButton* select = buttonWithId(frame->captureFrame, selectId);
    return select ? select->parentWidget() : nullptr;
}

void AreaCaptureTest::firstSnapOffersTheDefault()
{
    QVERIFY(!frame->captureFrame);
    chooseMode(CAPTURE_MODE_PARTIAL);
    snap();
    ICaptureFrame* capture = frame->captureFrame;
    QVERIFY(capture);
    QVERIFY(capture->isVisible());
    QVERIFY(capture->isHandlesVisible());
    QCOMPARE(capture->size(), frame->size());
    QCOMPARE(capture->pos(), frame->mapToGlobal(QPoint(0, 0)));
    const QRect s = capture->selectionRect();
    QCOMPARE(s, corners(560, 240, 1359, 839));

    // The bar two pixels clear of the selection's right and bottom edges.
    QWidget* bar = captureBar();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->x(), s.right() - bar->width() - 2);
    QCOMPARE(bar->y(), s.bottom() - bar->height() - 2);
    QVERIFY(buttonWithId(bar, backId));
}

void AreaCaptureTest::pressHidesTheBarUntilRelease_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QRect>("selection");
    QTest::newRow("handle") << QPoint(1359, 839) << QPoint(1400, 880) << true << corners(560, 240, 1400, 880);
    QTest::newRow("inside") << QPoint(700, 400) << QPoint(650, 380) << true << corners(510, 220, 1309, 819);
    QTest::newRow("outside") << QPoint(100, 100) << QPoint(150, 150) << false << corners(560, 240, 1359, 839);
}

void AreaCaptureTest::pressHidesTheBarUntilRelease()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, hidden);
    QFETCH(QRect, selection);
    chooseMode(CAPTURE_MODE_PARTIAL);
    snap();
    ICaptureFrame* capture = frame->captureFrame;
    capture->setSelectionRect(corners(560, 240, 1359, 839));
    capture->showFrame(true);
    QWidget* bar = captureBar();

    sendMouse(capture, QEvent::MouseButtonPress, press);
    QCOMPARE(bar->isVisible(), !hidden);
    sendMouse(capture, QEvent::MouseMove, release);
    QCOMPARE(bar->isVisible(), !hidden);
    sendMouse(capture, QEvent::MouseButtonRelease, release);
    QVERIFY(bar->isVisible());
    QCOMPARE(capture->selectionRect(), selection);
    QCOMPARE(bar->geometry().bottomRight(), selection.bottomRight() - QPoint(3, 3));
}

void AreaCaptureTest::narrowSelectionAtTheLeftEdgeKeepsTheBarInside()
{
    chooseMode(CAPTURE_MODE_PARTIAL);
    snap();
    ICaptureFrame* capture = frame->captureFrame;
    QWidget* bar = captureBar();
    capture->setSelectionRect(corners(0, 300, bar->width() + 1, 700));
    capture->showFrame(true);
    QCOMPARE(bar->x(), 2);
    // One pixel wider and the bar goes to the right edge again.
    capture->setSelectionRect(corners(0, 300, bar->width() + 2, 700));
    capture->showFrame(true);
    QCOMPARE(bar->x(), 0);
}

void AreaCaptureTest::selectStoresThePartOfTheMainWindow()
{
    chooseMode(CAPTURE_MODE_PARTIAL);
    snap();
    ICaptureFrame* capture = frame->captureFrame;
    capture->setSelectionRect(corners(560, 240, 1359, 839));
    capture->showFrame(true);
    const int rows = gallery()->count();

    buttonWithId(captureBar(), selectId)->click();
    QVERIFY(!capture->isVisible());
    QCOMPARE(gallery()->count(), rows + 1);
    QCOMPARE(freeCaptureRect, QRect(560, 240, 800, 600));
    const QStringList photos = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(photos.size(), 1);
    const QImage saved = QImage(folder.filePath(photos.first())).convertToFormat(QImage::Format_RGB32);
    const QImage expected = frame->grab().toImage().copy(560, 240, 800, 600).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), QSize(800, 600));
    QVERIFY(saved == expected);
    QVERIFY(facade.effects.isEmpty());

    IConfigureService::instance()->save();
    QSettings stored(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(stored.value("other/freecapture_x").toInt(), 560);
    QCOMPARE(stored.value("other/freecapture_y").toInt(), 240);
    QCOMPARE(stored.value("other/freecapture_w").toInt(), 800);
    QCOMPARE(stored.value("other/freecapture_h").toInt(), 600);
}

void AreaCaptureTest::backDiscardsAMove()
{
    chooseMode(CAPTURE_MODE_PARTIAL);
    snap();
    ICaptureFrame* capture = frame->captureFrame;
    // Select at one place...
    capture->setSelectionRect(corners(100, 100, 899, 699));
    capture->showFrame(true);
    buttonWithId(captureBar(), selectId)->click();
    QCOMPARE(freeCaptureRect, corners(100, 100, 899, 699));

    // ...then move the selection and go back: the next Snap offers the selected place.
    snap();
    QVERIFY(capture->isVisible());
    QCOMPARE(capture->selectionRect(), corners(100, 100, 899, 699));
    sendMouse(capture, QEvent::MouseButtonPress, QPoint(400, 400));
    sendMouse(capture, QEvent::MouseMove, QPoint(700, 500));
    sendMouse(capture, QEvent::MouseButtonRelease, QPoint(700, 500));
    QCOMPARE(capture->selectionRect(), corners(400, 200, 1199, 799));
    const int rows = gallery()->count();
    buttonWithId(captureBar(), backId)->click();
    QVERIFY(!capture->isVisible());
    QCOMPARE(gallery()->count(), rows);
    snap();
    QCOMPARE(capture->selectionRect(), corners(100, 100, 899, 699));
}

ITimerCaptureControlFrame* AreaCaptureTest::timerBar() const
{
    return frame->findChild<ITimerCaptureControlFrame*>();
}

QTimer* AreaCaptureTest::seriesTimer() const
{
    return frame->timerCaptureFrame->findChild<QTimer*>();
}

QList<QLineEdit*> AreaCaptureTest::fields() const
{
    // The interval field, then the pages field.
    return frame->timerCaptureFrame->findChildren<QLineEdit*>();
}

QString AreaCaptureTest::counter() const
{
    return timerBar()->findChild<QLabel*>()->text();
}

void AreaCaptureTest::tick()
{
    QMetaObject::invokeMethod(frame->timerCaptureFrame, "slTimerout");
}

void AreaCaptureTest::startSeries(const QString& interval, const QString& pages, const std::function<void()>& typed)
{
    chooseMode(CAPTURE_MODE_TIMING);
    bool answered = false;
    answerNextModal<ITimerCaptureFrame>(
        [this, interval, pages, typed](ITimerCaptureFrame* dialog) {
            QTest::keyClicks(fields().at(0), interval);
            QTest::keyClicks(fields().at(1), pages);
            if (typed)
                typed();
            buttonWithId(dialog, 2)->click();
        },
        &answered);
    snap();
    QVERIFY(answered);
    QVERIFY(!frame->timerCaptureFrame->isVisible());
}

void AreaCaptureTest::seriesTakesOnePhotoPerTick()
{
    startSeries("5", "3");
    QCOMPARE(seriesTimer()->interval(), 5000);
    QVERIFY(seriesTimer()->isActive());
    ITimerCaptureControlFrame* bar = timerBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(counter(), QStringLiteral("0 / 3"));

    // Above the Photo-mode button: centred 42 right of its left edge, 30 clear of it.
    const QPoint button = *frame->cameraToolBarButtonPos(11);
    QCOMPARE(bar->x(), static_cast<int>(button.x() + 42 * uiScale - bar->width() / 2));
    QCOMPARE(bar->geometry().bottom() + 1, static_cast<int>(button.y() - 30 * uiScale));

    for (int k = 1; k <= 3; ++k) {
        tick();
        QCOMPARE(counter(), QStringLiteral("%1 / 3").arg(k));
        QCOMPARE(facade.effects.size(), k);
        QCOMPARE(fields().at(1)->text(), QString::number(3 - k));
    }
    QCOMPARE(facade.effects, (QList<int> { 1, 1, 1 }));
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files).size(), 3, 10000);
    QVERIFY(bar->isVisible());
    tick();
    QVERIFY(!bar->isVisible());
    QVERIFY(!seriesTimer()->isActive());
    QCOMPARE(facade.effects.size(), 3);
}

void AreaCaptureTest::shotWithoutPictureIsTakenAgain_data()
{
    QTest::addColumn<bool>("wireless");
    QTest::newRow("USB camera gives no picture") << false;
    QTest::newRow("wireless camera's link down") << true;
}

void AreaCaptureTest::shotWithoutPictureIsTakenAgain()
{
    QFETCH(bool, wireless);
    const QSize resolution = cameraResolution;
    const auto noPicture = [&](bool none) {
        facade.blank = none && !wireless;
        // Sizes above 1920 wide are the wireless camera's own photos, asked for over its link.
        wifiCameraMode = none && wireless;
        cameraResolution = none && wireless ? QSize(3264, 2448) : resolution;
    };
    const auto restore = qScopeGuard([&] { noPicture(false); });
    LogCapture log;

    startSeries("5", "2");
    noPicture(true);
    tick();
    // Not counted: two photos are still to take, and the series goes on.
    QCOMPARE(counter(), QStringLiteral("0 / 2"));
    QCOMPARE(fields().at(1)->text(), QStringLiteral("2"));
    QVERIFY(seriesTimer()->isActive());
    QVERIFY(log.contains(QStringLiteral("photo missed: no picture (timed capture shot)")));

    noPicture(false);
    tick();
    tick();
    QCOMPARE(counter(), QStringLiteral("2 / 2"));
    QCOMPARE(facade.effects.size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files).size(), 2, 10000);
    tick();
    QVERIFY(!timerBar()->isVisible());
    QVERIFY(!seriesTimer()->isActive());
}

void AreaCaptureTest::fieldsTakeOneOrTwoDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << "5"
                               << "5";
    QTest::newRow("two digits") << "50"
                                << "50";
    QTest::newRow("leading zero") << "05"
                                  << "5";
    QTest::newRow("third digit") << "123"
                                 << "12";
    QTest::newRow("letters") << "a7b"
                             << "7";
}

void AreaCaptureTest::fieldsTakeOneOrTwoDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    chooseMode(CAPTURE_MODE_TIMING);
    QString interval;
    QString pages;
    answerNextModal<ITimerCaptureFrame>([&](ITimerCaptureFrame* dialog) {
        QTest::keyClicks(fields().at(0), typed);
        QTest::keyClicks(fields().at(1), typed);
        interval = fields().at(0)->text();
        pages = fields().at(1)->text();
        buttonWithId(dialog, 1)->click();
    });
    snap();
    QCOMPARE(interval, text);
    QCOMPARE(pages, text);
    // Cancel clears them and starts nothing.
    QVERIFY(fields().at(1)->text().isEmpty());
    QVERIFY(!seriesTimer()->isActive());
}

void AreaCaptureTest::confirmNeedsBothFields()
{
    chooseMode(CAPTURE_MODE_TIMING);
    bool stayedOpen = false;
    answerNextModal<ITimerCaptureFrame>([&](ITimerCaptureFrame* dialog) {
        QTest::keyClicks(fields().at(0), "5");
        buttonWithId(dialog, 2)->click();
        stayedOpen = dialog->isVisible() && !seriesTimer()->isActive();
        buttonWithId(dialog, 1)->click();
    });
    snap();
    QVERIFY(stayedOpen);
    QVERIFY(!timerBar()->isVisible());
}

void AreaCaptureTest::haltStartAndStop()
{
    startSeries("5", "3");
    ITimerCaptureControlFrame* bar = timerBar();
    tick();
    QCOMPARE(counter(), QStringLiteral("1 / 3"));

    buttonWithId(bar, haltId)->click();
    QVERIFY(!seriesTimer()->isActive());
    QVERIFY(buttonWithId(bar, startId)->isVisibleTo(bar));
    QVERIFY(!buttonWithId(bar, haltId)->isVisibleTo(bar));

    buttonWithId(bar, startId)->click();
    QVERIFY(seriesTimer()->isActive());
    // A fresh interval, not what was left of the halted one.
    QVERIFY(seriesTimer()->remainingTime() > 4000);
    QVERIFY(!buttonWithId(bar, startId)->isVisibleTo(bar));
    QVERIFY(buttonWithId(bar, haltId)->isVisibleTo(bar));

    buttonWithId(bar, stopId)->click();
    QVERIFY(!bar->isVisible());
    QVERIFY(!seriesTimer()->isActive());
    QCOMPARE(fields().at(1)->text(), QStringLiteral("0"));

    // The next Snap opens the dialog again, with empty fields.
    QStringList shownFields;
    answerNextModal<ITimerCaptureFrame>([&](ITimerCaptureFrame* dialog) {
        shownFields << fields().at(0)->text() << fields().at(1)->text();
        buttonWithId(dialog, 1)->click();
    });
    snap();
    QCOMPARE(shownFields, (QStringList { QString(), QString() }));
}

void AreaCaptureTest::wirelessSeriesEndsWithItsPictures_data()
{
    // One step per letter: t a tick of the series; c the camera has sent the picture (it takes
    // the next request), which has not reached the main window yet; p the picture reaches it;
    // s a Snap in the default mode; x the bar's Stop; n a new series of three; m the same, the
    // picture on its way reaching the main window while the dialog's fields are typed.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("asked");
    QTest::newRow("photos slower than the interval") << "tttpttttpttttpt" << 3;
    QTest::newRow("the last picture sent, not yet in, at a tick") << "tptptctpt" << 3;
    QTest::newRow("a Snap while a shot is on its way") << "tsptptpt" << 3;
    // The camera refuses the new series' first shot while the stopped one's is on its way; that
    // photo is kept, and the new series takes three of its own.
    QTest::newRow("a stopped series' photo comes during the next") << "txntptptptpt" << 4;
    QTest::newRow("a stopped series' photo comes while the next is typed") << "txmtptptpt" << 4;
}

void AreaCaptureTest::wirelessSeriesEndsWithItsPictures()
{
    QFETCH(QString, steps);
    QFETCH(int, asked);
    // Sizes above 1920 wide are the wireless camera's own photos, sent over its link.
    const QSize resolution = cameraResolution;
    const auto restore = qScopeGuard([&] {
        wifiCameraMode = false;
        cameraResolution = resolution;
        facade.linkUp = false;
        facade.photoOnItsWay = false;
        facade.photosAsked = 0;
    });
    wifiCameraMode = true;
    cameraResolution = QSize(3264, 2448);
    facade.linkUp = true;
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 200));

    // A folder of its own: photos of the tests before may still be on their way to the other.
    const QString own = folder.filePath(QStringLiteral("wireless"));
    QVERIFY(QDir().mkpath(own));
    photoPath = own + "/";
    QSignalSpy announced(frame->imageThread, &IImageTansformThread::sgCaptureImage);
    startSeries("60", "3");
    for (const QChar step : steps) {
        if (step == 't') {
            tick();
        } else if (step == 'c') {
            facade.photoOnItsWay = false;
        } else if (step == 'p') {
            facade.photoOnItsWay = false;
            Q_EMIT facade.sgCaptureImage(picture);
        } else if (step == 's') {
            chooseMode(CAPTURE_MODE_DEFAULT);
            ITimeMsgBox::instance()->hide();
            snap();
            QVERIFY(ITimeMsgBox::instance()->isVisible());
            const auto labels = ITimeMsgBox::instance()->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(),
                [](QLabel* label) { return label->text() == QStringLiteral("Saving, please wait!"); }));
        } else if (step == 'x') {
            buttonWithId(timerBar(), 2)->click();
            QVERIFY(!timerBar()->isVisible());
        } else if (step == 'n' || step == 'm') {
            startSeries("60", "3", [&]() {
                if (step == 'm') {
                    facade.photoOnItsWay = false;
                    Q_EMIT facade.sgCaptureImage(picture);
                }
            });
            QCOMPARE(counter(), QStringLiteral("0 / 3"));
        }
    }

    // Every picture asked for is a photo; the series had three, and its last tick ended it.
    QCOMPARE(facade.photosAsked, asked);
    QCOMPARE(counter(), QStringLiteral("3 / 3"));
    QVERIFY(!timerBar()->isVisible());
    QVERIFY(!seriesTimer()->isActive());
    // Announced once written.
    const auto ownPhotos = [&]() {
        return std::count_if(announced.begin(), announced.end(),
            [&](const QList<QVariant>& photo) { return photo.at(1).toString().startsWith(own); });
    };
    QTRY_COMPARE_WITH_TIMEOUT(ownPhotos(), long(asked), 10000);
    QCOMPARE(QDir(own).entryList(QDir::Files).size(), asked);
}

void AreaCaptureTest::runningSeriesIgnoresSnapAndModeChanges()
{
    startSeries("7", "2");
    {
        ModalWatch watch;
        snap();
        // Only proves that no dialog comes: Snap opens it at once when it opens one.
        QTest::qWait(50);
        QVERIFY(watch.shown.isEmpty());
    }
    QCOMPARE(fields().at(1)->text(), QStringLiteral("2"));
    chooseMode(CAPTURE_MODE_DEFAULT);
    QVERIFY(seriesTimer()->isActive());
    QVERIFY(timerBar()->isVisible());
    tick();
    QCOMPARE(counter(), QStringLiteral("1 / 2"));
    // Halted, the series is still under way.
    buttonWithId(timerBar(), haltId)->click();
    chooseMode(CAPTURE_MODE_TIMING);
    {
        ModalWatch watch;
        snap();
        // Only proves that no dialog comes: Snap opens it at once when it opens one.
        QTest::qWait(50);
        QVERIFY(watch.shown.isEmpty());
    }
    buttonWithId(timerBar(), stopId)->click();
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_areacapture"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        CountingFacade facade(camera);
        ICamera::setInstance(&facade);

        AreaCaptureTest test(app, facade);
        result = QTest::qExec(&test, argc, argv);

        app.destroyMainWindow();
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_areacapture.moc"
