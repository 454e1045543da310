/*
 * Keeps the eraser size in currentSize, which every slider change updates along with the slider's
 * tooltip. Showing the pop-up re-applies the size to the tooltip, and hiding it passes the size to
 * IConfigureService.
 */
#include "panels/IEraseFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "ui/kit/PanelPlacement.h"

#include <QVBoxLayout>

IEraseFrame::IEraseFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , slider(nullptr)
    , currentSize(20)
{
    initUi();
    setRoundedBackground(true);
}

void IEraseFrame::showFrame(const bool& show)
{
    if (show) {
        placeAtBoardToolBarButton(this, app, 7);
        slChangeValue(currentSize);
    } else {
        // This is the only place the size leaves the pop-up, so a size set while the pop-up is
        // hidden is applied at the next hide.
        IConfigureService::instance()->setEraseSize(currentSize);
    }
    setVisible(show);
}

void IEraseFrame::setEraserSize(const int& size)
{
    slider->setValue(size, true, true);
    // An unchanged position sends no signal, yet the size must follow the slider.
    slChangeValue(slider->value());
}

int IEraseFrame::eraserSize() const
{
    return currentSize;
}

void IEraseFrame::initUi()
{
    setMinimumHeight(static_cast<int>(200 * uiScale));
    setFixedWidth(50);
    slider = new ICustomSlider(false, 2, 1, nullptr);
    slider->setRange(20, 200);
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    layout->setContentsMargins(margin, margin, margin, static_cast<int>(15 * uiScale));
    layout->addWidget(slider);
    adjustSize();
    connect(slider, &ICustomSlider::sgValueChanged, this, &IEraseFrame::slChangeValue);
}

void IEraseFrame::slChangeValue(int value)
{
    slider->setToolTip(QString::number(value));
    currentSize = value;
}
