/*
 * Tests `IIToolButton` through its five constructor overloads: title bar, bordered, single icon,
 * split and text. `init` resets the global `uiScale` to 1. The size, style and tool-tip tests set
 * the scale before building a button, because the expected style sheets, sizes and font sizes are
 * the base numbers times that scale. Other tests cover the `sgButtonClick` signal with its state
 * and id, and the stored check flag from `setButtonChecked` as separate from the widget's own
 * checked state. They also cover text layout, `setButtonSize` taking sizes unscaled, and which
 * icon the stored check state picks.
 */
#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// These icon paths show up verbatim in the expected style sheets and are compared with the icon
// getters.
const QString normal = QStringLiteral(":/title/title/tsettingnormal.svg");
const QString pressed = QStringLiteral(":/root/root/close.svg");
// These must equal the kit's `gradientA` and `gradientB`, which `gradientsAreTheSharedValues`
// checks. Each string ends in ';', so the sheets below contain ';;' after a gradient.
const QString A = QStringLiteral(
    "qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(80, 80, 80, 255), stop:1 rgba(40,40,40, 0));");
const QString B = QStringLiteral("qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(40, 40, 40, 255), "
                                 "stop:0.5 rgba(40,40,40, 0),stop:1 rgba(40,40,40, 255));");

// `Text` falls into `makeButton`'s default branch, as does any value past it.
enum Kind { TitleBar, Bordered, SingleIcon, Split, Text };

// One button of each kind with the arguments the bars and panels use.
IIToolButton* makeButton(int kind, bool checkable, QWidget* parent = nullptr)
{
    const QVariant id(7);
    switch (kind) {
    case TitleBar:
        // Title-bar overload: 40x40 with padding 8. The style rows show a 2px radius and the 8px
        // padding, both multiplied by the scale.
        return new IIToolButton(id, QStringLiteral("Settings"), normal, pressed, checkable, 40, 40, 8, parent);
    case Bordered:
        // Bordered overload: the 15 is the border radius, which the style keeps unscaled; the size
        // is 85x60 with padding 8.
        return new IIToolButton(id, QStringLiteral("Freeze"), normal, pressed, 15, checkable, 85, 60, 8, parent);
    case SingleIcon:
        // Single-icon overload with no pressed icon: 50x50 with padding 6. The style adds a 4px
        // radius times the scale.
        return new IIToolButton(id, QStringLiteral("Pencil"), normal, checkable, 50, 50, 6, parent);
    case Split: // never checkable: the argument has no say
        // The 2 selects the left-corner mode that `cornerRadiusStyle` also maps 2 to, as the split
        // style rows show.
        return new IIToolButton(id, QStringLiteral("Snap"), normal, pressed, 102, 72, 2, 8, parent);
    default:
        // Text overload: 80x30. The 1 selects all four corners, as in the text style rows.
        return new IIToolButton(id, QStringLiteral("Cancel"), 80, 30, 1, checkable, parent);
    }
}

} // namespace

class ToolButtonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void gradientsAreTheSharedValues();
    void styleSheetFollowsKindAndScale_data();
    void styleSheetFollowsKindAndScale();
    void toolTipUsesKitFontAndColour_data();
    void toolTipUsesKitFontAndColour();
    void cornerRadiusStyleRoundsNamedCorners_data();
    void cornerRadiusStyleRoundsNamedCorners();

    void clickReportsStateAndId_data();
    void clickReportsStateAndId();
    void setButtonCheckedEmitsNothingAndOutlivesClicks();
    void textButtonStretchesAlongZeroDimension();
    void textUnderIconNeedsText();
    void setButtonSizeIsUnscaled();
    void iconsFollowStoredCheckState();
};

void ToolButtonTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
}

void ToolButtonTest::gradientsAreTheSharedValues()
{
    QCOMPARE(gradientA, A);
    QCOMPARE(gradientB, B);
}

