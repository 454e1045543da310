/*
 * Joins Qt's rich-text item to the shared element behaviour. Both constructors only forward to
 * QGraphicsTextItem, and copying item parameters is left to the element template.
 */
#include "board/IAbstractGraphicsTextElement.h"

IAbstractGraphicsTextElement::IAbstractGraphicsTextElement(QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
{
}

IAbstractGraphicsTextElement::IAbstractGraphicsTextElement(const QString& text, QGraphicsItem* parent)
    : QGraphicsTextItem(text, parent)
{
}

IAbstractGraphicsTextElement::~IAbstractGraphicsTextElement() = default;

void IAbstractGraphicsTextElement::copyItemParameters(IElement* target) const
{
    IElementImpl<IAbstractGraphicsTextElement>::copyItemParameters(target);
}
