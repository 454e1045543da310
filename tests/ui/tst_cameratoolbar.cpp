/*
 * Unit tests for the camera toolbar built with no parent, checking each of its fourteen buttons
 * against a table of tooltip, icon paths, checkability, size and style-sheet shape. Other tests
 * cover how clicks and the enable and check calls reach sgButtonClick, how the scale globals set
 * the bar's height and corner radius, how the row is laid out, and where buttonPos places a
 * button. A local subclass counts the id map's entries so tests can see that unknown ids never add
 * to it. init puts the three scale globals back to 1 before every test.
 */
#include "ToolButtons.h"
#include "app/SettingsVariables.h"
#include "ui/ICameraToolBar.h"
#include "ui/kit/IIToolButton.h"

#include "IconChecks.h"

#include <QtTest>

namespace {

// Resource folder put in front of every icon file name in the table; the test compares the
// button's icon path with prefix plus name exactly.
const QString prefix = QStringLiteral(":/cameratoolbar/cameratoolbar/");

// Exposes the id map, so a test sees that lookups never grow it.
class CameraToolBar : public ICameraToolBar
{
public:
    // A null parent makes each bar its own top-level window, which is why the tests can move and
    // show it directly.
    CameraToolBar()
        : ICameraToolBar(nullptr)
    {
    }
    // Size of the base class's buttons map, which should stay at 14, one entry per button.
    int mappedIds() const { return buttons.size(); }
};

} // namespace

class CameraToolBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void buttonsFollowTheTable_data();
    void buttonsFollowTheTable();
    void barHoldsExactlyIdsZeroToThirteen();
    void idsWithoutButtonAreTolerated_data();
    void idsWithoutButtonAreTolerated();

    void clicksAreForwardedUnchanged_data();
    void clicksAreForwardedUnchanged();
    void disabledButtonEmitsNothingUntilEnabled();
    void setButtonCheckedEmitsNothing();

    void scaleSetsHeightAndRadius_data();
    void scaleSetsHeightAndRadius();
    void layoutCentresRowAndJoinsSnapPair();
    void buttonPosFollowsTheWindow();
};

void CameraToolBarTest::init()
{
    // The scale values are globals that outlive a test, and scaleSetsHeightAndRadius changes them
    // before building a bar, so every test must start from 1.
    uiScale = uiScaleX = uiScaleY = 1;
}

void CameraToolBarTest::buttonsFollowTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("normalIcon");
    QTest::addColumn<QString>("pressedIcon");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QSize>("size");
    // Corners and padding as written into the style sheet.
    QTest::addColumn<QString>("shape");

    // Ids 0 to 9 all share this shape; the snap pair and the two wide buttons below differ.
    const QString bordered8 = QStringLiteral("border-radius:10px;padding:8px;");
    QTest::newRow("0 focus") << 0 << "Focus and Exposure"
                             << "ccameracontrolnormal.svg"
                             << "ccameracontrolclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("1 magnifier") << 1 << "Magnifier"
                                 << "cmagnifiernormal.svg"
                                 << "cmagnifierclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("2 resolution") << 2 << "Resolution"
                                  << "cpixratenormal.svg"
                                  << "cpixrateclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("3 zoom in") << 3 << "Zoom-in"
                               << "caddscalenormal.svg"
                               << "caddscaleclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("4 zoom out") << 4 << "Zoom-out"
                                << "csubscalenormal.svg"
                                << "csubscaleclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("5 rotate") << 5 << "Rotate"
                              << "crotatenormal.svg"
                              << "crotateclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("6 freeze") << 6 << "Freeze"
                              << "cfreezenormal.svg"
                              << "cfreezeclick.svg" << true << QSize(85, 60) << bordered8;
    QTest::newRow("7 colour") << 7 << "Color-adjusting"
                              << "cparameternormal.svg"
                              << "cparameterclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("8 reset") << 8 << "Self-adapting"
                             << "cresetnormal.svg"
                             << "cresetclick.svg" << false << QSize(85, 60) << bordered8;
    QTest::newRow("9 auto edge") << 9 << "Automatic edging"
                                 << "autoedgenormal.svg"
                                 << "autoedgeclick.svg" << true << QSize(85, 60) << bordered8;
    // The snap and photo-mode halves round only their outer corners and carry a one-pixel black
    // border; the layout test checks that they touch.
    QTest::newRow("10 snap") << 10 << "Snap"
                             << "ccameranormal.svg"
                             << "ccameraclick.svg" << false << QSize(102, 72)
                             << "border-top-left-radius:10px;border-bottom-left-radius:10;border:1px solid black;"
                                "padding:8px;";
    QTest::newRow("11 photo mode") << 11 << "Photo-mode"
                                   << "cdropnoranl.svg"
                                   << "cdropclick.svg" << false << QSize(52, 72)
                                   << "border-top-right-radius:10px;border-bottom-right-radius:10;border:1px solid "
                                      "black;padding:8px;";
    // Recording and OCR are the wide buttons, 154 by 72, with more padding than the rest.
    QTest::newRow("12 recording") << 12 << "Video-Recording"
                                  << "cvediorecordnormal.svg"
                                  << "cvediorecordclick.svg" << true << QSize(154, 72)
                                  << "border-radius:10px;padding:16px;";
    QTest::newRow("13 ocr") << 13 << "OCR"
                            << "cocrnormal.svg"
                            << "cocrclick.svg" << false << QSize(154, 72) << "border-radius:10px;padding:18px;";
}

