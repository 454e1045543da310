// The pen pop-ups of the board toolbar against the board service on a real board view: what each
// choice does to the board's ink, eraser and tool, and what reaches the settings file.
#include "../ui/ModalAnswers.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"
#include "board/IBoardState.h"
#include "board/ISlide.h"
#include "board/ModeType.h"
#include "board/widgets/ICustomSlider.h"
#include "panels/IColorFrame.h"
#include "panels/IEraseFrame.h"
#include "panels/IFigureFrame.h"
#include "panels/IThicknessFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIColorButton.h"
#include "ui/kit/IIToolButton.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

namespace {

// The application object, answering with a main window the test builds.
class PanelTestApplication : public IApplication
{
public:
    using IApplication::IApplication;
    // Lets panels that ask the application for its main window reach the MainFrame built in
    // initTestCase; null before that and after cleanup.
    MainFrame* mainFrame() override { return frame; }
    MainFrame* frame = nullptr;
};

PanelTestApplication* testApp()
{
    // Valid only because main constructs a PanelTestApplication as the application object.
    return static_cast<PanelTestApplication*>(qApp);
}

QVariant storedValue(const QString& key)
{
    // Reads the settings file itself as INI, so a check sees what reached the file and not only
    // the in-memory settings variables.
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    return file.value(key);
}

void writeStored(const QString& key, const QVariant& value)
{
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    // The QSettings destructor writes the value out, so the file holds it once this returns.
    file.setValue(key, value);
}

QList<QVariant> checkedSwatches(QWidget* panel)
{
    // Ids of the checked colour buttons in findChildren order; empty when none is checked.
    QList<QVariant> ids;
    for (IIColorButton* button : panel->findChildren<IIColorButton*>()) {
        if (button->isButtonChecked())
            ids << button->buttonId();
    }
    return ids;
}

QList<int> checkedFigures(QWidget* panel)
{
    QList<int> ids;
    for (IIToolButton* button : panel->findChildren<IIToolButton*>()) {
        if (button->isButtonChecked())
            ids << button->buttonId().toInt();
    }
    return ids;
}

IIColorButton* swatch(QWidget* panel, const QVariant& id)
{
    // First colour button with this id, or nullptr; ids are thicknesses in the thickness panel and
    // QColors in the colour panel.
    for (IIColorButton* button : panel->findChildren<IIColorButton*>()) {
        if (button->buttonId() == id)
            return button;
    }
    return nullptr;
}

IIToolButton* toolButton(QWidget* panel, int id)
{
    // First tool button with this id, or nullptr; the figure ids 0 to 4 and the colour panel's 9
    // are looked up here.
    for (IIToolButton* button : panel->findChildren<IIToolButton*>()) {
        if (button->buttonId() == QVariant(id))
            return button;
    }
    return nullptr;
}

// A user's change of the slider: the number box takes typed text as the slider's value.
void typeIntoSlider(ICustomSlider* slider, int value)
{
    slider->valueEdit()->setText(QString::number(value));
}

} // namespace

class PenPanelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void thicknessClickAppliesAndStoresAtOnce();
    void thicknessWithoutADiscChecksNone();
    void colourSwatchFollowsTheGivenColour_data();
    void colourSwatchFollowsTheGivenColour();
    void colourDialog_data();
    void colourDialog();
    void transparencyPreviewStyle_data();
    void transparencyPreviewStyle();
    void transparencyAppliesOnlyWhenHidden();
    void transparencyStartValue_data();
    void transparencyStartValue();
    void eraserStartSize_data();
    void eraserStartSize();
    void eraserSizeReplacesTheEraserButtonsSize();
    void figureOpeningSelectsTheCurrentTool();
    void figureButtonsSelectTheirTool_data();
    void figureButtonsSelectTheirTool();
    void figureIdWithoutAButton();

private:
    // The board's ink state, where each panel choice is checked to have landed.
    IBoardState* ink() const { return board->boardState(); }

    IBoard* board = nullptr;
    ISlide* slide = nullptr;
    QWidget* host = nullptr;
};

