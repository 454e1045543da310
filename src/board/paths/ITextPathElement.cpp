/*
 * Turns plain text into one path of glyph outlines. Font and position are only stored; setText
 * reads them, splits the text at newlines and adds each line's glyphs to one QPainterPath, which
 * becomes the element's path. Callers therefore set font and position before the text, and clone
 * keeps that order. mapGeometry moves the stored position with the path.
 */
#include "board/paths/ITextPathElement.h"

#include "board/paths/PathFigureLook.h"

#include <QFontMetrics>
#include <QStringList>

ITextPathElement::ITextPathElement(QGraphicsItem* parent)
    : IPathElement(parent)
{
    setPathType(TextPath);
}

ITextPathElement::ITextPathElement(const QString& text, QGraphicsItem* parent)
    : ITextPathElement(parent)
{
    setText(text);
}

void ITextPathElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    applySolidFill(this, painter);
    IPathElement::paint(painter, option, widget);
}

void ITextPathElement::copyItemParameters(IElement* target) const
{
    auto* copy = dynamic_cast<ITextPathElement*>(target);
    if (!copy)
        return;
    IPathElement::copyItemParameters(target);
    // The copy's path is not built here; clone builds it afterwards with setText.
    copy->setFont(m_font);
    copy->setTextPos(m_textPos);
}

IElement* ITextPathElement::clone()
{
    auto* copy = new ITextPathElement(nullptr);
    copyItemParameters(copy);
    // Last, so the copied font and position shape the glyphs.
    copy->setText(m_text);
    return copy;
}

void ITextPathElement::mapGeometry(const QTransform& transform)
{
    // Only the point is mapped. A later setText lays its lines where the text now stands, but in
    // the unturned, unscaled font.
    m_textPos = transform.map(m_textPos);
    IPathElement::mapGeometry(transform);
}

void ITextPathElement::setText(const QString& text)
{
    m_text = text;
    // Example: a font 20 pixels high gives a step of 21, so the third line's baseline lies at y +
    // 42. An empty text still splits into one empty line and gives an empty path.
    const int step = QFontMetrics(m_font).height() + 1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QPainterPath glyphs;
    for (int i = 0; i < lines.size(); ++i)
        glyphs.addText(QPointF(m_textPos.x(), m_textPos.y() + i * step), m_font, lines.at(i));
    setPath(glyphs);
}

QString ITextPathElement::text() const
{
    return m_text;
}

void ITextPathElement::setFont(const QFont& font)
{
    m_font = font;
}

QFont ITextPathElement::font() const
{
    return m_font;
}

void ITextPathElement::setTextPos(const QPointF& position)
{
    m_textPos = position;
}

QPointF ITextPathElement::textPos() const
{
    return m_textPos;
}