void ToolButtonTest::styleSheetFollowsKindAndScale_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("style");

    const QString n = normal;
    const QString p = pressed;
    // A non-checkable title-bar button has base B with A on hover and press. The checkable row
    // swaps these and adds a `:checked` block.
    QTest::newRow("title bar, scale 1") << int(TitleBar) << false << 1.0 << QSize(40, 40)
                                        << "QToolButton{border:none;background-color:" + B + ";image: url(" + n
            + ");border-radius:2px;padding:8px;}" + "QToolButton:hover{background-color:" + A + ";image: url(" + n
            + ");}" + "QToolButton:pressed{background-color:" + A + ";image: url(" + p + ");}";
    QTest::newRow("title bar, scale 1.5") << int(TitleBar) << false << 1.5 << QSize(60, 60)
                                          << "QToolButton{border:none;background-color:" + B + ";image: url(" + n
            + ");border-radius:3px;padding:12px;}" + "QToolButton:hover{background-color:" + A + ";image: url(" + n
            + ");}" + "QToolButton:pressed{background-color:" + A + ";image: url(" + p + ");}";
    // At scale 4/3: the size is 40*4/3 = 53.33, giving 53. The padding is 8*4/3 = 10.67, giving
    // 10. The radius 2*4/3 is written as 2.66667.
    QTest::newRow("title bar checkable, scale 4/3") << int(TitleBar) << true << 4.0 / 3 << QSize(53, 53)
                                                    << "QToolButton{border:none;background-color:" + A + ";image: url("
            + n + ");border-radius:2.66667px;padding:10px;}" + "QToolButton:hover{background-color:" + B
            + ";image: url(" + n + ");}" + "QToolButton:pressed{background-color:" + B + ";image: url(" + p + ");}"
            + "QToolButton:checked{background-color:" + B + ";image: url(" + p + ");}";
    QTest::newRow("bordered, scale 1") << int(Bordered) << false << 1.0 << QSize(85, 60)
                                       << "QToolButton{border:none;background-color:" + A
            + ";border:1px solid black;image: url(" + n + ");border-radius:15px;padding:8px;}"
            + "QToolButton:hover{background-color:" + B + ";image: url(" + n + ");}"
            + "QToolButton:pressed{background-color:" + B + ";image: url(" + p + ");}";
    // 85*1.5 = 127.5 gives 127 and 60*1.5 = 90, while the radius stays at 15 and the padding
    // becomes 8*1.5 = 12.
    QTest::newRow("bordered checkable, scale 1.5: radius unscaled")
        << int(Bordered) << true << 1.5 << QSize(127, 90)
        << "QToolButton{border:none;background-color:" + A + ";border:1px solid black;image: url(" + n
            + ");border-radius:15px;padding:12px;}" + "QToolButton:hover{background-color:" + B + ";image: url(" + n
            + ");}" + "QToolButton:pressed{background-color:" + B + ";image: url(" + p + ");}"
            + "QToolButton:checked{background-color:" + B + ";image: url(" + p + ");}";
    // The base is transparent with no pressed icon; hover and press add a black border. At scale
    // 1.5 the radius is 4*1.5 = 6 and the padding 6*1.5 = 9.
    QTest::newRow("single icon, scale 1") << int(SingleIcon) << false << 1.0 << QSize(50, 50)
                                          << "QToolButton{border:none;background-color:transparent;image: url(" + n
            + ");border-radius:4px;padding:6px;}" + "QToolButton:hover{background-color:" + A
            + ";border:1px solid black;}" + "QToolButton:pressed{background-color:" + B + ";border:1px solid black;}";
    QTest::newRow("single icon checkable, scale 1.5")
        << int(SingleIcon) << true << 1.5 << QSize(75, 75)
        << "QToolButton{border:none;background-color:transparent;image: url(" + n + ");border-radius:6px;padding:9px;}"
            + "QToolButton:hover{background-color:" + A + ";border:1px solid black;}"
            + "QToolButton:pressed{background-color:" + B + ";border:1px solid black;}"
            + "QToolButton:checked{background-color:" + B + ";border:1px solid black;}";
    QTest::newRow("split, scale 1") << int(Split) << false << 1.0 << QSize(102, 72)
                                    << "QToolButton{border:none;background-color:" + A + ";image: url(" + n
            + ");border-top-left-radius:10px;border-bottom-left-radius:10;border:1px solid black;padding:8px;}"
            + "QToolButton:hover{background-color:" + B + ";image: url(" + n + ");}"
            + "QToolButton:pressed{background-color:" + B + ";image: url(" + p + ");}";
    // `checkable` is true here, but a split button is never checkable, so no `:checked` block
    // appears. The size is 102*1.5 = 153 by 72*1.5 = 108, and the radius 10 becomes 15.
    QTest::newRow("split, scale 1.5") << int(Split) << true << 1.5 << QSize(153, 108)
                                      << "QToolButton{border:none;background-color:" + A + ";image: url(" + n
            + ");border-top-left-radius:15px;border-bottom-left-radius:15;border:1px solid black;padding:12px;}"
            + "QToolButton:hover{background-color:" + B + ";image: url(" + n + ");}"
            + "QToolButton:pressed{background-color:" + B + ";image: url(" + p + ");}";
    // White text with all four corners rounded; hover and press turn the text orange. At scale 1.5
    // the size is 80*1.5 = 120 by 30*1.5 = 45.
    QTest::newRow("text, scale 1") << int(Text) << false << 1.0 << QSize(80, 30)
                                   << "QToolButton{border:none;border:1px solid black;color:white;background-color:" + A
            + ";border-top-left-radius:10px;border-bottom-left-radius:10;border-top-right-radius:10px;"
              "border-bottom-right-radius:10}"
            + "QToolButton:hover{color:rgb(235,120,7);background-color:" + B + ";}"
            + "QToolButton:pressed{color:rgb(235,120,7);background-color:" + B + ";}";
    QTest::newRow("text checkable, scale 1.5")
        << int(Text) << true << 1.5 << QSize(120, 45)
        << "QToolButton{border:none;border:1px solid black;color:white;background-color:" + A
            + ";border-top-left-radius:15px;border-bottom-left-radius:15;border-top-right-radius:15px;"
              "border-bottom-right-radius:15}"
            + "QToolButton:hover{color:rgb(235,120,7);background-color:" + B + ";}"
            + "QToolButton:pressed{color:rgb(235,120,7);background-color:" + B + ";}"
            + "QToolButton:checked{color:rgb(235,120,7);background-color:" + B + ";}";
}

