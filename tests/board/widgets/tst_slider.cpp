/*
 * Tests ISlider, a QSlider styled by a generated style sheet, and ICustomSlider, which joins an
 * ISlider, a QLineEdit value box with a QIntValidator and a QCheckBox. The last argument of
 * setValue chooses whether sgValueChanged is emitted, and a set value also carries the check
 * state, reported through sgStateChanged. Typed text moves the slider keystroke by keystroke,
 * clamped to the range, while the box keeps the typed text. Range changes clamp the value and
 * replace the validator. With the automatic check box, a checked box disables the slider and the
 * box.
 */
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/ISlider.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class SliderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void styleSheet_data();
    void styleSheet();
    void startState_data();
    void startState();
    void sizes_data();
    void sizes();
    void firstUserChangeIsReported();
    void silentSetValue_data();
    void silentSetValue();
    void loudSetValueRewritesTheBox();
    void typedValue_data();
    void typedValue();
    void rangeRenewsTheValidator();
    void checkBox_data();
    void checkBox();
};

void SliderTest::styleSheet_data()
{
    QTest::addColumn<int>("sizeFactor");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QString>("expected");

    // %1 is the groove thickness and %2 the inset of the groove's ends.
    const QString head
        = QStringLiteral("QSlider{background-color: transparent;}"
                         "QSlider::groove:horizontal{border: none;height: %1px;margin: 0px 0;left: %2px;right: %2px;}"
                         "QSlider::groove:Vertical{border: none;width: %1px;margin: 0px 0;top: %2px;bottom: %2px;}");
    // %1 is the page corner radius; horizontally the filled sub-page is coloured, vertically the
    // add-page.
    const QString pages
        = QStringLiteral("QSlider::sub-page:horizontal{border: none;background: #45c6d6;border-radius: %1px;}"
                         "QSlider::add-page:horizontal{border: none;background: gray;border-radius: %1px;}"
                         "QSlider::sub-page:Vertical{border: none;background: gray;border-radius: %1px;}"
                         "QSlider::add-page:Vertical{border: none;background: #45c6d6;border-radius: %1px;}");
    // Inverted, only the horizontal pages swap colours and the vertical rules are left out.
    const QString invertedPages
        = QStringLiteral("QSlider::add-page:horizontal{border: none;background: #45c6d6;border-radius: %1px;}"
                         "QSlider::sub-page:horizontal{border: none;background: gray;border-radius: %1px;}");
    // %1 is the handle size, %2 the amount it overhangs the groove and %3 its radius.
    const QString handle
        = QStringLiteral("QSlider::handle{border: 0px;width: %1px;height: %1px;"
                         "margin: -%2px -%2px -%2px -%2px;background-color: white;border-radius: %3px;}");

    // At size factor 1: groove 6, inset 10, radius 3, handle 20, overhang 7, handle radius 9.
    QTest::newRow("horizontal") << 1 << Qt::Horizontal << false
                                << head.arg(6).arg(10) + pages.arg(3) + handle.arg(20).arg(7).arg(9);
    // Both groove rules and all four pages, whatever the orientation.
    QTest::newRow("vertical") << 1 << Qt::Vertical << false
                              << head.arg(6).arg(10) + pages.arg(3) + handle.arg(20).arg(7).arg(9);
    QTest::newRow("inverted") << 1 << Qt::Horizontal << true
                              << head.arg(6).arg(10) + invertedPages.arg(3) + handle.arg(20).arg(7).arg(9);
    // Factor 2 doubles each number except the handle radius, which is expected as 19.
    QTest::newRow("size factor 2") << 2 << Qt::Horizontal << false
                                   << head.arg(12).arg(20) + pages.arg(6) + handle.arg(40).arg(14).arg(19);
}

void SliderTest::styleSheet()
{
    QFETCH(int, sizeFactor);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, inverted);
    QFETCH(QString, expected);

    // updateStyle(true) rebuilds the sheet with the inverted page rules.
    ISlider slider(sizeFactor, orientation);
    if (inverted)
        slider.updateStyle(true);
    QCOMPARE(slider.styleSheet(), expected);
}

void SliderTest::startState_data()
{
    QTest::addColumn<bool>("withCheckBox");
    QTest::newRow("plain") << false;
    QTest::newRow("automatic box") << true;
}

void SliderTest::startState()
{
    QFETCH(bool, withCheckBox);
    // Arguments: check box wanted, orientation 1 for horizontal, size factor 1.
    ICustomSlider control(withCheckBox, 1, 1);

    // The default range is 0 to 99 with the value at 0.
    QCOMPARE(control.minimum(), 0);
    QCOMPARE(control.maximum(), 99);
    QCOMPARE(control.value(), 0);
    QCOMPARE(control.slider()->toolTip(), QStringLiteral("0"));
    // The box starts checked even when it stays hidden.
    QVERIFY(control.checkBox()->isChecked());
    QCOMPARE(control.checkBox()->isVisibleTo(&control), withCheckBox);
    // Only with the check box shown does its checked start disable the inputs.
    QCOMPARE(control.slider()->isEnabled(), !withCheckBox);
    QCOMPARE(control.valueEdit()->isEnabled(), !withCheckBox);

    auto* validator = qobject_cast<const QIntValidator*>(control.valueEdit()->validator());
    QVERIFY(validator);
    QCOMPARE(validator->bottom(), 0);
    QCOMPARE(validator->top(), 99);
    QCOMPARE(control.slider()->parentWidget(), &control);
    QCOMPARE(control.valueEdit()->parentWidget(), &control);
    QCOMPARE(control.checkBox()->parentWidget(), &control);
}