void CameraToolBarTest::buttonsFollowTheTable()
{
    QFETCH(int, id);
    QFETCH(QString, toolTip);
    QFETCH(QString, normalIcon);
    QFETCH(QString, pressedIcon);
    QFETCH(bool, checkable);
    QFETCH(QSize, size);
    QFETCH(QString, shape);

    CameraToolBar bar;
    IIToolButton* button = buttonWithId(&bar, id);
    QVERIFY(button);
    // The tooltip is wrapped in font markup, so only its end is matched: the text must come right
    // after a ">" and right before "</font>".
    QVERIFY(button->toolTip().endsWith(">" + toolTip + "</font>"));
    QCOMPARE(button->normalIcon(), prefix + normalIcon);
    QCOMPARE(button->pressedIcon(), prefix + pressedIcon);
    // Equal paths alone would pass even if the file were absent from the resources, so each icon
    // is also loaded.
    QVERIFY2(pictureLoads(button->normalIcon()), qPrintable(button->normalIcon()));
    QVERIFY2(pictureLoads(button->pressedIcon()), qPrintable(button->pressedIcon()));
    QCOMPARE(button->isCheckable(), checkable);
    QCOMPARE(button->size(), size);
    // A substring check, since the style sheet holds more rules than the shape.
    QVERIFY2(button->styleSheet().contains(shape), qPrintable(button->styleSheet()));
}

void CameraToolBarTest::barHoldsExactlyIdsZeroToThirteen()
{
    CameraToolBar bar;
    QList<int> ids;
    // Ids come from every IIToolButton child, so a missing, extra or repeated button shows up in
    // the sorted list.
    for (IIToolButton* button : bar.findChildren<IIToolButton*>())
        ids << button->buttonId().toInt();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }));
    QCOMPARE(bar.mappedIds(), 14);
}

void CameraToolBarTest::idsWithoutButtonAreTolerated_data()
{
    QTest::addColumn<int>("id");
    // CameraChooser is an enum value with no button on this bar; -1 and 1000 lie outside every id.
    QTest::newRow("camera chooser has no button") << int(CameraToolBarButton::CameraChooser);
    QTest::newRow("negative") << -1;
    QTest::newRow("far out") << 1000;
}