void ToolButtonTest::styleSheetFollowsKindAndScale()
{
    QFETCH(int, kind);
    QFETCH(bool, checkable);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(QString, style);

    uiScale = scale;
    // The button has no parent, so the scoped pointer deletes it when the test ends.
    QScopedPointer<IIToolButton> button(makeButton(kind, checkable));
    QCOMPARE(button->styleSheet(), style);
    QCOMPARE(button->buttonSize(), size);
    QCOMPARE(button->minimumSize(), size);
    QCOMPARE(button->maximumSize(), size);
    // The split overload ignores `checkable`, so only the other kinds can report true here.
    QCOMPARE(button->isCheckable(), checkable && kind != Split);
    QCOMPARE(button->buttonId(), QVariant(7));
}

void ToolButtonTest::toolTipUsesKitFontAndColour_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("toolTip");

    // The font size follows the scale: 20px at 1, 30px at 1.5 and 26px at 4/3, where 26.67 is cut
    // to 26. The text is the name given to the constructor.
    QTest::newRow("icon button at scale 1") << int(
        TitleBar) << 1.0 << "<font style = 'font-family:微软雅黑; font-size:20px; color:#577676;'>Settings</font>";
    QTest::newRow("icon button at scale 1.5")
        << int(Split) << 1.5 << "<font style = 'font-family:微软雅黑; font-size:30px; color:#577676;'>Snap</font>";
    QTest::newRow("text button shows its text")
        << int(Text) << 4.0 / 3 << "<font style = 'font-family:微软雅黑; font-size:26px; color:#577676;'>Cancel</font>";
}

void ToolButtonTest::toolTipUsesKitFontAndColour()
{
    QFETCH(int, kind);
    QFETCH(double, scale);
    QFETCH(QString, toolTip);

    uiScale = scale;
    QScopedPointer<IIToolButton> button(makeButton(kind, false));
    QCOMPARE(button->toolTip(), toolTip);
}