void SliderTest::sizes_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("sizeFactor");
    QTest::addColumn<int>("sliderThickness");
    QTest::addColumn<int>("sliderMinimumLength");
    QTest::addColumn<QSize>("editSize");

    // Orientation 1 is horizontal, 2 vertical; factor 2 doubles every horizontal size.
    QTest::newRow("horizontal") << 1 << 1 << 25 << 200 << QSize(50, 25);
    QTest::newRow("horizontal x2") << 1 << 2 << 50 << 400 << QSize(100, 50);
    QTest::newRow("vertical") << 2 << 1 << 30 << 160 << QSize(30, 40);
}

void SliderTest::sizes()
{
    QFETCH(int, orientation);
    QFETCH(int, sizeFactor);
    QFETCH(int, sliderThickness);
    QFETCH(int, sliderMinimumLength);
    QFETCH(QSize, editSize);

    // The two-argument constructor takes orientation and size factor, with no check box.
    ICustomSlider control(orientation, sizeFactor);
    ISlider* slider = control.slider();
    if (orientation == 1) {
        QCOMPARE(slider->minimumHeight(), sliderThickness);
        QCOMPARE(slider->maximumHeight(), sliderThickness);
        QCOMPARE(slider->minimumWidth(), sliderMinimumLength);
    } else {
        QCOMPARE(slider->minimumWidth(), sliderThickness);
        QCOMPARE(slider->maximumWidth(), sliderThickness);
        QCOMPARE(slider->minimumHeight(), sliderMinimumLength);
    }
    QCOMPARE(control.valueEdit()->minimumSize(), editSize);
    QCOMPARE(control.valueEdit()->maximumSize(), editSize);
    QCOMPARE(control.valueEdit()->alignment(), Qt::AlignCenter);
}

void SliderTest::firstUserChangeIsReported()
{
    ICustomSlider control(1, 1);
    QSignalSpy changes(&control, &ICustomSlider::sgValueChanged);
    // One step from 0 to 1 emits once, and both the box and the tooltip follow.
    control.slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 1);
    QCOMPARE(control.valueEdit()->text(), QStringLiteral("1"));
    QCOMPARE(control.slider()->toolTip(), QStringLiteral("1"));
}

void SliderTest::silentSetValue_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("silentValue");
    QTest::addColumn<int>("expectedValue");

    // Rows: a real change, the same value again, and 150 clamped to the 99 already held.
    QTest::newRow("changed") << 20 << 40 << 40;
    QTest::newRow("unchanged") << 20 << 20 << 20;
    // Clamped to the value the slider already has: no change, so nothing is silenced.
    QTest::newRow("clamped to current") << 99 << 150 << 99;
}

void SliderTest::silentSetValue()
{
    QFETCH(int, start);
    QFETCH(int, silentValue);
    QFETCH(int, expectedValue);

    ICustomSlider control(1, 1);
    // Loud setValue fixes the start before the spies are made.
    control.setValue(start, true, true);
    QSignalSpy changes(&control, &ICustomSlider::sgValueChanged);
    QSignalSpy states(&control, &ICustomSlider::sgStateChanged);

    // The last argument false keeps sgValueChanged and sgStateChanged quiet, while the box still
    // shows the new value.
    control.setValue(silentValue, true, false);
    QCOMPARE(control.value(), expectedValue);
    QCOMPARE(control.valueEdit()->text(), QString::number(expectedValue));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(states.count(), 0);

    // The next change by the user is reported.
    control.slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), expectedValue - 1);
}

void SliderTest::loudSetValueRewritesTheBox()
{
    ICustomSlider control(1, 1);
    // Range 10 to 100 makes typed text below 10 clamp.
    control.setRange(10, 100);
    QSignalSpy changes(&control, &ICustomSlider::sgValueChanged);
    control.setValue(30, true, true);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 30);

    // A half-typed text comes back in line when the same value is set again, silently.
    control.valueEdit()->setText(QStringLiteral("3"));
    QCOMPARE(control.value(), 10);
    changes.clear();
    // 10 is already the value, so no signal is emitted, but the box is rewritten to "10".
    control.setValue(10, true, true);
    QCOMPARE(control.valueEdit()->text(), QStringLiteral("10"));
    QCOMPARE(changes.count(), 0);
}

