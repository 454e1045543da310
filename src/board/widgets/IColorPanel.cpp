/*
 * Renders the hue spectrum once, from the shared IColorImage, into an image shown as the icon of a
 * borderless tool button, and emits the colour of the pixel clicked on it. The titled constructor
 * scales the image by the board's factors and leaves room under the title; the sized one fills
 * itself edge to edge.
 */
#include "board/widgets/IColorPanel.h"

#include "app/SettingsVariables.h"
#include "board/widgets/IColorImage.h"

#include <QColor>
#include <QCursor>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

IColorPanel::IColorPanel(QWidget* parent)
    : IBaseWidget(tr("Color Panel"), true, parent)
    , m_button(nullptr)
{
    setMovable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    const double s = boardUiScale;
    buildSpectrum(QSize(int(500 * boardUiScaleX), int(300 * boardUiScaleY)),
        QMargins(int(10 * s), int(10 * s + 30 * boardUiScaleY), int(10 * s), int(10 * s)));
}

IColorPanel::IColorPanel(const QSize& size, QWidget* parent)
    : IBaseWidget(parent)
    , m_button(nullptr)
{
    setFixedSize(size);
    buildSpectrum(size, QMargins());
}

void IColorPanel::showFrame(const bool& /*show*/)
{
    raise();
    exec();
}

QImage IColorPanel::spectrumImage() const
{
    return m_spectrumImage;
}

QToolButton* IColorPanel::spectrumButton() const
{
    return m_button;
}

void IColorPanel::buildSpectrum(const QSize& size, const QMargins& margins)
{
    // Kept after rendering, so a pick reads the same pixels the button shows.
    m_spectrumImage = IColorImage::instance()->renderImage(size);
    m_button = new QToolButton;
    m_button->setIcon(QPixmap::fromImage(m_spectrumImage));
    m_button->setIconSize(m_spectrumImage.size());
    m_button->setStyleSheet(QStringLiteral("border:none;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margins);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &IColorPanel::onPick);
}

void IColorPanel::onPick()
{
    // The button draws the image centred in itself; only a point on the image is a colour.
    const QRect imageRect
        = QStyle::alignedRect(m_button->layoutDirection(), Qt::AlignCenter, m_spectrumImage.size(), m_button->rect());
    // The cursor is read when clicked fires, as the signal carries no position.
    const QPoint point = m_button->mapFromGlobal(QCursor::pos());
    if (!imageRect.contains(point))
        return;
    // Example: a 500 by 300 image in a 520 by 310 button starts at (10, 5), so a click at (60, 55)
    // reads pixel (50, 50).
    const QColor color = m_spectrumImage.pixelColor(point - imageRect.topLeft());
    Q_EMIT sgChangeColor(true, QVariant::fromValue(color));
}
