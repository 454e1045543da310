/*
 * A frame handle that turns left-button presses into signals. A press grabs the mouse so that the
 * following moves and the release reach this item even off its picture. clicked fires either at
 * press or at release, as chosen at construction. mousePress, mouseMove and mouseRelease pass the
 * scene events on, with moves forwarded only between a press and its release.
 */
#include "board/text/ITextFrameButton.h"

#include "board/IElement.h"

#include <QGraphicsSceneMouseEvent>
#include <QIcon>

ITextFrameButton::ITextFrameButton(bool clickOnPress, QGraphicsItem* parent)
    : QGraphicsPixmapItem(parent)
    , m_pressed(false)
    , m_clickOnPress(clickOnPress)
{
    initButton();
}

ITextFrameButton::ITextFrameButton(const QString& iconPath, bool clickOnPress, QGraphicsItem* parent)
    : QGraphicsPixmapItem(QPixmap(iconPath), parent)
    , m_pressed(false)
    , m_clickOnPress(clickOnPress)
{
    initButton();
}

void ITextFrameButton::initButton()
{
    // Other buttons never reach the press handler, so they fall through to the items below.
    setAcceptedMouseButtons(Qt::LeftButton);
    setCacheMode(QGraphicsItem::NoCache);
}

int ITextFrameButton::type() const
{
    return IElement::TextFrameButtonItem;
}

void ITextFrameButton::setHiddenByOpacity(bool hidden)
{
    setOpacity(hidden ? 0.0001 : 1.0);
}

void ITextFrameButton::setPixmapScaled(const QString& path, double factor)
{
    QPixmap picture(path);
    // At factor 1, or when the file gives no picture, the loaded picture is used as it is.
    // Example: a 20×20 picture at factor 1.5 asks QIcon for 30×30.
    if (factor != 1.0 && !picture.isNull()) {
        const QSize size(int(picture.width() * factor), int(picture.height() * factor));
        picture = QIcon(path).pixmap(size, QIcon::Normal, QIcon::Off);
    }
    setPixmap(picture);
}

bool ITextFrameButton::isPressed() const
{
    return m_pressed;
}

void ITextFrameButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // The grab keeps moves and the release coming here after the pointer leaves the handle, so a
    // drag can run past it.
    grabMouse();
    if (m_clickOnPress)
        Q_EMIT clicked(false);
    Q_EMIT mousePress(event);
    event->accept();
}

void ITextFrameButton::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_pressed)
        Q_EMIT mouseMove(event);
}

void ITextFrameButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_pressed = false;
    ungrabMouse();
    if (!m_clickOnPress)
        Q_EMIT clicked(false);
    Q_EMIT mouseRelease(event);
    event->accept();
}

void ITextFrameButton::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // A double click counts as one more press, so a quick second click still grabs the mouse and
    // starts a drag.
    mousePressEvent(event);
}