void ToolButtonTest::cornerRadiusStyleRoundsNamedCorners_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fragment");

    // Modes map to corners: 1 is all, 2 left, 3 right, 4 top, 5 bottom, and 6-9 are single
    // corners. Values outside 1-9 give an empty string.
    QTest::newRow("0 none") << 0 << QString();
    QTest::newRow("1 all") << 1
                           << "border-top-left-radius:10px;border-bottom-left-radius:10;border-top-right-radius:10px;"
                              "border-bottom-right-radius:10";
    QTest::newRow("2 left") << 2 << "border-top-left-radius:10px;border-bottom-left-radius:10";
    QTest::newRow("3 right") << 3 << "border-top-right-radius:10px;border-bottom-right-radius:10";
    QTest::newRow("4 top") << 4 << "border-top-left-radius:10px;border-top-right-radius:10";
    QTest::newRow("5 bottom") << 5 << "border-bottom-left-radius:10px;border-bottom-right-radius:10";
    QTest::newRow("6 top left") << 6 << "border-top-left-radius:10px;";
    QTest::newRow("7 top right") << 7 << "border-top-right-radius:10px;";
    QTest::newRow("8 bottom left") << 8 << "border-bottom-left-radius:10px;";
    QTest::newRow("9 bottom right") << 9 << "border-bottom-right-radius:10px;";
    QTest::newRow("10 none") << 10 << QString();
    QTest::newRow("-1 none") << -1 << QString();
}

void ToolButtonTest::cornerRadiusStyleRoundsNamedCorners()
{
    QFETCH(int, mode);
    QFETCH(QString, fragment);

    QScopedPointer<IIToolButton> button(makeButton(Text, false));
    // `init` leaves `uiScale` at 1, so the radius 10 appears as given.
    QCOMPARE(button->cornerRadiusStyle(mode, 10), fragment);
}

void ToolButtonTest::clickReportsStateAndId_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("storedChecked");
    QTest::addColumn<QList<bool>>("reported");

    // Each row clicks twice, once with the mouse and once with `click()`. Checkable buttons toggle
    // and report true, then false. Split buttons report the state stored by `setButtonChecked`
    // both times.
    QTest::newRow("title bar") << int(TitleBar) << false << false << QList<bool> { false, false };
    QTest::newRow("title bar checkable") << int(TitleBar) << true << false << QList<bool> { true, false };
    QTest::newRow("bordered checkable") << int(Bordered) << true << false << QList<bool> { true, false };
    QTest::newRow("single icon checkable") << int(SingleIcon) << true << false << QList<bool> { true, false };
    QTest::newRow("single icon") << int(SingleIcon) << false << false << QList<bool> { false, false };
    QTest::newRow("text checkable") << int(Text) << true << false << QList<bool> { true, false };
    QTest::newRow("text") << int(Text) << false << false << QList<bool> { false, false };
    QTest::newRow("split") << int(Split) << false << false << QList<bool> { false, false };
    QTest::newRow("split reports the stored state") << int(Split) << false << true << QList<bool> { true, true };
}

void ToolButtonTest::clickReportsStateAndId()
{
    QFETCH(int, kind);
    QFETCH(bool, checkable);
    QFETCH(bool, storedChecked);
    QFETCH(QList<bool>, reported);

    // The layout reparents the button into `window`, which deletes it. Showing the window lets the
    // real mouse click reach it.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    IIToolButton* button = makeButton(kind, checkable);
    layout->addWidget(button);
    button->setButtonChecked(storedChecked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Argument 0 of each emission is the reported state and argument 1 is the button id.
    QSignalSpy clicks(button, &IIToolButton::sgButtonClick);
    QTest::mouseClick(button, Qt::LeftButton);
    button->click();
    QCOMPARE(clicks.count(), reported.count());
    for (int i = 0; i < reported.count(); ++i) {
        QCOMPARE(clicks.at(i).at(0).toBool(), reported.at(i));
        QCOMPARE(clicks.at(i).at(1).value<QVariant>(), QVariant(7));
    }
}

void ToolButtonTest::setButtonCheckedEmitsNothingAndOutlivesClicks()
{
    QScopedPointer<IIToolButton> button(makeButton(Bordered, true));
    QSignalSpy clicks(button.data(), &IIToolButton::sgButtonClick);

    // Sets both the widget's checked state and the stored flag, without emitting `sgButtonClick`.
    button->setButtonChecked(true);
    QVERIFY(button->isChecked());
    QVERIFY(button->isButtonChecked());
    QCOMPARE(clicks.count(), 0);

    // A click changes the widget's state and look but not the stored flag.
    button->click();
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!button->isChecked());
    QVERIFY(button->isButtonChecked());

    // Later clicks report the new id; `clicks.at(1)` is the second emission.
    button->setButtonId(QStringLiteral("other"));
    button->click();
    QCOMPARE(clicks.at(1).at(1).value<QVariant>(), QVariant(QStringLiteral("other")));
}

