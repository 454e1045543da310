/*
 * Builds the camera toolbar as one centred row. First come ten equal bordered buttons, then a Snap
 * and Photo-mode pair joined into one shape, then the wider Video-Recording and OCR buttons. Every
 * button is kept in `buttons` under its CameraToolBarButton id, and its click signal is connected
 * straight to the bar's own sgButtonClick. The lookup helpers do nothing, or give (0,0), for an id
 * without a button, such as CameraChooser.
 */
#include "ui/ICameraToolBar.h"

#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString iconPrefix = QStringLiteral(":/cameratoolbar/cameratoolbar/");

// The split halves are not checkable; the rest are bordered buttons.
struct BorderedButton
{
    CameraToolBarButton id;
    const char* toolTip;
    const char* normalIcon;
    const char* pressedIcon;
    // Only Freeze, AutoEdging and VideoRecording set this.
    bool checkable;
    int width;
    int height;
    // Goes to the button as its padding: 8 for the row, 16 and 18 for the wide pair.
    int padding;
};

} // namespace

ICameraToolBar::ICameraToolBar(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
{
    // 100 scaled pixels high, the bottom margin boardAreaGeometry leaves for this bar.
    setFixedHeight(static_cast<int>(100 * uiScale));
    initUi();
}

IIToolButton* ICameraToolBar::button(int id) const
{
    // Gives nullptr for an unknown id; each caller checks for it.
    return buttons.value(id, nullptr);
}

QPoint ICameraToolBar::buttonPos(int id)
{
    IIToolButton* found = button(id);
    return found ? found->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

void ICameraToolBar::setButtonEnabled(int id, bool enabled)
{
    if (IIToolButton* found = button(id))
        found->setEnabled(enabled);
}

void ICameraToolBar::setButtonChecked(int id, bool checked)
{
    if (IIToolButton* found = button(id))
        found->setChecked(checked);
}

void ICameraToolBar::initUi()
{
    using B = CameraToolBarButton;
    // Each row button is 85 by 60. createButton scales only the corner radius by uiScale and
    // passes these sizes on as they are.
    const BorderedButton row[] = {
        { B::FocusExposure, QT_TR_NOOP("Focus and Exposure"), "ccameracontrolnormal.svg", "ccameracontrolclick.svg",
            false, 85, 60, 8 },
        { B::Magnifier, QT_TR_NOOP("Magnifier"), "cmagnifiernormal.svg", "cmagnifierclick.svg", false, 85, 60, 8 },
        { B::Resolution, QT_TR_NOOP("Resolution"), "cpixratenormal.svg", "cpixrateclick.svg", false, 85, 60, 8 },
        { B::ZoomIn, QT_TR_NOOP("Zoom-in"), "caddscalenormal.svg", "caddscaleclick.svg", false, 85, 60, 8 },
        { B::ZoomOut, QT_TR_NOOP("Zoom-out"), "csubscalenormal.svg", "csubscaleclick.svg", false, 85, 60, 8 },
        { B::Rotate, QT_TR_NOOP("Rotate"), "crotatenormal.svg", "crotateclick.svg", false, 85, 60, 8 },
        { B::Freeze, QT_TR_NOOP("Freeze"), "cfreezenormal.svg", "cfreezeclick.svg", true, 85, 60, 8 },
        { B::ColorAdjusting, QT_TR_NOOP("Color-adjusting"), "cparameternormal.svg", "cparameterclick.svg", false, 85,
            60, 8 },
        { B::SelfAdapting, QT_TR_NOOP("Self-adapting"), "cresetnormal.svg", "cresetclick.svg", false, 85, 60, 8 },
        { B::AutoEdging, QT_TR_NOOP("Automatic edging"), "autoedgenormal.svg", "autoedgeclick.svg", true, 85, 60, 8 },
    };
    // Larger than the row buttons: 154 by 72.
    const BorderedButton wide[] = {
        { B::VideoRecording, QT_TR_NOOP("Video-Recording"), "cvediorecordnormal.svg", "cvediorecordclick.svg", true,
            154, 72, 16 },
        { B::Ocr, QT_TR_NOOP("OCR"), "cocrnormal.svg", "cocrclick.svg", false, 154, 72, 18 },
    };

    // Turns one table row into a button, putting the resource path in front of both icon names.
    auto create = [this](const BorderedButton& b) {
        return createButton(QVariant(static_cast<int>(b.id)), tr(b.toolTip), iconPrefix + QLatin1String(b.normalIcon),
            iconPrefix + QLatin1String(b.pressedIcon), b.checkable, b.width, b.height, b.padding);
    };

    QList<IIToolButton*> rowButtons;
    for (const BorderedButton& b : row)
        rowButtons << create(b);
    // Side by side without a gap, the two halves look like one pill-shaped button.
    IIToolButton* snap = createSplitButton(QVariant(static_cast<int>(B::Snap)), tr("Snap"),
        iconPrefix + QStringLiteral("ccameranormal.svg"), iconPrefix + QStringLiteral("ccameraclick.svg"), 102, 72, 2);
    IIToolButton* photoMode = createSplitButton(QVariant(static_cast<int>(B::PhotoMode)), tr("Photo-mode"),
        iconPrefix + QStringLiteral("cdropnoranl.svg"), iconPrefix + QStringLiteral("cdropclick.svg"), 52, 72, 3);
    // Creation order does not decide the on-screen order; the layouts below do.
    IIToolButton* videoRecording = create(wide[0]);
    IIToolButton* ocr = create(wide[1]);

    auto* pair = new QHBoxLayout;
    // No spacing is what makes the two halves touch.
    pair->setSpacing(0);
    pair->addWidget(snap);
    pair->addWidget(photoMode);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (IIToolButton* b : rowButtons)
        buttonRow->addWidget(b);
    // This stretch separates the ten row buttons from the capture group and shares the spare width
    // with the outer two.
    buttonRow->addStretch();
    buttonRow->addLayout(pair);
    buttonRow->addWidget(videoRecording);
    buttonRow->addWidget(ocr);
    buttonRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretches above and below centre the row in the bar's height.
    column->addStretch();
    column->addLayout(buttonRow);
    column->addStretch();
}

IIToolButton* ICameraToolBar::createSplitButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
    const QString& pressedIcon, int width, int height, int cornerMode)
{
    // Uses the button constructor that takes a corner mode in place of a radius and a checkable
    // flag.
    auto* created = new IIToolButton(id, toolTip, normalIcon, pressedIcon, width, height, cornerMode, 8, nullptr);
    buttons.insert(id.toInt(), created);
    // Signal to signal: the bar relays the click and changes nothing itself.
    connect(created, &IIToolButton::sgButtonClick, this, &ICameraToolBar::sgButtonClick);
    return created;
}

IIToolButton* ICameraToolBar::createButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
    const QString& pressedIcon, const bool& checkable, int width, int height, const int& padding)
{
    // Corner radius of 10 scaled pixels, 15 at uiScale 1.5.
    const int radius = static_cast<int>(10 * uiScale);
    auto* created
        = new IIToolButton(id, toolTip, normalIcon, pressedIcon, radius, checkable, width, height, padding, nullptr);
    buttons.insert(id.toInt(), created);
    connect(created, &IIToolButton::sgButtonClick, this, &ICameraToolBar::sgButtonClick);
    return created;
}
