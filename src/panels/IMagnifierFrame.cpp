/*
 * Shows a movable window that, while visible, grabs a 250 by 150 patch of the screen around each
 * mouse position the application reports and hands it to a 500 by 300 picture. showFrame owns the
 * single mouse-move connection, and a title-bar close goes through showFrame(false), so closing
 * also stops following.
 */
#include "panels/IMagnifierFrame.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "panels/MagnifierPicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

IMagnifierFrame::IMagnifierFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Magnifier"), true, parent)
    , picture(nullptr)
    , app(app)
{
    initUi();
    setMovable(true);
    setRoundedBackground(true);
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IMagnifierFrame::initUi()
{
    picture = new MagnifierPicture;
    picture->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    // Twice the grab size in each direction.
    picture->setFixedSize(500, 300);
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    // Only the top margin adds 30 scaled by uiScaleY, giving 40 against 10 on the other sides at
    // scale 1.
    layout->setContentsMargins(margin, static_cast<int>(10 * uiScale + 30 * uiScaleY), margin, margin);
    layout->addWidget(picture, 0, Qt::AlignCenter);
    adjustSize();
}

void IMagnifierFrame::showFrame(const bool& show)
{
    if (show) {
        const int parentWidth = parentWidget() ? parentWidget()->width() : 0;
        move(parentWidth - width(), static_cast<int>(100 * uiScale));
        // Connects once however often the frame is shown, and not at all without an application.
        if (!following && app)
            following = connect(app, &IApplication::sgGMouseMoveEvent, this, &IMagnifierFrame::magnifyAt);
    } else if (following) {
        disconnect(following);
        // Reset so the next show sees no connection and connects again.
        following = QMetaObject::Connection();
    }
    setVisible(show);
}

void IMagnifierFrame::magnifyAt(const QPoint& globalPos)
{
    // A screen's grab takes coordinates relative to that screen, and the primary one need not
    // start at the desktop's origin: ask the screen under the pointer.
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Centres the grab on the pointer: (2000,500) on a screen starting at (1920,0) is (80,500) on
    // that screen, giving a corner of (-45,425).
    const QPoint corner = globalPos - screen->geometry().topLeft() - QPoint(125, 75);
    // Drawn at twice its size by the picture itself.
    picture->setGrab(screen->grabWindow(0, corner.x(), corner.y(), 250, 150));
}
