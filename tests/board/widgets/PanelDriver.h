#pragma once

#include "WidgetPictures.h"
#include "board/widgets/IColorPanel.h"

#include <QCursor>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Where the panel's button draws the spectrum.
inline QRect imageRect(IColorPanel* panel)
{
    QToolButton* button = panel->spectrumButton();
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, panel->spectrumImage().size(), button->rect());
}

// Clicks the spectrum button at a button-local point with the pointer there.
inline void pickAt(IColorPanel* panel, const QPoint& point)
{
    QToolButton* button = panel->spectrumButton();
    QCursor::setPos(button->mapToGlobal(point));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, point);
}

// Drives the colour panel from inside its modal loop: counts each opening, optionally picks a
// spectrum pixel (its colour kept in `pickedColour`), then ends the loop with the close box.
class PanelDriver : public QObject
{
public:
    explicit PanelDriver(IColorPanel* panel)
        : m_panel(panel)
    {
        connect(&m_timer, &QTimer::timeout, this, &PanelDriver::poll);
        m_timer.start(10);
    }

    int openings = 0;
    bool pick = false;
    QColor pickedColour;

private:
    void poll()
    {
        if (!m_panel || !m_panel->isVisible())
            return;
        ++openings;
        if (pick) {
            const QRect image = imageRect(m_panel);
            const QPoint point = image.topLeft() + QPoint(image.width() / 3, image.height() / 2);
            pickedColour = m_panel->spectrumImage().pixelColor(point - image.topLeft());
            pickAt(m_panel, point);
        }
        const QPoint box = m_panel->closeButtonRect().center().toPoint();
        sendMouse(m_panel, QEvent::MouseButtonPress, box);
        sendMouse(m_panel, QEvent::MouseButtonRelease, box);
    }

    QPointer<IColorPanel> m_panel;
    QTimer m_timer;
};
