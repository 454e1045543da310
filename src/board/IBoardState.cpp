/*
 * Holds the board's drawing settings and the tools' working values in plain fields read through
 * getters. The ink, eraser and texture setters compare with the stored value and return early, so
 * notifyStateChanged carries only real changes. The figure setters store and emit on every call.
 * The drawing flag, editing text item and last device event change silently. Each signal pairs a
 * NotifyStatePropertyType with the new value wrapped in a QVariant.
 */
#include "board/IBoardState.h"

#include <QtGlobal>

// The eraser size starts at -1 by -1, so a first real size differs from it and is announced. The
// figure colours start as invalid QColor values.
IBoardState::IBoardState(QObject* parent)
    : QObject(parent)
    , m_inkOpacity(255)
    , m_inkThickness(10.0)
    , m_figureThickness(0)
    , m_inkColor(Qt::black)
    , m_pointEraserSize(-1, -1)
    , m_drawing(false)
    , m_editingTextItem(nullptr)
{
}

IBoardState::~IBoardState() = default;

int IBoardState::inkOpacity() const
{
    return m_inkOpacity;
}

double IBoardState::inkThickness() const
{
    return m_inkThickness;
}

int IBoardState::figureThickness() const
{
    return m_figureThickness;
}

QColor IBoardState::inkColor() const
{
    return m_inkColor;
}

QColor IBoardState::figureForeground() const
{
    return m_figureForeground;
}

QColor IBoardState::figureBackground() const
{
    return m_figureBackground;
}

QString IBoardState::inkTexturePath() const
{
    return m_inkTexturePath;
}

QString IBoardState::inkTextureName() const
{
    return m_inkTextureName;
}

QPixmap IBoardState::inkTexturePixmap() const
{
    return m_inkTexturePixmap;
}

QSizeF IBoardState::pointEraserSize() const
{
    return m_pointEraserSize;
}

bool IBoardState::isDrawing() const
{
    return m_drawing;
}

IDeviceEvent IBoardState::lastDeviceEvent() const
{
    return m_lastDeviceEvent;
}

QGraphicsTextItem* IBoardState::editingTextItem() const
{
    return m_editingTextItem;
}

void IBoardState::setInkOpacity(int opacity)
{
    if (opacity == m_inkOpacity) {
        return;
    }
    m_inkOpacity = opacity;
    Q_EMIT notifyStateChanged(InkOpacity, opacity);
}

void IBoardState::setInkColor(const QColor& color)
{
    if (color == m_inkColor) {
        return;
    }
    m_inkColor = color;
    Q_EMIT notifyStateChanged(InkColor, color);
}

void IBoardState::setInkThickness(int thickness)
{
    // The int is widened before the comparison, so a stored 10.0 and a new 10 count as equal and
    // nothing is emitted.
    const double value = thickness;
    if (value == m_inkThickness) {
        return;
    }
    m_inkThickness = value;
    Q_EMIT notifyStateChanged(InkThickness, value);
}

void IBoardState::setPointEraserSize(double width, double height)
{
    // Example: from the initial -1 by -1, a call with 20 by 20 stores the size and emits
    // QSizeF(20,20); a second call with 20 by 20 returns early.
    if (qFuzzyCompare(width, m_pointEraserSize.width()) && qFuzzyCompare(height, m_pointEraserSize.height())) {
        return;
    }
    m_pointEraserSize = QSizeF(width, height);
    Q_EMIT notifyStateChanged(PointEraserSize, m_pointEraserSize);
}

// Serves as the property writer, so a QSizeF written through the property goes through the same
// comparison and signal.
void IBoardState::writePointEraserSize(const QSizeF& size)
{
    setPointEraserSize(size.width(), size.height());
}

void IBoardState::setInkTexture(const QString& path, const QString& name)
{
    // Only the path decides whether anything changed: the same path with a new name returns early
    // and keeps the old name.
    if (path == m_inkTexturePath) {
        return;
    }
    m_inkTexturePath = path;
    m_inkTextureName = name;
    // A path that does not load leaves no picture of the previous texture behind.
    m_inkTexturePixmap = QPixmap();
    m_inkTexturePixmap.load(path);
    Q_EMIT notifyStateChanged(InkTexture, path);
}

void IBoardState::setFigureForeground(const QColor& color)
{
    m_figureForeground = color;
    Q_EMIT notifyStateChanged(FigureForeground, color);
}

void IBoardState::setFigureBackground(const QColor& color)
{
    m_figureBackground = color;
    Q_EMIT notifyStateChanged(FigureBackground, color);
}

void IBoardState::setFigureThickness(int thickness)
{
    m_figureThickness = thickness;
    Q_EMIT notifyStateChanged(FigureThickness, thickness);
}

void IBoardState::setDrawing(bool drawing)
{
    m_drawing = drawing;
}

void IBoardState::setEditingTextItem(QGraphicsTextItem* item)
{
    m_editingTextItem = item;
}

void IBoardState::setLastDeviceEvent(const IDeviceEvent& event)
{
    // Stores a full copy, because IDeviceEvent's assignment duplicates the wrapped event; the
    // caller's event may then go away.
    m_lastDeviceEvent = event;
}
