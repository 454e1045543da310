/*
 * Tests IMsgBox on its own: which buttons each type shows and in what order, the code each returns
 * through the static helpers and through exec, and Cancel from the close box. It also covers
 * ignored Escape and Enter, label wrapping, plain-text display, Cancel widening for long
 * translations, and layout margins. Modal boxes are driven by whenShown, which queues an action to
 * run once the box's loop is going. init resets the scale globals to 1 before each test, because
 * several tests change them and the box reads them.
 */
#include "MouseEvents.h"

#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/PopupGeometry.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

IMsgBox* shownBox()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (auto* box = qobject_cast<IMsgBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs `action` on the box once its modal loop runs. Should the action leave the box open, a
// watchdog closes it so that a failing test ends instead of hanging.
void whenShown(std::function<void(IMsgBox*)> action)
{
    // A zero-delay timer fires only once an event loop runs, so during a modal call the box is
    // already visible when the action looks for it.
    QTimer::singleShot(0, [action] {
        if (IMsgBox* box = shownBox())
            action(box);
    });
    QTimer::singleShot(10000, [] {
        if (IMsgBox* box = shownBox())
            box->close();
    });
}

IIToolButton* buttonOf(IMsgBox* box, const QString& word)
{
    const auto buttons = box->findChildren<IIToolButton*>();
    for (IIToolButton* button : buttons) {
        // Button ids are compared as QVariants with the word, e.g. "Cancel".
        if (button->buttonId() == QVariant(word))
            return button;
    }
    return nullptr;
}

// The ids of the box's buttons, left to right.
QStringList buttonRow(IMsgBox* box)
{
    auto buttons = box->findChildren<IIToolButton*>();
    // Sorted by x, so the list reads left to right whatever the child order.
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList ids;
    for (IIToolButton* button : buttons)
        ids << button->buttonId().toString();
    return ids;
}

void clickCloseBox(IMsgBox* box)
{
    // Clicks the centre of closeBoxRect computed for the box's width and the current scale
    // globals.
    const QPoint inside = closeBoxRect(box->width(), uiScale, uiScaleX, uiScaleY).center().toPoint();
    clickAt(box, inside, inside);
}

class CancelTranslator : public QTranslator
{
public:
    explicit CancelTranslator(const QString& cancel)
        : cancel(cancel)
    {
    }
    // Reporting non-empty makes the application consult it; the empty result for every other
    // string leaves those untranslated.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "IMsgBox") == 0 && qstrcmp(source, "Cancel") == 0)
            return cancel;
        return QString();
    }

private:
    QString cancel;
};

} // namespace

class MsgBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void buttonEndsBoxWithItsCode_data();
    void buttonEndsBoxWithItsCode();
    void closeBoxGivesCancel_data();
    void closeBoxGivesCancel();
    void typeDecidesButtonRow_data();
    void typeDecidesButtonRow();
    void informationShowsOkOnly();
    void escapeAndEnterDoNothing();
    void textWrapsWithinWidthLimits();
    void markupInTheTextIsShownAsItIs_data();
    void markupInTheTextIsShownAsItIs();
    void cancelWidensForLongTranslation_data();
    void cancelWidensForLongTranslation();
    void layoutLeavesRoomForTitleBand();
};

void MsgBoxTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
}

void MsgBoxTest::buttonEndsBoxWithItsCode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("dialogResult");

    // dialogResult is what exec returns for the same button, separate from the button code the
    // static helper returns.
    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    QTest::newRow("YesNo: Yes") << int(IMsgBox::YesNo) << "Yes" << 0x4000 << accepted;
    QTest::newRow("YesNo: No") << int(IMsgBox::YesNo) << "No" << 0x10000 << rejected;
    QTest::newRow("YesNoCancel: Cancel") << int(IMsgBox::YesNoCancel) << "Cancel" << 0x400000 << rejected;
    QTest::newRow("OkCancel: Ok") << int(IMsgBox::OkCancel) << "Ok" << 0x400 << accepted;
    QTest::newRow("OkCancel: Cancel") << int(IMsgBox::OkCancel) << "Cancel" << 0x400000 << rejected;
    QTest::newRow("CancelOnly: Cancel") << int(IMsgBox::CancelOnly) << "Cancel" << 0x400000 << rejected;
    QTest::newRow("OkOnly: Ok") << int(IMsgBox::OkOnly) << "Ok" << 0x400 << accepted;
    QTest::newRow("YesNoSave: Save") << int(IMsgBox::YesNoSave) << "Save" << 0x800 << accepted;
    QTest::newRow("YesNoSave: No") << int(IMsgBox::YesNoSave) << "No" << 0x10000 << rejected;
    // An unknown type, 9, behaves as OkOnly.
    QTest::newRow("unknown type: Ok") << 9 << "Ok" << 0x400 << accepted;
}

