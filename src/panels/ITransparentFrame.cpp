/*
 * Builds the pen transparency pop-up: a slider up to 255 above a preview label painted in the
 * current pen colour with the slider's value as alpha. Slider moves arrive in slChangeValue, which
 * stores the value, sets the tooltip and restyles the preview. Nothing reaches the configure
 * service until showFrame(false). The value starts at 255, fully opaque.
 */
#include "panels/ITransparentFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "ui/kit/PanelPlacement.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Keeps the colour's red, green and blue and swaps its alpha for `value`; pure red with 128 gives
// rgba(255,0,0,128).
QString previewStyle(const QColor& color, int value)
{
    QColor shown = color;
    shown.setAlpha(value);
    return QStringLiteral("border:none;background-color:rgba(%1,%2,%3,%4);border-radius:10px;")
        .arg(shown.red())
        .arg(shown.green())
        .arg(shown.blue())
        .arg(shown.alpha());
}

} // namespace

ITransparentFrame::ITransparentFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , slider(nullptr)
    , preview(nullptr)
    , value(255)
{
    initUi();
    setRoundedBackground(true);
}

void ITransparentFrame::showFrame(const bool& show)
{
    if (show) {
        // 4 is the id of BoardToolBarButton::Transparency.
        placeAtBoardToolBarButton(this, app, 4);
        // The colour pop-up may have changed the pen colour since the last show.
        slChangeValue(value);
    } else {
        // Hiding is the only place the value is stored.
        IConfigureService::instance()->setPencilTransparent(value);
    }
    setVisible(show);
}

void ITransparentFrame::setTransparency(const int& value)
{
    slider->setValue(value, true, true);
    // An unchanged position sends no signal, yet the value must follow the slider.
    slChangeValue(slider->value());
}

int ITransparentFrame::transparency() const
{
    return value;
}

void ITransparentFrame::initUi()
{
    value = 255;
    // Made without a parent; adding it to the layout makes it a child of the pop-up.
    slider = new ICustomSlider(false, 1, 1, nullptr);
    slider->setFixedWidth(static_cast<int>(260 * uiScale));
    slider->setMaximum(255);
    preview = new QLabel(this);
    preview->setFixedSize(static_cast<int>(260 * uiScale), static_cast<int>(100 * uiScale));
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(slider);
    layout->addWidget(preview);
    adjustSize();
    // The slider's value changes feed slChangeValue from here on.
    connect(slider, &ICustomSlider::sgValueChanged, this, &ITransparentFrame::slChangeValue);
}

void ITransparentFrame::slChangeValue(int value)
{
    // The tooltip shows the raw 0 to 255 value.
    slider->setToolTip(QString::number(value));
    this->value = value;
    // The pen colour is read on every call, so the preview follows the colour at each move and
    // each show.
    preview->setStyleSheet(previewStyle(IConfigureService::instance()->pencilColor(), value));
}
