/*
 * Builds the pen thickness pop-up as a column of seven centred disc buttons, each kept in
 * `buttons` under its width, and holds one width as current. Every disc click and every
 * setCurrentThickness call goes through slButtonClick. That slot checks only the disc whose key
 * equals the id, stores the width and hands it to the configure service. initUi runs once from the
 * constructor; showFrame places the pop-up before showing it.
 */
#include "panels/IThicknessFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/IIColorButton.h"
#include "ui/kit/PanelPlacement.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

IThicknessFrame::IThicknessFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , current(0)
    , app(app)
{
    initUi();
    setRoundedBackground(true);
}

void IThicknessFrame::showFrame(const bool& show)
{
    // The frame is placed only when shown; 2 is the id of BoardToolBarButton::Thickness.
    if (show)
        placeAtBoardToolBarButton(this, app, 2);
    setVisible(show);
}

void IThicknessFrame::setCurrentThickness(const int& thickness)
{
    // Reuses the click path so the disc check states, `current` and the setting all follow; the
    // checked argument is ignored there.
    slButtonClick(true, QVariant(thickness));
}

int IThicknessFrame::currentThickness() const
{
    return current;
}

void IThicknessFrame::initUi()
{
    struct Width
    {
        int width;
        const char* toolTip;
        int side;
    };
    // Each row gives the width applied, its tooltip (marked here, translated when the button is
    // made) and the disc's side, which grows with the width.
    static const Width widths[] = {
        { 1, QT_TR_NOOP("1 thickness"), 20 },
        { 3, QT_TR_NOOP("3 thickness"), 24 },
        { 5, QT_TR_NOOP("5 thickness"), 26 },
        { 7, QT_TR_NOOP("7 thickness"), 30 },
        { 10, QT_TR_NOOP("10 thickness"), 32 },
        { 20, QT_TR_NOOP("20 thickness"), 36 },
        { 30, QT_TR_NOOP("30 thickness"), 38 },
    };
    // The pop-up is 60 scaled pixels wide; at uiScale 1.5 that is 90.
    setFixedWidth(static_cast<int>(60 * uiScale));
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    layout->setContentsMargins(margin, margin, margin, margin);
    for (const Width& width : widths) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        // The stretches on either side centre each disc in its row.
        row->addWidget(createButton(QVariant(width.width), tr(width.toolTip), width.side, width.side));
        row->addStretch();
        layout->addLayout(row);
    }
    adjustSize();
}

void IThicknessFrame::slButtonClick(bool checked, QVariant id)
{
    Q_UNUSED(checked);
    // An int key is compared with the id as QVariants, so a width without a disc, such as 4,
    // checks none.
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        it.value()->setButtonChecked(QVariant(it.key()) == id);
    // A non-numeric id converts to 0.
    current = id.toInt();
    IConfigureService::instance()->setPencilThickness(current);
}

IIColorButton* IThicknessFrame::createButton(const QVariant& id, const QString& toolTip, int width, int height)
{
    // The disc is made without a parent; adding it to the pop-up's layout makes it a child of the
    // pop-up.
    auto* button = new IIColorButton(id, Qt::white, true, QSize(width, height), nullptr);
    button->setToolTip(toolTip);
    // Keyed by width so slButtonClick can match a clicked id to its disc.
    buttons.insert(id.toInt(), button);
    connect(button, &IIColorButton::sgButtonClick, this, &IThicknessFrame::slButtonClick);
    return button;
}
