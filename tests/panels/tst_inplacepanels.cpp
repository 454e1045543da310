/*
 * Tests panels shown in place over a host widget. The magnifier hides by its close box or by
 * showFrame(false). The OCR frame runs modally, centred on the host, until its close box or
 * showFrame(false) ends it. The transparency and eraser panels clamp their value and store it in
 * the settings when hidden, and the magnifier follows global mouse moves only while shown. Panel
 * types reach the data tables as a pair of functions: one builds the panel and one calls showFrame
 * on its concrete type.
 */
#include "../ui/MouseEvents.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ocr/IOcrFrame.h"
#include "panels/IEraseFrame.h"
#include "panels/IMagnifierFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/kit/PopupGeometry.h"

#include <QtTest>
#include <functional>

namespace {

using PanelFactory = std::function<ICustomWidget*(QWidget* parent)>;
using ShowFrame = std::function<void(ICustomWidget* panel, bool show)>;

// Builds a panel with a null first argument and the host as parent, and calls showFrame by casting
// back to Panel, so one data column can carry any panel type.
template<typename Panel> QPair<PanelFactory, ShowFrame> panel()
{
    return { [](QWidget* parent) -> ICustomWidget* { return new Panel(nullptr, parent); },
        [](ICustomWidget* widget, bool show) { static_cast<Panel*>(widget)->showFrame(show); } };
}

// Counts each magnifyAt call and still runs the real magnification.
class CountingMagnifier : public IMagnifierFrame
{
public:
    using IMagnifierFrame::IMagnifierFrame;
    void magnifyAt(const QPoint& globalPos) override
    {
        ++moves;
        IMagnifierFrame::magnifyAt(globalPos);
    }
    int moves = 0;
};

// Clicks the centre of the close box computed for the widget's width at the current scale.
void clickCloseBox(ICustomWidget* widget)
{
    const QPoint inside = closeBoxRect(widget->width(), uiScale, uiScaleX, uiScaleY).center().toPoint();
    clickAt(widget, inside, inside);
}

} // namespace

// These declarations let std::function values go into QTest data columns.
Q_DECLARE_METATYPE(PanelFactory)
Q_DECLARE_METATYPE(ShowFrame)

class InPlacePanelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void closeBoxHidesThePanel_data();
    void closeBoxHidesThePanel();
    void modalDialogEndsByCloseBoxOrShowFrame_data();
    void modalDialogEndsByCloseBoxOrShowFrame();
    void hidingStoresPenValues_data();
    void hidingStoresPenValues();
    void magnifierFollowsTheMouseOnceWhileShown();
    void cleanupTestCase();

private:
    QWidget host;
};

void InPlacePanelsTest::initTestCase()
{
    uiScale = uiScaleX = uiScaleY = 1.0;
    IConfigureService::instance()->load();
    host.resize(800, 600);
    host.show();
}

void InPlacePanelsTest::closeBoxHidesThePanel_data()
{
    QTest::addColumn<PanelFactory>("factory");
    QTest::addColumn<ShowFrame>("showFrame");
    const auto row = [](const char* name, QPair<PanelFactory, ShowFrame> calls) {
        QTest::newRow(name) << calls.first << calls.second;
    };
    row("magnifier", panel<IMagnifierFrame>());
}

void InPlacePanelsTest::closeBoxHidesThePanel()
{
    QFETCH(PanelFactory, factory);
    QFETCH(ShowFrame, showFrame);
    // The scoped pointer deletes the panel at the end of each row.
    QScopedPointer<ICustomWidget> widget(factory(&host));
    QVERIFY(!widget->isVisible());

    showFrame(widget.data(), true);
    QVERIFY(widget->isVisible());
    QVERIFY(widget->height() > titleBandHeight(uiScaleY));
    clickCloseBox(widget.data());
    QVERIFY(!widget->isVisible());

    showFrame(widget.data(), true);
    QVERIFY(widget->isVisible());
    showFrame(widget.data(), false);
    QVERIFY(!widget->isVisible());
}

void InPlacePanelsTest::modalDialogEndsByCloseBoxOrShowFrame_data()
{
    QTest::addColumn<PanelFactory>("factory");
    QTest::addColumn<ShowFrame>("showFrame");
    QTest::addColumn<bool>("byCloseBox");
    const auto rows = [](const char* name, QPair<PanelFactory, ShowFrame> calls) {
        QTest::newRow(qPrintable(QString(name) + " by its close box")) << calls.first << calls.second << true;
        QTest::newRow(qPrintable(QString(name) + " by showFrame(false)")) << calls.first << calls.second << false;
    };
    rows("OCR", panel<IOcrFrame>());
}

