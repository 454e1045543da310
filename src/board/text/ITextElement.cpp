#include "board/text/ITextElement.h"

#include <QUuid>

namespace {

// Not the binding template's slots: text elements keep these in slots 0, 1 and 3.
enum TextDataKey : int { TextDataId = 0, TextDataZOrder = 1, TextDataLocked = 3 };

constexpr int BoldWeight = 75;
constexpr int NormalWeight = 50;

} // namespace

ITextElement::ITextElement(QGraphicsItem* parent)
    : IAbstractGraphicsTextElement(parent)
{
    initElement();
}

ITextElement::ITextElement(const QString& text, QGraphicsItem* parent)
    : IAbstractGraphicsTextElement(text, parent)
{
    initElement();
}

ITextElement::~ITextElement() = default;

void ITextElement::initElement()
{
    m_savedFont = font();
    m_leftEmpty = false;
    m_endEditOnFocusOut = true;
    setFlag(ItemIsSelectable);
    setAcceptedMouseButtons(Qt::LeftButton);
    setId(QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')));
    setLocked(false);
    setZOrder(-8990001);
}

int ITextElement::type() const
{
    return Type;
}

void ITextElement::setId(const QString& id)
{
    IElement::setId(id);
    setData(TextDataId, id);
}

QString ITextElement::id() const
{
    return data(TextDataId).toString();
}

void ITextElement::setZOrder(double z)
{
    setData(TextDataZOrder, z);
    setZValue(z);
}

double ITextElement::zOrder() const
{
    return data(TextDataZOrder).toDouble();
}

void ITextElement::setLocked(bool locked)
{
    setData(TextDataLocked, locked);
}

bool ITextElement::isLocked() const
{
    return data(TextDataLocked).toBool();
}

void ITextElement::copyItemParameters(IElement* target) const
{
    auto* text = dynamic_cast<ITextElement*>(target);
    if (!text)
        return;
    IAbstractGraphicsTextElement::copyItemParameters(target);
    // Plain text: character formats stay behind, the item font carries the look.
    text->setPlainText(toPlainText());
    text->m_leftEmpty = m_leftEmpty;
    text->setFont(font());
    text->m_savedFont = font();
    text->setDefaultTextColor(defaultTextColor());
    if (textWidth() != -1)
        text->setTextWidth(textWidth());
}

IElement* ITextElement::clone()
{
    auto* copy = new ITextElement;
    copyItemParameters(copy);
    return copy;
}

void ITextElement::setEndEditOnFocusOut(bool endEdit)
{
    m_endEditOnFocusOut = endEdit;
}

bool ITextElement::endEditOnFocusOut() const
{
    return m_endEditOnFocusOut;
}

void ITextElement::setEditable(bool editable)
{
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

bool ITextElement::isEditing() const
{
    return textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
}

void ITextElement::setFontFamily(const QString& family)
{
    QFont changed = font();
    changed.setFamily(family);
    setFont(changed);
}

void ITextElement::setFontPointSize(double size)
{
    QFont changed = font();
    changed.setPointSize(int(size));
    setFont(changed);
}

void ITextElement::toggleBold()
{
    QFont changed = font();
    // Demi-bold (63) and above count as bold.
    changed.setWeight(changed.weight() < 58 ? BoldWeight : NormalWeight);
    applyFont(changed);
}

void ITextElement::toggleItalic()
{
    QFont changed = font();
    changed.setStyle(changed.style() == QFont::StyleNormal ? QFont::StyleItalic : QFont::StyleNormal);
    applyFont(changed);
}

void ITextElement::toggleUnderline()
{
    QFont changed = font();
    changed.setUnderline(!changed.underline());
    applyFont(changed);
}

void ITextElement::applyFont(const QFont& changed)
{
    // Focus first, so an edit in progress keeps its cursor.
    setFocus(Qt::OtherFocusReason);
    setFont(changed);
}