void MsgBoxTest::buttonEndsBoxWithItsCode()
{
    QFETCH(int, type);
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(int, dialogResult);

    // Each expected code must be a valid QMessageBox::StandardButton value.
    QCOMPARE(code, int(QMessageBox::StandardButton(code)));
    bool found = false;
    whenShown([&](IMsgBox* box) {
        IIToolButton* target = buttonOf(box, button);
        // found records that the button existed, so a missing button fails here instead of ending
        // by the watchdog.
        found = target;
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
    });
    QCOMPARE(IMsgBox::message(QStringLiteral("Delete the picture?"), type, QStringLiteral("Lumidra"), nullptr), code);
    QVERIFY(found);

    // How the dialog itself ends.
    IMsgBox box(QStringLiteral("Delete the picture?"), type, QStringLiteral("Lumidra"), nullptr);
    whenShown([&](IMsgBox* shown) {
        if (IIToolButton* target = buttonOf(shown, button))
            target->click();
    });
    QCOMPARE(box.exec(), dialogResult);
}

void MsgBoxTest::closeBoxGivesCancel_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("YesNo has no Cancel button") << int(IMsgBox::YesNo);
    QTest::newRow("OkOnly") << int(IMsgBox::OkOnly);
    QTest::newRow("YesNoSave") << int(IMsgBox::YesNoSave);
}

void MsgBoxTest::closeBoxGivesCancel()
{
    QFETCH(int, type);

    whenShown([](IMsgBox* box) { clickCloseBox(box); });
    // Every type here, including ones without a Cancel button, returns Cancel when the close box
    // is clicked.
    QCOMPARE(IMsgBox::messageBox(QStringLiteral("Stop recording?"), QStringLiteral("Lumidra"), type, nullptr),
        int(QMessageBox::Cancel));
}

void MsgBoxTest::typeDecidesButtonRow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("0 YesNo") << 0 << QStringList { "Yes", "No" };
    QTest::newRow("1 YesNoCancel") << 1 << QStringList { "Yes", "No", "Cancel" };
    QTest::newRow("2 OkCancel") << 2 << QStringList { "Ok", "Cancel" };
    QTest::newRow("3 CancelOnly") << 3 << QStringList { "Cancel" };
    QTest::newRow("4 OkOnly") << 4 << QStringList { "Ok" };
    QTest::newRow("5 YesNoSave") << 5 << QStringList { "Yes", "No", "Save" };
    // Types outside the range, such as -1 and 6, show Ok alone.
    QTest::newRow("-1 behaves as OkOnly") << -1 << QStringList { "Ok" };
    QTest::newRow("6 behaves as OkOnly") << 6 << QStringList { "Ok" };
}

void MsgBoxTest::typeDecidesButtonRow()
{
    QFETCH(int, type);
    QFETCH(QStringList, buttons);

    IMsgBox box(QStringLiteral("Text"), type, QStringLiteral("Title"), nullptr);
    box.show();
    QCOMPARE(buttonRow(&box), buttons);
    for (const QString& word : buttons) {
        IIToolButton* button = buttonOf(&box, word);
        QCOMPARE(button->text(), word);
        QCOMPARE(button->height(), 30);
        QVERIFY(!button->isCheckable());
    }
    // The row stands at the right, inside the margin.
    QCOMPARE(buttonOf(&box, buttons.last())->geometry().right(), box.width() - 10 - 1);
}

void MsgBoxTest::informationShowsOkOnly()
{
    QStringList buttons;
    whenShown([&](IMsgBox* box) {
        buttons = buttonRow(box);
        if (IIToolButton* ok = buttonOf(box, QStringLiteral("Ok")))
            ok->click();
    });
    QCOMPARE(IMsgBox::information(QStringLiteral("Succeed!"), nullptr), int(QMessageBox::Ok));
    QCOMPARE(buttons, QStringList { "Ok" });
}

void MsgBoxTest::escapeAndEnterDoNothing()
{
    bool visibleAfterKeys = false;
    whenShown([&](IMsgBox* box) {
        // None of these keys may close the box; No is clicked afterwards, so the call returns No.
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        visibleAfterKeys = box->isVisible();
        if (IIToolButton* no = buttonOf(box, QStringLiteral("No")))
            no->click();
    });
    QCOMPARE(IMsgBox::message(QStringLiteral("Save?"), IMsgBox::YesNo, QStringLiteral("Lumidra"), nullptr),
        int(QMessageBox::No));
    QVERIFY(visibleAfterKeys);
}

