/*
 * Builds the frameless main window's title strip and carries out its buttons and mouse gestures on
 * the MainFrame reached through `app`. initUi makes the logo and five buttons with Restore hidden,
 * and onButtonClick, connected directly, switches on the TitleBarButton id. Maximize and Restore
 * toggle between full screen and maximised, recentring the board's picture each time. Press, move
 * and release share pressPos and dragging to move the window by the cursor's travel. movable stops
 * a drag or a double-click from moving a maximised or full-screen window.
 */
#include "ui/IMainTitleWidget.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "panels/ISettingFrame.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

const QString iconPrefix = QStringLiteral(":/title/title/");

// The logo beside the executable, else where an installed copy keeps it.
QPixmap loadLogo()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // The first folder with a loadable logo wins; a missing or unreadable file gives a null
    // pixmap, and the next folder is tried.
    for (const QString& folder :
        { appDir + QStringLiteral("/logo/"), appDir + QStringLiteral("/../share/lumidra/logo/") }) {
        QPixmap logo(folder + logoFileName);
        if (!logo.isNull())
            return logo;
    }
    // Null when neither folder holds a loadable logo; initUi then shows an empty label.
    return QPixmap();
}

} // namespace

IMainTitleWidget::IMainTitleWidget(IApplication* app, QWidget* parent)
    : QWidget(parent)
    , pressPos(0, 0)
    , dragging(false)
    , app(app)
    , logoLabel(nullptr)
    , settingsButton(nullptr)
    , minimizeButton(nullptr)
    , maximizeButton(nullptr)
    , restoreButton(nullptr)
    , closeButton(nullptr)
{
    setFixedHeight(static_cast<int>(40 * uiScale));
    QPalette background = palette();
    background.setBrush(QPalette::Window, QColor(30, 30, 30));
    // Together with the Window brush this makes the strip paint itself opaque dark grey.
    setAutoFillBackground(true);
    setPalette(background);
    initUi();
}

void IMainTitleWidget::initUi()
{
    // The logo area is five title heights wide and one high, 200 by 40 at uiScale 1.
    const QSize logoSize(static_cast<int>(40 * uiScale * 5), static_cast<int>(40 * uiScale));
    QPixmap logo = loadLogo();
    if (!logo.isNull())
        logo = logo.scaled(logoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    logoLabel = new QLabel;
    logoLabel->setFixedSize(logoSize);
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setPixmap(logo);

    using B = TitleBarButton;
    settingsButton = createButton(QVariant(static_cast<int>(B::Settings)), tr("Settings"),
        iconPrefix + QStringLiteral("tsettingnormal.svg"), iconPrefix + QStringLiteral("tsettingclick.svg"));
    minimizeButton = createButton(QVariant(static_cast<int>(B::Minimize)), tr("Minimize"),
        iconPrefix + QStringLiteral("tminnormal.svg"), iconPrefix + QStringLiteral("tminclick.svg"));
    maximizeButton = createButton(QVariant(static_cast<int>(B::Maximize)), tr("Maximize"),
        iconPrefix + QStringLiteral("tfullnormal.svg"), iconPrefix + QStringLiteral("tfullclick.svg"));
    restoreButton = createButton(QVariant(static_cast<int>(B::Restore)), tr("Restore"),
        iconPrefix + QStringLiteral("tmaxnormal.svg"), iconPrefix + QStringLiteral("tmaxclick.svg"));
    closeButton = createButton(QVariant(static_cast<int>(B::Close)), tr("Close"),
        iconPrefix + QStringLiteral("tclosenormal.svg"), iconPrefix + QStringLiteral("tcloseclick.svg"));
    // Maximize and Restore share one place: only one of them shows at a time.
    restoreButton->hide();

    auto* row = new QHBoxLayout;
    // Neighbouring items sit one scaled pixel apart.
    row->setSpacing(static_cast<int>(uiScale));
    row->addSpacing(static_cast<int>(30 * uiScale));
    row->addWidget(logoLabel);
    row->addStretch();
    row->addWidget(settingsButton);
    row->addWidget(minimizeButton);
    row->addWidget(maximizeButton);
    row->addWidget(restoreButton);
    row->addWidget(closeButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
}

IIToolButton* IMainTitleWidget::createButton(
    const QVariant& id, const QString& toolTip, const QString& normalIcon, const QString& pressedIcon)
{
    // Not checkable, 40 by 40, made without a parent; the layout makes it a child of the strip.
    auto* created = new IIToolButton(id, toolTip, normalIcon, pressedIcon, false, 40, 40, 8, nullptr);
    // The button is kept in no map: onButtonClick tells the buttons apart by id alone.
    connect(created, &IIToolButton::sgButtonClick, this, &IMainTitleWidget::onButtonClick, Qt::DirectConnection);
    return created;
}

QWidget* IMainTitleWidget::mainWindow() const
{
    // Null when there is no app or it has no main frame yet.
    return app ? app->mainFrame() : nullptr;
}

bool IMainTitleWidget::movable(const QWidget* window)
{
    // As window managers do: a maximised or full-screen window stays where it is. Moved, Qt
    // would no longer count it as maximised, and leaving the full-screen board would restore a
    // small window.
    return window && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void IMainTitleWidget::onButtonClick(bool checked, const QVariant& id)
{
    Q_UNUSED(checked);
    MainFrame* frame = app ? app->mainFrame() : nullptr;
    if (!frame)
        return;

    using B = TitleBarButton;
    // An id outside the enum matches no case and does nothing.
    switch (static_cast<B>(id.toInt())) {
    case B::Settings:
        // The setting frame and the board may be absent; each is checked before use.
        if (frame->settingFrame)
            frame->settingFrame->showFrame(true);
        break;
    case B::Minimize:
        frame->showMinimized();
        break;
    case B::Maximize:
        // Maximize goes full screen, and Restore goes back to maximised, not to a normal window.
        frame->showFullScreen();
        maximizeButton->hide();
        restoreButton->show();
        if (frame->board)
            frame->board->centerPicture();
        break;
    case B::Restore:
        frame->showMaximized();
        maximizeButton->show();
        restoreButton->hide();
        if (frame->board)
            frame->board->centerPicture();
        break;
    case B::Close:
        frame->close();
        break;
    }
}

void IMainTitleWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        // The press point is kept in the strip's own coordinates.
        pressPos = event->localPos().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void IMainTitleWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = mainWindow();
    // Only a left press sets `dragging`, so other buttons never start a drag.
    if (dragging && movable(window))
        window->move(window->pos() + (event->pos() - pressPos));
    QWidget::mouseMoveEvent(event);
}

void IMainTitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of any button ends the drag.
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void IMainTitleWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget* window = mainWindow();
    if (movable(window))
        window->move(0, 0);
    QWidget::mouseDoubleClickEvent(event);
}
