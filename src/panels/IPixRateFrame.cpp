/*
 * Builds the resolution panel: refreshResolutions fills a column of radio buttons from the
 * camera's supported frame sizes, each button carrying its QSizeF in a dynamic property. A click
 * hides the panel and sends that button's size to the ICamera singleton. selectResolution can
 * check an entry and optionally run the same click path. The buttons list and the layout are
 * emptied and refilled together, so after a refresh the list matches what is shown.
 */
#include "panels/IPixRateFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "panels/PanelWidgets.h"
#include "ui/kit/PanelPlacement.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Property key under which each button keeps its size; buttonSize reads it back.
const char* const sizeProperty = "pixrate";

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    // Width and height are compared with qFuzzyCompare rather than exact equality of doubles.
    return qFuzzyCompare(a.width(), b.width()) && qFuzzyCompare(a.height(), b.height());
}

QSizeF buttonSize(const QRadioButton* button)
{
    return button->property(sizeProperty).toSizeF();
}

} // namespace

IPixRateFrame::IPixRateFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
{
    setRoundedBackground(true);
}

void IPixRateFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 2);
    setVisible(show);
}

bool IPixRateFrame::selectResolution(const QSizeF& size, bool checkOnly)
{
    if (buttons.isEmpty())
        return false;
    QRadioButton* match = nullptr;
    // The first listed match wins; later equal sizes are ignored.
    for (QRadioButton* button : qAsConst(buttons))
        if (!match && sameSize(buttonSize(button), size))
            match = button;
    QRadioButton* chosen = match ? match : buttons.first();
    chosen->setChecked(true);
    // Emitting clicked runs slButtonClick, which hides the panel and sends the size to the camera.
    if (!checkOnly)
        emit chosen->clicked(false);
    // False when the first entry was checked only as a fallback.
    return match != nullptr;
}

void IPixRateFrame::refreshResolutions()
{
    const QSizeF configured(IConfigureService::instance()->cameraResolution());
    // A layout exists from the second call on; its items are removed and the old buttons deleted
    // before new ones are added.
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    if (column) {
        // Deletes only the layout items, not the widgets, which qDeleteAll removes next.
        while (QLayoutItem* item = column->takeAt(0))
            delete item;
        qDeleteAll(buttons);
        buttons.clear();
    } else {
        column = new QVBoxLayout(this);
        const int margin = static_cast<int>(20 * uiScale);
        column->setContentsMargins(margin, margin, margin, margin);
    }
    const QList<QSizeF> offered = ICamera::instance()->supportedResolutions();
    for (const QSizeF& size : offered) {
        QRadioButton* button = createResolutionButton(size);
        // If no offered size equals the configured one, nothing is checked and checkedIndex gives
        // -1.
        if (sameSize(size, configured))
            button->setChecked(true);
        column->addWidget(button);
    }
    adjustSize();
}

QRadioButton* IPixRateFrame::createResolutionButton(const QSizeF& size)
{
    // The label shows the size, e.g. 1920 x 1080.
    QRadioButton* button = panelRadioButton(
        QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), sizeProperty, QVariant(size));
    // Parented to the panel, so it is deleted with it.
    button->setParent(this);
    buttons.append(button);
    connect(button, &QRadioButton::clicked, this, &IPixRateFrame::slButtonClick);
    return button;
}

void IPixRateFrame::slButtonClick()
{
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (!button)
        return;
    // The panel is hidden before the camera call.
    showFrame(false);
    ICamera::instance()->setResolution(QVariant(buttonSize(button)));
}

QList<QRadioButton*> IPixRateFrame::resolutionButtons() const
{
    return buttons;
}

QList<QSizeF> IPixRateFrame::resolutions() const
{
    QList<QSizeF> sizes;
    for (const QRadioButton* button : buttons)
        sizes << buttonSize(button);
    return sizes;
}

int IPixRateFrame::checkedIndex() const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked())
            return i;
    return -1;
}