void PenPanelsTest::initTestCase()
{
    // Scale fixed at 1.0 and settings loaded before the main window or any panel is built.
    uiScale = uiScaleX = uiScaleY = 1.0;
    IConfigureService::instance()->load();
    auto* frame = new MainFrame(testApp(), nullptr);
    // Set before setApplication, which the test then expects to report this frame's board.
    testApp()->frame = frame;
    host = frame;
    board = frame->board;
    // Made without a parent, so cleanupTestCase deletes it itself.
    slide = new ISlide(nullptr);
    board->appendSlide(slide, true);
    QVERIFY(IBoardService::instance()->setApplication(testApp()));
    // Every ink check reads this board, so the service must report the same one.
    QCOMPARE(IBoardService::instance()->board(), board);
}

void PenPanelsTest::cleanupTestCase()
{
    delete testApp()->frame;
    // Cleared so that mainFrame() returns nullptr instead of the deleted window.
    testApp()->frame = nullptr;
    delete slide;
    IInstanceTeardown::releaseAll();
}

void PenPanelsTest::thicknessClickAppliesAndStoresAtOnce()
{
    IThicknessFrame frame(testApp(), host);
    // A new panel starts with no disc checked and thickness 0.
    QCOMPARE(checkedSwatches(&frame), QList<QVariant>());
    QCOMPARE(frame.currentThickness(), 0);
    frame.showFrame(true);

    QTest::mouseClick(swatch(&frame, 5), Qt::LeftButton);
    // Clicking 5 then 20 leaves only 20 checked: the discs act as one choice, and each click
    // applies at once to the ink and the file while the pop-up stays open.
    QTest::mouseClick(swatch(&frame, 20), Qt::LeftButton);
    QCOMPARE(checkedSwatches(&frame), QList<QVariant>({ 20 }));
    QCOMPARE(frame.currentThickness(), 20);
    QCOMPARE(ink()->inkThickness(), 20.0);
    QCOMPARE(storedValue("pencil/thickness").toInt(), 20);
    QVERIFY(frame.isVisible());

    // The checked disc toggles itself off on the click; the pop-up checks it again and stores anew.
    writeStored("pencil/thickness", 3);
    QTest::mouseClick(swatch(&frame, 20), Qt::LeftButton);
    QCOMPARE(checkedSwatches(&frame), QList<QVariant>({ 20 }));
    QVERIFY(swatch(&frame, 20)->isChecked());
    QCOMPARE(storedValue("pencil/thickness").toInt(), 20);
}

void PenPanelsTest::thicknessWithoutADiscChecksNone()
{
    IThicknessFrame frame(testApp(), host);
    frame.setCurrentThickness(7);
    QCOMPARE(checkedSwatches(&frame), QList<QVariant>({ 7 }));

    // 7 has a disc and 4 does not: an unlisted thickness unchecks every disc but is still applied
    // to the ink, the file and pencilThickness.
    frame.setCurrentThickness(4);
    QCOMPARE(checkedSwatches(&frame), QList<QVariant>());
    QCOMPARE(frame.currentThickness(), 4);
    QCOMPARE(ink()->inkThickness(), 4.0);
    QCOMPARE(storedValue("pencil/thickness").toInt(), 4);
    QCOMPARE(pencilThickness, 4);
}

void PenPanelsTest::colourSwatchFollowsTheGivenColour_data()
{
    QTest::addColumn<QColor>("given");
    QTest::addColumn<QList<QVariant>>("checked");
    // Swatch ids are the colours themselves, so the checked list holds QColors.
    QTest::newRow("pink, a swatch") << QColor(255, 0, 255) << QList<QVariant>({ QColor(255, 0, 255) });
    QTest::newRow("white, the last swatch") << QColor(Qt::white) << QList<QVariant>({ QColor(Qt::white) });
    QTest::newRow("no swatch's colour") << QColor(10, 20, 30) << QList<QVariant>();
}

void PenPanelsTest::colourSwatchFollowsTheGivenColour()
{
    QFETCH(QColor, given);
    QFETCH(QList<QVariant>, checked);
    IColorFrame frame(testApp(), host);
    // A new colour panel holds an invalid QColor and checks no swatch.
    QVERIFY(!frame.currentColor().isValid());
    QCOMPARE(checkedSwatches(&frame), QList<QVariant>());

    frame.setCurrentColor(given);
    QCOMPARE(checkedSwatches(&frame), checked);
    QCOMPARE(frame.currentColor(), given);
    QCOMPARE(ink()->inkColor(), given);
    // Reloading first makes pencilColor come from the settings, so the colour must have been
    // stored.
    IConfigureService::instance()->load();
    QCOMPARE(pencilColor, given);
}