void SliderTest::typedValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expectedValue");
    QTest::addColumn<QList<int>>("expectedSignals");

    // From 50, typing "5" clamps the slider to 10 and emits 10.
    QTest::newRow("below range") << 10 << 100 << 50 << QStringLiteral("5") << 10 << QList<int> { 10 };
    // Already at 10, the same clamp changes nothing and emits nothing.
    QTest::newRow("below range at minimum") << 10 << 100 << 10 << QStringLiteral("5") << 10 << QList<int> {};
    // Each keystroke moves the slider: "7" alone lies below the range.
    QTest::newRow("in range") << 10 << 100 << 50 << QStringLiteral("75") << 75 << QList<int> { 10, 75 };
    // An empty box reads as 0, which the range 10 to 100 clamps to 10.
    QTest::newRow("cleared, 0 below range") << 10 << 100 << 50 << QString() << 10 << QList<int> { 10 };
    // In the range -5 to 5, the 0 of an empty box is taken as it is.
    QTest::newRow("cleared, 0 in range") << -5 << 5 << 3 << QString() << 0 << QList<int> { 0 };
}

void SliderTest::typedValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, expectedValue);
    QFETCH(QList<int>, expectedSignals);

    ICustomSlider control(1, 1);
    control.setRange(minimum, maximum);
    control.setValue(start, true, true);
    QSignalSpy changes(&control, &ICustomSlider::sgValueChanged);

    QLineEdit* edit = control.valueEdit();
    // Selecting all lets the first keystroke replace the old text.
    edit->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, typed);

    QCOMPARE(control.value(), expectedValue);
    // The box keeps what was typed; it is not rewritten from the clamped value.
    QCOMPARE(edit->text(), typed);
    QCOMPARE(control.slider()->toolTip(), QString::number(expectedValue));
    QList<int> emitted;
    for (const auto& arguments : changes)
        emitted.append(arguments.at(0).toInt());
    QCOMPARE(emitted, expectedSignals);
}

void SliderTest::rangeRenewsTheValidator()
{
    ICustomSlider control(1, 1);
    control.setValue(80, true, true);
    // Shrinking the range to 10–50 clamps 80 to 50.
    control.setRange(10, 50);
    QCOMPARE(control.value(), 50);
    auto* validator = qobject_cast<const QIntValidator*>(control.valueEdit()->validator());
    QVERIFY(validator);
    QCOMPARE(validator->bottom(), 10);
    QCOMPARE(validator->top(), 50);

    // Lowering the maximum to 30 clamps 50 to 30; raising the minimum to 20 leaves 30 in range.
    control.setMaximum(30);
    control.setMinimum(20);
    QCOMPARE(control.value(), 30);
    validator = qobject_cast<const QIntValidator*>(control.valueEdit()->validator());
    QCOMPARE(validator->bottom(), 20);
    QCOMPARE(validator->top(), 30);
    // Exactly one validator child remains after several range changes: each one replaces the last.
    QCOMPARE(control.valueEdit()->findChildren<QValidator*>().size(), 1);
}

void SliderTest::checkBox_data()
{
    QTest::addColumn<bool>("withCheckBox");
    QTest::addColumn<Qt::CheckState>("state");
    QTest::addColumn<bool>("inputsEnabled");
    QTest::addColumn<QList<int>>("expectedStates");

    // The automatic box starts checked: unchecking enables the inputs and emits 0.
    QTest::newRow("automatic: uncheck") << true << Qt::Unchecked << true << QList<int> { 0 };
    QTest::newRow("automatic: stays checked") << true << Qt::Checked << false << QList<int> {};
    // Partial is reported as 1 and, unlike Unchecked, leaves the inputs disabled.
    QTest::newRow("automatic: partial keeps inputs") << true << Qt::PartiallyChecked << false << QList<int> { 1 };
    // Without the automatic box the inputs are already enabled; unchecking still emits 0.
    QTest::newRow("plain: unchecking emits 0") << false << Qt::Unchecked << true << QList<int> { 0 };
}

void SliderTest::checkBox()
{
    QFETCH(bool, withCheckBox);
    QFETCH(Qt::CheckState, state);
    QFETCH(bool, inputsEnabled);
    QFETCH(QList<int>, expectedStates);

    ICustomSlider control(withCheckBox, 1, 1);
    QSignalSpy states(&control, &ICustomSlider::sgStateChanged);
    control.checkBox()->setCheckState(state);

    QCOMPARE(control.slider()->isEnabled(), inputsEnabled);
    QCOMPARE(control.valueEdit()->isEnabled(), inputsEnabled);
    QList<int> emitted;
    for (const auto& arguments : states)
        emitted.append(arguments.at(0).toInt());
    QCOMPARE(emitted, expectedStates);

    // setValue carries the check state: checking again disables both inputs.
    states.clear();
    // Setting the current value again checks the box once more, disabling both inputs.
    control.setValue(control.value(), true, true);
    QVERIFY(!control.slider()->isEnabled());
    QVERIFY(!control.valueEdit()->isEnabled());
    // State 2 (Qt::Checked) is emitted only when the box was not already checked.
    QCOMPARE(states.count(), state == Qt::Checked ? 0 : 1);
    if (states.count())
        QCOMPARE(states.at(0).at(0).toInt(), 2);
}

// Runs every test slot under an application object; the moc include serves the Q_OBJECT class
// declared here.
QTEST_MAIN(SliderTest)
#include "tst_slider.moc"
