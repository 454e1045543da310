/*
 * Builds a figure pop-up from the figures table: one checkable button per row, keyed by row index
 * in buttons. A click runs setCheckedFigure, which leaves only that button checked, switches the
 * board through the row's IBoardService member and records the id in currentFigure. showFrame
 * hands the recorded figure to the board again each time the pop-up opens.
 */
#include "panels/IFigureFrame.h"

#include "app/SettingsVariables.h"
#include "board/IBoardService.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/PanelPlacement.h"

#include <QVBoxLayout>

namespace {

struct Figure
{
    const char* toolTip;
    const char* icon;
    // Called on IBoardService::instance() with the argument 0.
    void (IBoardService::*select)(int);
};

// Indexed by figure id.
const Figure figures[] = {
    { QT_TRANSLATE_NOOP("IFigureFrame", "Straight line"), ":/figure/figure/fline.svg", &IBoardService::lineMode },
    { QT_TRANSLATE_NOOP("IFigureFrame", "Circle"), ":/figure/figure/fcricle.svg", &IBoardService::circleMode },
    { QT_TRANSLATE_NOOP("IFigureFrame", "Oval"), ":/figure/figure/fellipse.svg", &IBoardService::ellipseMode },
    // The isosceles one: the free three-corner triangle is not offered here.
    { QT_TRANSLATE_NOOP("IFigureFrame", "Triangle"), ":/figure/figure/ftriangle.svg",
        &IBoardService::isoscelesTriangleMode },
    { QT_TRANSLATE_NOOP("IFigureFrame", "Rectangle"), ":/figure/figure/frectangle.svg", &IBoardService::rectangleMode },
};
// Derived from the table, so adding a row extends the valid ids.
constexpr int figureCount = int(sizeof(figures) / sizeof(figures[0]));

} // namespace

IFigureFrame::IFigureFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , currentFigure(0)
{
    initUi();
    setRoundedBackground(true);
}

void IFigureFrame::showFrame(const bool& show)
{
    if (show) {
        placeAtBoardToolBarButton(this, app, 6);
        selectFigure(currentFigure);
    }
    setVisible(show);
}

void IFigureFrame::selectFigure(QVariant id)
{
    const int figure = id.toInt();
    if (figure >= 0 && figure < figureCount)
        (IBoardService::instance()->*figures[figure].select)(0);
}

void IFigureFrame::initUi()
{
    for (int id = 0; id < figureCount; ++id)
        createButton(QVariant(id), tr(figures[id].toolTip), QString::fromLatin1(figures[id].icon), true, 40, 40);
    // Matches the starting currentFigure of 0.
    buttons.value(0)->setButtonChecked(true);
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    layout->setContentsMargins(margin, margin, margin, margin);
    // QMap walks its keys in ascending order, so the buttons stack in table order.
    for (IIToolButton* button : qAsConst(buttons))
        layout->addWidget(button);
    adjustSize();
}

void IFigureFrame::setCheckedFigure(QVariant id, bool checked)
{
    // With checked false, the other buttons keep their state and only the matching one is
    // unchecked; its tool is still selected.
    if (checked) {
        for (IIToolButton* button : qAsConst(buttons))
            button->setButtonChecked(false);
    }
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        if (QVariant(it.key()) == id) {
            it.value()->setButtonChecked(checked);
            selectFigure(id);
            break;
        }
    }
    // An unknown id is still recorded; showFrame then passes it to selectFigure, which ignores it.
    currentFigure = id;
}

IIToolButton* IFigureFrame::createButton(
    const QVariant& id, const QString& toolTip, const QString& icon, const bool& checkable, int width, int height)
{
    auto* button = new IIToolButton(id, toolTip, icon, checkable, width, height, 8, nullptr);
    buttons.insert(id.toInt(), button);
    connect(
        button, &IIToolButton::sgButtonClick, button,
        [this](bool, QVariant clicked) { setCheckedFigure(clicked, true); }, Qt::DirectConnection);
    return button;
}
