/*
 * Builds the board toolbar's column of ten tool buttons, keeps each in `buttons` under its
 * BoardToolBarButton id, and starts with Move checked. Each click runs onButtonClick directly
 * inside the button's emit; it re-emits the click first and then, for a mode button, makes that
 * the only checked button. Action buttons such as Clear leave the check states alone. buttonPos
 * and setButtonChecked look buttons up by id and ignore ids that have none.
 */
#include "ui/IBoardToolBar.h"

#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString iconPrefix = QStringLiteral(":/boardtoolbar/boardtoolbar/");

struct ToolButton
{
    BoardToolBarButton id;
    const char* toolTip;
    const char* icon;
    // Also passed as the button's checkable flag.
    bool isMode;
};

// Decides which ids take part in the exclusive check; every other id, including one outside the
// enum, gives false.
bool isModeButton(int id)
{
    using B = BoardToolBarButton;
    switch (static_cast<B>(id)) {
    case B::Move:
    case B::Pencil:
    case B::Text:
    case B::Shape:
    case B::Eraser:
        return true;
    default:
        return false;
    }
}

} // namespace

IBoardToolBar::IBoardToolBar(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
{
    setFixedWidth(static_cast<int>(60 * uiScale));
    initUi();
    // Move is the starting mode.
    setButtonChecked(QVariant(static_cast<int>(BoardToolBarButton::Move)), true);
}

IIToolButton* IBoardToolBar::button(const QVariant& id) const
{
    bool isInt = false;
    const int key = id.toInt(&isInt);
    // A QVariant that does not convert to int finds no button, rather than the button under key 0,
    // which is Move.
    return isInt ? buttons.value(key, nullptr) : nullptr;
}

QPoint IBoardToolBar::buttonPos(int id)
{
    IIToolButton* found = button(QVariant(id));
    // Mapping (0,0) to global gives the corner in screen coordinates.
    return found ? found->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

void IBoardToolBar::setButtonChecked(const QVariant& id, bool checked)
{
    // Unchecking touches only the given button and leaves the others as they are.
    if (checked) {
        for (IIToolButton* b : qAsConst(buttons))
            b->setButtonChecked(false);
    }
    if (IIToolButton* found = button(id))
        found->setButtonChecked(checked);
}

void IBoardToolBar::initUi()
{
    using B = BoardToolBarButton;
    const ToolButton tools[] = {
        { B::Move, QT_TR_NOOP("Move"), "bselect.svg", true },
        { B::Pencil, QT_TR_NOOP("Pencil"), "bpen.svg", true },
        { B::Thickness, QT_TR_NOOP("Thickness"), "bthickness.svg", false },
        { B::Color, QT_TR_NOOP("Color"), "bcolor.svg", false },
        { B::Transparency, QT_TR_NOOP("Transparency"), "btransparency.svg", false },
        { B::Text, QT_TR_NOOP("Text"), "btext.svg", true },
        { B::Shape, QT_TR_NOOP("Shape"), "bfigure.svg", true },
        { B::Eraser, QT_TR_NOOP("Eraser"), "berase.svg", true },
        { B::Clear, QT_TR_NOOP("Clear"), "bclear.svg", false },
        { B::Desktop, QT_TR_NOOP("Desktop"), "bdesktop.svg", false },
    };

    auto* column = new QVBoxLayout;
    // A 40-scaled-pixel gap at the top, the same as the title bar's height.
    column->addSpacing(static_cast<int>(40 * uiScale));
    IIToolButton* desktop = nullptr;
    for (const ToolButton& tool : tools) {
        IIToolButton* created = createButton(QVariant(static_cast<int>(tool.id)), tr(tool.toolTip),
            iconPrefix + QLatin1String(tool.icon), tool.isMode, 50, 50);
        column->addWidget(created);
        if (tool.id == B::Desktop)
            desktop = created;
    }
    column->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addLayout(column);
    row->addStretch();

    // The desktop button has no action yet.
    desktop->hide();
}

IIToolButton* IBoardToolBar::createButton(
    const QVariant& id, const QString& toolTip, const QString& icon, const bool& checkable, int width, int height)
{
    auto* created = new IIToolButton(id, toolTip, icon, checkable, width, height, 8, nullptr);
    buttons.insert(id.toInt(), created);
    // A direct connection runs the relay and the check update before the button's emit returns.
    connect(created, &IIToolButton::sgButtonClick, this, &IBoardToolBar::onButtonClick, Qt::DirectConnection);
    return created;
}

void IBoardToolBar::onButtonClick(bool checked, const QVariant& id)
{
    // The main window acts on the click before the check states change.
    Q_EMIT sgButtonClick(checked, id);
    const int tool = id.toInt();
    // The check comes after the signal. A click on Pencil while Move is checked leaves Move
    // checked for every handler of sgButtonClick, and only then moves the check to Pencil.
    if (isModeButton(tool))
        setButtonChecked(QVariant(tool), true);
}