void CameraToolBarTest::idsWithoutButtonAreTolerated()
{
    QFETCH(int, id);

    CameraToolBar bar;
    // The bar sits at 300,400, so a result that added the bar's position for an unknown id would
    // not equal (0,0).
    bar.move(300, 400);
    bar.show();
    QCOMPARE(bar.buttonPos(id), QPoint(0, 0));
    bar.setButtonEnabled(id, false);
    bar.setButtonChecked(id, true);
    // The count still being 14 after the enable and check calls shows the unknown id was not added
    // to the map.
    QCOMPARE(bar.mappedIds(), 14);
    for (IIToolButton* button : bar.findChildren<IIToolButton*>()) {
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isChecked());
    }
}

void CameraToolBarTest::clicksAreForwardedUnchanged_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<bool>>("reported");

    // Each list holds the checked flag carried by successive clicks, e.g. freeze reports true,
    // false, true over three clicks.
    QTest::newRow("freeze toggles") << 6 << QList<bool>({ true, false, true });
    QTest::newRow("auto edging toggles") << 9 << QList<bool>({ true, false });
    QTest::newRow("recording toggles") << 12 << QList<bool>({ true, false });
    // A button that is not checkable reports false on every click.
    QTest::newRow("zoom in is not checkable") << 3 << QList<bool>({ false, false });
    QTest::newRow("snap half reports its stored flag") << 10 << QList<bool>({ false, false });
    QTest::newRow("photo-mode half too") << 11 << QList<bool>({ false, false });
}

void CameraToolBarTest::clicksAreForwardedUnchanged()
{
    QFETCH(int, id);
    QFETCH(QList<bool>, reported);

    CameraToolBar bar;
    QSignalSpy clicks(&bar, &ICameraToolBar::sgButtonClick);
    IIToolButton* button = buttonWithId(&bar, id);
    // The button is clicked once per expected report; the loop index is not used.
    for (int i = 0; i < reported.size(); ++i)
        button->click();

    QCOMPARE(clicks.count(), reported.size());
    for (int i = 0; i < reported.size(); ++i) {
        // The first signal argument is the checked flag, the second the button id as a variant.
        QCOMPARE(clicks.at(i).at(0).toBool(), reported.at(i));
        QCOMPARE(clicks.at(i).at(1).value<QVariant>(), QVariant(id));
    }
}

void CameraToolBarTest::disabledButtonEmitsNothingUntilEnabled()
{
    CameraToolBar bar;
    bar.show();
    // QTest::mouseClick sends real mouse events, which need a shown, exposed widget; click() alone
    // bypasses the enabled check.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicks(&bar, &ICameraToolBar::sgButtonClick);
    IIToolButton* recording = buttonWithId(&bar, 12);

    // Opening the recording frame: the button was pressed, then disabled.
    recording->click();
    bar.setButtonEnabled(12, false);
    // A disabled button swallows the mouse click: the count stays at 1 and the button stays
    // checked.
    QTest::mouseClick(recording, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(recording->isChecked());

    // Closing the recording frame gives the button back, unchecked.
    bar.setButtonEnabled(12, true);
    bar.setButtonChecked(12, false);
    QVERIFY(!recording->isChecked());
    QTest::mouseClick(recording, Qt::LeftButton);
    QCOMPARE(clicks.count(), 2);
    // Unchecked by setButtonChecked, the button toggles to checked on the next mouse click and
    // reports true.
    QCOMPARE(clicks.at(1).at(0).toBool(), true);
    QCOMPARE(clicks.at(1).at(1).value<QVariant>(), QVariant(12));
}

void CameraToolBarTest::setButtonCheckedEmitsNothing()
{
    CameraToolBar bar;
    QSignalSpy clicks(&bar, &ICameraToolBar::sgButtonClick);

    bar.setButtonChecked(6, true);
    IIToolButton* freeze = buttonWithId(&bar, 6);
    QVERIFY(freeze->isChecked());
    // Only the widget's state changes; the button's stored flag is left alone.
    QVERIFY(!freeze->isButtonChecked());

    // Qt keeps a button that is not checkable unchecked.
    bar.setButtonChecked(3, true);
    QVERIFY(!buttonWithId(&bar, 3)->isChecked());

    QCOMPARE(clicks.count(), 0);

    // The next click goes on from the state that was set.
    freeze->click();
    QCOMPARE(clicks.count(), 1);
    // Freeze was set checked, so this click toggles it off and reports false.
    QCOMPARE(clicks.at(0).at(0).toBool(), false);
}

void CameraToolBarTest::scaleSetsHeightAndRadius_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("radius");

    // Height is 100 times the scale and the radius 10 times the scale truncated: 1.25 gives 125
    // and 12.5, which becomes 12, not 13.
    QTest::newRow("1") << 1.0 << 100 << 10;
    QTest::newRow("1.5") << 1.5 << 150 << 15;
    QTest::newRow("1.25 truncates") << 1.25 << 125 << 12;
}