void PenPanelsTest::colourDialog_data()
{
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QList<QVariant>>("checked");
    const QColor red(255, 0, 0);
    QTest::newRow("a swatch's colour") << QColor(0, 0, 255) << true << QColor(0, 0, 255)
                                       << QList<QVariant>({ QColor(0, 0, 255) });
    QTest::newRow("another colour") << QColor(10, 20, 30) << true << QColor(10, 20, 30) << QList<QVariant>();
    // Cancelling keeps the red set before the dialog, with the red swatch still checked; accepting
    // a swatch's colour checks that swatch, and any other colour checks none.
    QTest::newRow("cancelled") << QColor(10, 20, 30) << false << red << QList<QVariant>({ red });
}

void PenPanelsTest::colourDialog()
{
    QFETCH(QColor, answer);
    QFETCH(bool, accept);
    QFETCH(QColor, ink);
    QFETCH(QList<QVariant>, checked);
    IColorFrame frame(testApp(), host);
    frame.setCurrentColor(QColor(255, 0, 0));
    frame.showFrame(true);
    // Id 9 is the button labelled with three dots that opens the colour dialog.
    IIToolButton* more = toolButton(&frame, 9);
    QVERIFY(more);
    QCOMPARE(more->text(), QStringLiteral("..."));

    QWidget* dialogParent = nullptr;
    bool answered = false;
    // The callback runs on the next QColorDialog shown: it records the dialog's parent, sets the
    // answer and accepts or rejects, and answered must be set by the time click() returns.
    answerNextModal<QColorDialog>(
        [&](QColorDialog* dialog) {
            dialogParent = dialog->parentWidget();
            dialog->setCurrentColor(answer);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        },
        &answered);
    // Should the dialog never come up, this keeps the test from waiting on it for ever.
    QTimer::singleShot(10000, &frame, [] {
        // Acts only when the active modal widget is a colour dialog; otherwise the timer does
        // nothing.
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    more->click();

    QVERIFY(answered);
    // The dialog must belong to the main window, and the pop-up must still be open after the
    // dialog closes.
    QCOMPARE(dialogParent, host);
    QVERIFY(frame.isVisible());
    QCOMPARE(checkedSwatches(&frame), checked);
    QCOMPARE(frame.currentColor(), ink);
    // The fetched QColor named ink hides the member function, hence this->ink().
    QCOMPARE(this->ink()->inkColor(), ink);
    QCOMPARE(QColor(storedValue("pencil/color").toString()), ink);
}

void PenPanelsTest::transparencyPreviewStyle_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("style");
    // The preview's alpha is the transparency value itself, 255 when opaque and 0 when invisible;
    // the red is the pen colour set after construction.
    QTest::newRow("opaque") << 255 << "border:none;background-color:rgba(255,0,0,255);border-radius:10px;";
    QTest::newRow("invisible") << 0 << "border:none;background-color:rgba(255,0,0,0);border-radius:10px;";
}

void PenPanelsTest::transparencyPreviewStyle()
{
    QFETCH(int, value);
    QFETCH(QString, style);
    IConfigureService::instance()->setPencilColor(QColor(0, 0, 255));
    ITransparentFrame frame(testApp(), host);
    // Shown with the pen colour of the moment, not the one it was built with.
    IConfigureService::instance()->setPencilColor(QColor(255, 0, 0));
    frame.setTransparency(value);
    frame.showFrame(true);
    QLabel* preview = frame.findChild<QLabel*>();
    QVERIFY(preview);
    QCOMPARE(preview->styleSheet(), style);
    // The slider's tool tip shows the number it holds.
    QCOMPARE(frame.findChild<ICustomSlider*>()->toolTip(), QString::number(value));
}

void PenPanelsTest::transparencyAppliesOnlyWhenHidden()
{
    ITransparentFrame frame(testApp(), host);
    // The stored setting and the panel both start at 200, so any later change comes from the
    // panel.
    IConfigureService::instance()->setPencilTransparent(200);
    frame.setTransparency(200);
    frame.showFrame(true);
    auto* slider = frame.findChild<ICustomSlider*>();

    // While shown, typing 100 changes the panel and its preview's alpha, but the ink and the file
    // keep 200.
    typeIntoSlider(slider, 100);
    QCOMPARE(frame.transparency(), 100);
    QVERIFY(frame.findChild<QLabel*>()->styleSheet().contains(",100);"));
    QCOMPARE(ink()->inkOpacity(), 200);
    QCOMPARE(storedValue("pencil/transparent").toInt(), 200);

    // Hiding the pop-up applies the value to the ink, the file and pencilTransparent.
    frame.showFrame(false);
    QCOMPARE(ink()->inkOpacity(), 100);
    QCOMPARE(storedValue("pencil/transparent").toInt(), 100);
    QCOMPARE(pencilTransparent, 100);
}

void PenPanelsTest::transparencyStartValue_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("applied");
    // 0 is the slider's first position: the value must still follow it.
    QTest::newRow("0, where the slider starts") << 0 << 0;
    QTest::newRow("300 clamps") << 300 << 255;
    QTest::newRow("-5 clamps") << -5 << 0;
}