void ToolButtonTest::textButtonStretchesAlongZeroDimension()
{
    uiScale = 1.5;
    QWidget row;
    auto* rowLayout = new QHBoxLayout(&row);
    // A zero width leaves this button free to stretch across the 500-wide row, while its height is
    // fixed at 30*1.5 = 45. The tall button is the reverse, with a width of 80*1.5 = 120.
    auto* wide = new IIToolButton(QVariant(1), QStringLiteral("Wide"), 0, 30, 1, false, nullptr);
    rowLayout->addWidget(wide);
    QWidget column;
    auto* columnLayout = new QVBoxLayout(&column);
    auto* tall = new IIToolButton(QVariant(2), QStringLiteral("Tall"), 80, 0, 1, false, nullptr);
    columnLayout->addWidget(tall);
    row.resize(500, 200);
    column.resize(500, 400);
    // Showing the windows makes their layouts give the buttons their sizes.
    row.show();
    column.show();

    QCOMPARE(wide->height(), 45);
    QVERIFY(wide->width() > 400);
    QCOMPARE(tall->width(), 120);
    QVERIFY(tall->height() > 300);
    QCOMPARE(wide->text(), QStringLiteral("Wide"));
    QCOMPARE(wide->QToolButton::text(), QStringLiteral("Wide"));
    QCOMPARE(wide->font().bold(), true);
}

void ToolButtonTest::textUnderIconNeedsText()
{
    // The bordered button is built without text, so `setTextUnderIcon(true)` changes nothing until
    // text is set.
    QScopedPointer<IIToolButton> icon(makeButton(Bordered, false));
    const Qt::ToolButtonStyle before = icon->toolButtonStyle();
    icon->setTextUnderIcon(true);
    QVERIFY(!icon->isTextUnderIcon());
    QCOMPARE(icon->toolButtonStyle(), before);

    icon->setButtonText(QStringLiteral("Rotate"));
    QCOMPARE(icon->text(), QStringLiteral("Rotate"));
    icon->setTextUnderIcon(true);
    QVERIFY(icon->isTextUnderIcon());
    QCOMPARE(icon->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    icon->setTextUnderIcon(false);
    // Turning it off gives `IconOnly`, whatever the style was before.
    QCOMPARE(icon->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

void ToolButtonTest::setButtonSizeIsUnscaled()
{
    uiScale = 1.5;
    QScopedPointer<IIToolButton> button(makeButton(TitleBar, false));
    const QString style = button->styleSheet();
    // At `uiScale` 1.5 the size is still taken as given, the icon size follows as 40x15, and the
    // style sheet is left as it was.
    button->setButtonSize(QSize(40, 30));
    QCOMPARE(button->buttonSize(), QSize(40, 30));
    QCOMPARE(button->minimumSize(), QSize(40, 30));
    QCOMPARE(button->maximumSize(), QSize(40, 30));
    QCOMPARE(button->iconSize(), QSize(40, 15));
    QCOMPARE(button->styleSheet(), style);
}

void ToolButtonTest::iconsFollowStoredCheckState()
{
    QScopedPointer<IIToolButton> button(makeButton(Bordered, true));
    // With the stored flag unchecked, setting only the pressed icon leaves the icon null; setting
    // the normal one fills it in.
    button->setPressedIcon(pressed);
    QVERIFY(button->icon().isNull());
    button->setNormalIcon(normal);
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->normalIcon(), normal);
    QCOMPARE(button->pressedIcon(), pressed);

    QScopedPointer<IIToolButton> checked(makeButton(Bordered, true));
    // With the stored flag checked, the roles are reversed: the normal icon alone leaves the icon
    // null, and the pressed one fills it in.
    checked->setButtonChecked(true);
    checked->setNormalIcon(normal);
    QVERIFY(checked->icon().isNull());
    checked->setPressedIcon(pressed);
    QVERIFY(!checked->icon().isNull());
}

int main(int argc, char** argv)
{
    // The kit's font sizes are given for a 96 DPI desktop.
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    ToolButtonTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toolbutton.moc"
