#pragma once

#include "board/paths/IPathElement.h"

#include <QFont>
#include <QString>

// Typed text turned into the filled outlines of its glyphs: a path element that paints, erases
// and goes into photos like a stroke. Lines are laid one font line height plus one pixel apart,
// the first baseline starting at the text position.
class ITextPathElement : public IPathElement
{
public:
    explicit ITextPathElement(QGraphicsItem* parent = nullptr);
    ITextPathElement(const QString& text, QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Only onto another text path, font and position included.
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;
    void mapGeometry(const QTransform& transform) override;

    // Stores the text and builds the glyph outlines in the current font at the current position.
    virtual void setText(const QString& text);
    virtual QString text() const;
    // Stored only; the next setText uses it.
    virtual void setFont(const QFont& font);
    virtual QFont font() const;
    // The left end of the first line's baseline; stored only.
    virtual void setTextPos(const QPointF& position);
    virtual QPointF textPos() const;

private:
    QFont m_font;
    QPointF m_textPos;
    QString m_text;
};