void InPlacePanelsTest::modalDialogEndsByCloseBoxOrShowFrame()
{
    QFETCH(PanelFactory, factory);
    QFETCH(ShowFrame, showFrame);
    QFETCH(bool, byCloseBox);
    QScopedPointer<ICustomWidget> widget(factory(&host));

    bool wasModal = false;
    QPoint centreOffset;
    ICustomWidget* dialog = widget.data();
    // The zero timer fires inside the modal loop started by showFrame(true) below, so it can check
    // the modal widget and end the dialog from within.
    QTimer::singleShot(0, dialog, [&] {
        wasModal = QApplication::activeModalWidget() == dialog;
        // The dialog's centre is compared with the host's centre and may be at most one pixel off
        // on each axis.
        centreOffset = dialog->geometry().center() - host.geometry().center();
        if (byCloseBox)
            clickCloseBox(dialog);
        else
            showFrame(dialog, false);
    });
    // Should the dialog stay open, this ends the modal run so the test fails instead of hanging.
    QTimer::singleShot(10000, dialog, [dialog] { dialog->reject(); });
    // Returns only after the dialog has closed.
    showFrame(dialog, true);

    QVERIFY(wasModal);
    QVERIFY(!dialog->isVisible());
    QVERIFY(qAbs(centreOffset.x()) <= 1 && qAbs(centreOffset.y()) <= 1);
}

void InPlacePanelsTest::hidingStoresPenValues_data()
{
    QTest::addColumn<bool>("eraser");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("transparency 0") << false << 0 << 0;
    QTest::newRow("transparency 120") << false << 120 << 120;
    // Transparency is clamped into 0..255 and eraser size into 20..200.
    QTest::newRow("transparency 300 clamps") << false << 300 << 255;
    QTest::newRow("eraser 20") << true << 20 << 20;
    QTest::newRow("eraser 10 clamps") << true << 10 << 20;
    QTest::newRow("eraser 500 clamps") << true << 500 << 200;
}

void InPlacePanelsTest::hidingStoresPenValues()
{
    QFETCH(bool, eraser);
    QFETCH(int, given);
    QFETCH(int, stored);
    const QString key = eraser ? "erase/size" : "pencil/transparent";
    // The file is opened before the panel exists; sync() after hiding rereads what the panel
    // wrote.
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);

    if (eraser) {
        IEraseFrame frame(nullptr, &host);
        frame.setEraserSize(given);
        QCOMPARE(frame.eraserSize(), stored);
        // The eraser panel is shown before it is hidden; the transparency panel is hidden without
        // being shown first.
        frame.showFrame(true);
        frame.showFrame(false);
        QCOMPARE(eraseSize, stored);
    } else {
        ITransparentFrame frame(nullptr, &host);
        frame.setTransparency(given);
        QCOMPARE(frame.transparency(), stored);
        frame.showFrame(false);
        QCOMPARE(pencilTransparent, stored);
    }
    file.sync();
    QCOMPARE(file.value(key).toInt(), stored);
}

void InPlacePanelsTest::magnifierFollowsTheMouseOnceWhileShown()
{
    // qApp is the IApplication built in main.
    auto* app = qobject_cast<IApplication*>(qApp);
    CountingMagnifier magnifier(app, &host);
    Q_EMIT app->sgGMouseMoveEvent(QPoint(400, 300));
    // Before showFrame, mouse moves do not reach the magnifier.
    QCOMPARE(magnifier.moves, 0);

    magnifier.showFrame(true);
    magnifier.showFrame(true);
    // Shown against the host's right edge, 100 pixels down.
    QCOMPARE(magnifier.pos(), QPoint(host.width() - magnifier.width(), 100));
    Q_EMIT app->sgGMouseMoveEvent(QPoint(400, 300));
    // One connection however often it is shown.
    QCOMPARE(magnifier.moves, 1);

    // Closing by the box stops the following, so the next move is not counted.
    clickCloseBox(&magnifier);
    QVERIFY(!magnifier.isVisible());
    Q_EMIT app->sgGMouseMoveEvent(QPoint(400, 300));
    QCOMPARE(magnifier.moves, 1);

    magnifier.showFrame(true);
    Q_EMIT app->sgGMouseMoveEvent(QPoint(0, 0));
    QCOMPARE(magnifier.moves, 2);
    magnifier.showFrame(false);
}

void InPlacePanelsTest::cleanupTestCase()
{
    // Releases singletons while the application still exists.
    IInstanceTeardown::releaseAll();
}

int main(int argc, char** argv)
{
    // The application is built before the test object and is destroyed after qExec returns.
    IApplication app(QStringLiteral("tst_inplacepanels"), argc, argv);
    InPlacePanelsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inplacepanels.moc"