void MsgBoxTest::textWrapsWithinWidthLimits()
{
    // At uiScaleX 1.25 even short text gets a 375 px label; long text stays between 375 and 500 px
    // and wraps to at least three lines.
    uiScaleX = 1.25;
    IMsgBox shortBox(QStringLiteral("Succeed!"), IMsgBox::OkOnly, QStringLiteral("Lumidra"), nullptr);
    shortBox.show();
    QLabel* shortLabel = shortBox.findChild<QLabel*>();
    QCOMPARE(shortLabel->width(), 375);
    QVERIFY(shortLabel->wordWrap());

    const QString longText
        = QStringLiteral("No lumidra device is found! The possible reasons could be: 1. Lumidra is not "
                         "connected properly. 2. Driver program is not installed successfully. 3. "
                         "The device is damaged.");
    IMsgBox longBox(longText, IMsgBox::OkOnly, QStringLiteral("Lumidra"), nullptr);
    longBox.show();
    QLabel* longLabel = longBox.findChild<QLabel*>();
    QVERIFY(longLabel->width() >= 375);
    QVERIFY(longLabel->width() <= 500);
    QVERIFY(longLabel->height() >= 3 * longLabel->fontMetrics().height());
    QCOMPARE(longLabel->styleSheet(), QStringLiteral("color:white;background-color:transparent;"));
}

void MsgBoxTest::markupInTheTextIsShownAsItIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("tags in a folder name") << QStringLiteral(
        "The recording could not start: the video folder \"/home/t/<b>class</b>\" cannot be written.");
    QTest::newRow("an entity") << QStringLiteral("Save failed:\n/home/t/a &lt; b.png");
    QTest::newRow("a lone bracket and ampersand") << QStringLiteral("<html> & more");
}

// What a user reads is the text itself: with markup taken as such, the first row would show
// "class" in bold without its tags and the second "<" for "&lt;".
void MsgBoxTest::markupInTheTextIsShownAsItIs()
{
    QFETCH(QString, text);
    IMsgBox box(text, IMsgBox::OkOnly, QStringLiteral("Lumidra"), nullptr);
    box.show();
    QLabel* label = box.findChild<QLabel*>();
    QCOMPARE(label->text(), text);
    // The same choice QLabel makes: RichText, or AutoText when Qt::mightBeRichText finds markup.
    const bool readAsMarkup
        = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QVERIFY(!readAsMarkup);
}

void MsgBoxTest::cancelWidensForLongTranslation_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<bool>("widened");

    // An empty string installs no translator, so the English Cancel keeps the plain width.
    QTest::newRow("English fits") << 1.0 << QString() << false;
    QTest::newRow("long translation") << 1.0 << QStringLiteral("Abbrechen und verwerfen") << true;
    QTest::newRow("long translation at 1.5") << 1.5 << QStringLiteral("Abbrechen und verwerfen") << true;
}

void MsgBoxTest::cancelWidensForLongTranslation()
{
    QFETCH(double, scale);
    QFETCH(QString, cancel);
    QFETCH(bool, widened);

    uiScale = uiScaleX = uiScaleY = scale;
    CancelTranslator translator(cancel);
    if (!cancel.isEmpty())
        QCoreApplication::installTranslator(&translator);

    IMsgBox box(QStringLiteral("Text"), IMsgBox::OkCancel, QStringLiteral("Title"), nullptr);
    box.show();
    // Removed right after show, because the translator is local and the width is already set by
    // then.
    QCoreApplication::removeTranslator(&translator);

    IIToolButton* cancelButton = buttonOf(&box, QStringLiteral("Cancel"));
    IIToolButton* okButton = buttonOf(&box, QStringLiteral("Ok"));
    // Plain buttons are 80 px times the scale, e.g. 120 at 1.5.
    const int plain = int(80 * scale);
    QCOMPARE(okButton->width(), plain);
    if (widened) {
        QCOMPARE(cancelButton->text(), cancel);
        // Widened width is the text advance plus 8 px per side times the scale, e.g. 24 px of
        // padding at 1.5.
        const int expected = int(cancelButton->fontMetrics().horizontalAdvance(cancel) + 2 * 8 * scale);
        QVERIFY(expected > plain);
        QCOMPARE(cancelButton->width(), expected);
    } else {
        QCOMPARE(cancelButton->width(), plain);
    }
}

void MsgBoxTest::layoutLeavesRoomForTitleBand()
{
    uiScale = 1.5;
    uiScaleX = 1.6;
    uiScaleY = 1.2;
    IMsgBox box(QStringLiteral("Text"), IMsgBox::OkOnly, QStringLiteral("Title"), nullptr);
    // Sides and bottom follow uiScale, 10 × 1.5 = 15, while the larger top margin leaves room for
    // the title band.
    QCOMPARE(box.layout()->contentsMargins(), QMargins(15, 51, 15, 15));
}

QTEST_MAIN(MsgBoxTest)
#include "tst_msgbox.moc"
