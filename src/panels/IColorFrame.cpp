/*
 * Offers eight fixed colour swatches and a "..." button that opens a colour dialog. Whether a
 * swatch, setCurrentColor or the dialog picks the colour, it goes through slButtonClick. That slot
 * sets every swatch's check state, keeps the colour in current and hands it to IConfigureService
 * as the pencil colour. The swatches are found again by their RGB value in buttons.
 */
#include "panels/IColorFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/IIColorButton.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/PanelPlacement.h"

#include <QColorDialog>
#include <QScopedPointer>
#include <QVBoxLayout>

IColorFrame::IColorFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
{
    initUi();
    setRoundedBackground(true);
}

void IColorFrame::showFrame(const bool& show)
{
    if (show)
        placeAtBoardToolBarButton(this, app, 3);
    setVisible(show);
}

void IColorFrame::setCurrentColor(const QColor& color)
{
    slButtonClick(true, QVariant(color));
}

QColor IColorFrame::currentColor() const
{
    return current;
}

void IColorFrame::initUi()
{
    struct Swatch
    {
        const char* name;
        QRgb rgb;
    };
    // QT_TR_NOOP only marks the names for translation; tr translates them when each swatch is
    // built.
    static const Swatch swatches[] = {
        { QT_TR_NOOP("Red"), qRgb(255, 0, 0) },
        { QT_TR_NOOP("Green"), qRgb(0, 255, 0) },
        { QT_TR_NOOP("Blue"), qRgb(0, 0, 255) },
        { QT_TR_NOOP("Yellow"), qRgb(255, 255, 0) },
        { QT_TR_NOOP("Pink"), qRgb(255, 0, 255) },
        { QT_TR_NOOP("Cyan"), qRgb(0, 255, 255) },
        { QT_TR_NOOP("Black"), qRgb(0, 0, 0) },
        { QT_TR_NOOP("White"), qRgb(255, 255, 255) },
    };
    setFixedWidth(static_cast<int>(60 * uiScale));
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    layout->setContentsMargins(margin, margin, margin, margin);
    for (const Swatch& swatch : swatches) {
        const QColor color = QColor::fromRgb(swatch.rgb);
        layout->addWidget(createButton(QVariant(color), tr(swatch.name), color));
    }
    // It is not created through createButton, so it is absent from buttons and a click never
    // checks it.
    auto* more = new IIToolButton(QVariant(9), QStringLiteral("..."), 36, 30, 1, false, nullptr);
    layout->addWidget(more);
    adjustSize();
    connect(more, &QToolButton::clicked, this, &IColorFrame::chooseCustomColor, Qt::DirectConnection);
}

void IColorFrame::slButtonClick(bool checked, QVariant id)
{
    Q_UNUSED(checked);
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        it.value()->setButtonChecked(QVariant(QColor::fromRgb(it.key())) == id);
    // A colour, or what converts to one (a name); anything else gives an invalid colour.
    current = id.value<QColor>();
    IConfigureService::instance()->setPencilColor(current);
}

IIColorButton* IColorFrame::createButton(const QVariant& id, const QString& toolTip, const QColor& color)
{
    auto* button = new IIColorButton(id, color, true, QSize(36, 36), nullptr);
    button->setToolTip(toolTip);
    // The eight swatch colours are distinct, so no entry replaces another.
    buttons.insert(color.rgb(), button);
    connect(button, &IIColorButton::sgButtonClick, this, &IColorFrame::slButtonClick);
    return button;
}

void IColorFrame::chooseCustomColor()
{
    // exec makes the dialog modal over the parent, and the scoped pointer deletes it when it
    // leaves scope.
    QScopedPointer<QColorDialog> dialog(new QColorDialog(parentWidget()));
    dialog->exec();
    // A cancelled dialog leaves the selected colour invalid.
    const QColor chosen = dialog->selectedColor();
    if (chosen.isValid())
        setCurrentColor(chosen);
}