void CameraToolBarTest::scaleSetsHeightAndRadius()
{
    QFETCH(double, scale);
    QFETCH(int, height);
    QFETCH(int, radius);

    uiScale = uiScaleX = uiScaleY = scale;
    CameraToolBar bar;
    QCOMPARE(bar.minimumHeight(), height);
    // Equal minimum and maximum fix the bar's height at exactly the scaled value.
    QCOMPARE(bar.maximumHeight(), height);
    const QString corner = QStringLiteral("border-radius:%1px;").arg(radius);
    for (int id : { 0, 6, 9, 12, 13 })
        QVERIFY2(buttonWithId(&bar, id)->styleSheet().contains(corner), qPrintable(QString::number(id)));
    // The split halves round their corners by the same truncated radius.
    QVERIFY(buttonWithId(&bar, 10)->styleSheet().contains(QStringLiteral("border-top-left-radius:%1px").arg(radius)));
}

void CameraToolBarTest::layoutCentresRowAndJoinsSnapPair()
{
    CameraToolBar bar;
    // A 1920-wide bar leaves spare width, so the stretches decide where the buttons go.
    bar.resize(1920, bar.height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QList<QRect> places;
    QRect row;
    for (int id = 0; id <= 13; ++id) {
        IIToolButton* button = buttonWithId(&bar, id);
        QVERIFY(button->isVisible());
        places << button->geometry();
        // The union of all button rectangles gives the row's top and bottom.
        row |= button->geometry();
    }
    // The row stands centred in the bar's height, with room to spare.
    QVERIFY(row.top() > 0);
    // QRect's bottom is inclusive, hence the minus 1: a bar 100 high with a 72-high row has top 14
    // and bottom 85, and 100 - 1 - 85 is also 14.
    QCOMPARE(row.top(), bar.height() - 1 - row.bottom());
    for (int id = 1; id <= 13; ++id)
        QVERIFY2(places[id].left() > places[id - 1].right(), qPrintable(QString::number(id)));
    // The snap and photo-mode halves touch with no gap.
    QCOMPARE(places[11].left(), places[10].right() + 1);
    // Stretches before, between the groups and after: equal space at both ends of the row.
    QVERIFY(places[10].left() - places[9].right() > places[9].left() - places[8].right());
    // One pixel of slack, as odd spare width cannot split evenly between the two ends.
    QVERIFY(qAbs(places[0].left() - (bar.width() - 1 - places[13].right())) <= 1);
}

void CameraToolBarTest::buttonPosFollowsTheWindow()
{
    CameraToolBar bar;
    bar.move(200, 300);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The window system may apply the move after the window is shown, so the position is polled.
    QTRY_COMPARE(bar.pos(), QPoint(200, 300));

    const QPoint inside = buttonWithId(&bar, 2)->pos();
    QCOMPARE(bar.buttonPos(2), QPoint(200, 300) + inside);
    bar.move(230, 340);
    // buttonPos adds the button's place inside the bar to the bar's current position, so it
    // follows each move of the window.
    QTRY_COMPARE(bar.buttonPos(2), QPoint(230, 340) + inside);
}

QTEST_MAIN(CameraToolBarTest)
#include "tst_cameratoolbar.moc"