void PenPanelsTest::transparencyStartValue()
{
    QFETCH(int, stored);
    QFETCH(int, applied);
    ITransparentFrame frame(testApp(), host);
    // A new panel starts fully opaque, at 255.
    QCOMPARE(frame.transparency(), 255);
    // Values are clamped to 0..255, so 300 becomes 255 and -5 becomes 0; hiding then applies the
    // clamped value.
    frame.setTransparency(stored);
    QCOMPARE(frame.transparency(), applied);
    QCOMPARE(frame.findChild<ICustomSlider*>()->value(), applied);
    frame.showFrame(false);
    QCOMPARE(ink()->inkOpacity(), applied);
    QCOMPARE(storedValue("pencil/transparent").toInt(), applied);
}

void PenPanelsTest::eraserStartSize_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("applied");
    QTest::newRow("20, where the slider starts") << 20 << 20;
    // The eraser slider runs from 20 to 200, so 10 rises to 20 and 500 falls to 200.
    QTest::newRow("10 clamps") << 10 << 20;
    QTest::newRow("500 clamps") << 500 << 200;
    QTest::newRow("75") << 75 << 75;
}

void PenPanelsTest::eraserStartSize()
{
    QFETCH(int, stored);
    QFETCH(int, applied);
    // The stored size starts at 150, which no row applies, so the file check shows that hiding
    // stored the new size.
    IConfigureService::instance()->setEraseSize(150);
    IEraseFrame frame(testApp(), host);
    frame.setEraserSize(stored);
    QCOMPARE(frame.eraserSize(), applied);
    frame.showFrame(false);
    QCOMPARE(ink()->pointEraserSize(), QSizeF(applied, applied));
    QCOMPARE(storedValue("erase/size").toInt(), applied);
}

void PenPanelsTest::eraserSizeReplacesTheEraserButtonsSize()
{
    IEraseFrame frame(testApp(), host);
    frame.setEraserSize(60);
    // Hiding at 60 stores 60, the value the file must still hold after the typing below.
    frame.showFrame(false);

    // What the Eraser button does before it shows the pop-up.
    IBoardService::instance()->eraseMode(100, 0);
    frame.showFrame(true);
    // Opening the pop-up leaves the 100 set by the Eraser button on the ink, while the slider
    // still shows 60.
    QCOMPARE(ink()->pointEraserSize(), QSizeF(100, 100));
    QCOMPARE(frame.findChild<ICustomSlider*>()->toolTip(), QStringLiteral("60"));
    typeIntoSlider(frame.findChild<ICustomSlider*>(), 50);
    // Typing 50 while the pop-up is shown touches neither the ink nor the file.
    QCOMPARE(ink()->pointEraserSize(), QSizeF(100, 100));
    QCOMPARE(storedValue("erase/size").toInt(), 60);

    frame.showFrame(false);
    // Only on hiding does 50 replace the button's 100 on the ink, in the file and in eraseSize.
    QCOMPARE(ink()->pointEraserSize(), QSizeF(50, 50));
    QCOMPARE(storedValue("erase/size").toInt(), 50);
    QCOMPARE(eraseSize, 50);
}

void PenPanelsTest::figureOpeningSelectsTheCurrentTool()
{
    board->setModeType(ZW_IBOARD_ENUM::Selector);
    IFigureFrame frame(testApp(), host);
    // A new panel checks figure 0 but leaves the board's tool alone until it opens.
    QCOMPARE(checkedFigures(&frame), QList<int>({ 0 }));
    QCOMPARE(board->modeType(), int(ZW_IBOARD_ENUM::Selector));

    frame.showFrame(true);
    // Opening selects the tool of the checked figure: Line for figure 0.
    QCOMPARE(board->modeType(), int(ZW_IBOARD_ENUM::Line));

    QTest::mouseClick(toolButton(&frame, 4), Qt::LeftButton);
    frame.showFrame(false);
    board->setModeType(ZW_IBOARD_ENUM::Pencil);
    frame.showFrame(true);
    // The panel keeps the last figure clicked, the rectangle here, so opening it again turns the
    // Pencil into Rectangle.
    QCOMPARE(board->modeType(), int(ZW_IBOARD_ENUM::Rectangle));
    QCOMPARE(checkedFigures(&frame), QList<int>({ 4 }));
}

void PenPanelsTest::figureButtonsSelectTheirTool_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("toolTip");
    // Figure ids 0 to 4 map in order to line, circle, ellipse, isosceles triangle and rectangle.
    QTest::newRow("straight line") << 0 << int(ZW_IBOARD_ENUM::Line) << "Straight line";
    QTest::newRow("circle") << 1 << int(ZW_IBOARD_ENUM::Circle) << "Circle";
    QTest::newRow("oval") << 2 << int(ZW_IBOARD_ENUM::Ellipse) << "Oval";
    QTest::newRow("triangle") << 3 << int(ZW_IBOARD_ENUM::IsoscelesTriangle) << "Triangle";
    QTest::newRow("rectangle") << 4 << int(ZW_IBOARD_ENUM::Rectangle) << "Rectangle";
}

void PenPanelsTest::figureButtonsSelectTheirTool()
{
    QFETCH(int, id);
    QFETCH(int, mode);
    QFETCH(QString, toolTip);
    IFigureFrame frame(testApp(), host);
    frame.showFrame(true);
    IIToolButton* button = toolButton(&frame, id);
    QVERIFY(button);
    // The button wraps its tool tip in its own font.
    QVERIFY2(button->toolTip().contains(QLatin1Char('>') + toolTip + QLatin1Char('<')), qPrintable(button->toolTip()));

    // The second round clicks a button that is already checked: it must stay checked, select its
    // tool again after the mode is reset to Selector, and leave the pop-up open.
    for (int click = 0; click < 2; ++click) {
        board->setModeType(ZW_IBOARD_ENUM::Selector);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(board->modeType(), mode);
        QCOMPARE(checkedFigures(&frame), QList<int>({ id }));
        QVERIFY(button->isChecked());
        QVERIFY(frame.isVisible());
    }
}

void PenPanelsTest::figureIdWithoutAButton()
{
    IFigureFrame frame(testApp(), host);
    // Checking a figure selects its tool even while the panel is hidden: 2 gives Ellipse.
    frame.setCheckedFigure(2, true);
    QCOMPARE(board->modeType(), int(ZW_IBOARD_ENUM::Ellipse));

    board->setModeType(ZW_IBOARD_ENUM::Pencil);
    // 7 matches no button, so every figure is unchecked and the board's tool is left as it was.
    frame.setCheckedFigure(7, true);
    QCOMPARE(checkedFigures(&frame), QList<int>());
    QCOMPARE(board->modeType(), int(ZW_IBOARD_ENUM::Pencil));
    // 7 is now the current figure: opening selects it, which selects no tool.
    frame.showFrame(true);
    QCOMPARE(board->modeType(), int(ZW_IBOARD_ENUM::Pencil));
}

int main(int argc, char** argv)
{
    // Built before any test runs, since testApp() casts qApp to this type.
    PanelTestApplication app(QStringLiteral("tst_penpanels"), argc, argv);
    PenPanelsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_penpanels.moc"
