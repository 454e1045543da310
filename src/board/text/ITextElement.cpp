/*
 * Implements the board's text item. Id, z order and lock sit in the item's data slots, and the
 * item's state is written to and read from string properties. The item switches between a still
 * state, whose look is reported to the annotation layer, and a live state while it is edited or
 * dragged. Focus-in starts an edit, bringing back the saved font of a text left empty. Focus-out
 * calls finishEditing unless the focus went to a popup or to a widget marked with
 * KeepsEditingProperty. Geometry, content and property changes all end in announceChange, which
 * reports the area the text took and takes now.
 */
#include "board/text/ITextElement.h"

#include "board/AnnotationChange.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Not the binding template's slots: text elements keep these in slots 0, 1 and 3.
enum TextDataKey : int { TextDataId = 0, TextDataZOrder = 1, TextDataLocked = 3 };

// The weights that toggleBold and the selection setters write.
constexpr int BoldWeight = 75;
constexpr int NormalWeight = 50;
// Weights from demi-bold up count as bold.
constexpr int BoldThreshold = 58;
// Added to the hint text's width, so an empty text leaves room beyond its hint; see
// setFittedTextWidth.
constexpr double EmptyTextExtraWidth = 20;

// Up to 16 significant digits, so the matrix and geometry strings keep doubles nearly exact when
// read back.
QString number(double value)
{
    return QString::number(value, 'g', 16);
}

// Guards the focus-out that finishing an edit causes itself.
class FinishingScope
{
public:
    // Sets the flag for the scope's lifetime and restores the earlier value on exit, so a nested
    // finish leaves an outer one's true flag in place.
    explicit FinishingScope(bool* flag)
        : m_flag(flag)
        , m_was(*flag)
    {
        *flag = true;
    }
    ~FinishingScope() { *m_flag = m_was; }
    FinishingScope(const FinishingScope&) = delete;
    FinishingScope& operator=(const FinishingScope&) = delete;

private:
    bool* m_flag;
    bool m_was;
};

// Shared by all text elements: while any finishEditing runs, focusOutEvent on every item passes
// the event to the base class without finishing.
bool s_finishing = false;

// The text toolbar and its palettes carry this property: the keyboard going to them is part of
// the edit.
bool focusStaysWithTheEditor()
{
    // Walks from the focused widget up through its parents, so a child of a marked toolbar counts
    // too; with no focused widget the loop never runs and the result is false.
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->property(ITextElement::KeepsEditingProperty).toBool())
            return true;
    }
    return false;
}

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
    // -1 means no fixed height, and boundingRect then falls back to the document's rectangle.
    m_fixedHeight = -1;
    m_endEditOnFocusOut = true;
    setFlag(ItemIsSelectable);
    // Moves and turns are announced to the annotation layer.
    setFlag(ItemSendsGeometryChanges);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_hintText.clear();
    m_emptyHtml.clear();
    // A fresh UUID without braces; setId writes it both to IElement and to data slot 0.
    setId(QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')));
    setLocked(false);
    setZOrder(-8990001);
    m_selectionForeground = Qt::black;
    // Fully transparent, so the selection background shows nothing until it is set.
    m_selectionBackground = QColor(255, 255, 255, 0);
    m_alignment = Qt::AlignLeft;
    // Content and font changes relayout the document; colour changes only repaint the item.
    connect(document(), &QTextDocument::contentsChanged, this, &ITextElement::announceChange);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, &ITextElement::announceChange);
}

QRectF ITextElement::boundingRect() const
{
    // With a fixed height, the box is the text width by that height, whatever the content's
    // height.
    if (m_fixedHeight > 0)
        return QRectF(0, 0, textWidth(), m_fixedHeight);
    return IAbstractGraphicsTextElement::boundingRect();
}

void ITextElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The frames draw the selection; the item's own dashed rectangle would double it.
    QStyleOptionGraphicsItem plain(*option);
    // Both flags are cleared; only the state given to the base painter changes, not the item's
    // real selection.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    IAbstractGraphicsTextElement::paint(painter, &plain, widget);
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
    // Read back from data slot 0; IElement's copy stays in step only through setId.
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

double ITextElement::logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 when no primary screen exists.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

QVariant ITextElement::property(int key)
{
    switch (key) {
    case KeyItemType:
        return int(Type);
    case KeyId:
        return id();
    case KeyLocked:
        return isLocked();
    case KeyZOrder:
        return zOrder();
    case KeyMatrix: {
        // The stored matrix leaves out m_ownScale. With own scale 2 and no other transform, the
        // scene transform scales by 2, but the string reads matrix(1, 0, 0, 1, 0, 0).
        const QTransform m = unscaledSceneMatrix();
        return QStringLiteral("matrix(%1, %2, %3, %4, %5, %6)")
            .arg(number(m.m11()), number(m.m12()), number(m.m21()), number(m.m22()), number(m.dx()), number(m.dy()));
    }
    case KeyPosX:
        return pos().x();
    case KeyPosY:
        return pos().y();
    case KeyHtml:
        return toHtml();
    case KeyTextEditFinished:
        return m_leftEmpty;
    case KeyFont: {
        // Written as "family,size,weight,italic", where italic is 1 for any style but normal,
        // oblique included.
        const QFont f = font();
        return QStringLiteral("%1,%2,%3,%4")
            .arg(f.family())
            .arg(f.pointSize())
            .arg(f.weight())
            .arg(f.style() != QFont::StyleNormal ? 1 : 0);
    }
    case KeyTextGeometry: {
        // Widths go from pixels to points: at 96 dpi a 192 px width is written as 144. The fixed
        // height is written as it stands, -1 when unset, and setProperty reads it back without
        // converting.
        const double dpi = logicalDpi();
        const QSizeF size = resizableRect();
        return QStringLiteral("%1,%2,%3,%4")
            .arg(number(textWidth() * 72 / dpi), number(m_fixedHeight), number(size.width() * 72 / dpi),
                number(size.height() * 72 / dpi));
    }
    case KeyResourceFile:
        return resourceFile();
    case KeyResourceName:
        return resourceName();
    case KeyUserInt:
        return userInt();
    case KeyUserData:
        return IElement::userData();
    default:
        return QVariant();
    }
}

void ITextElement::setProperty(int key, const QVariant& value)
{
    switch (key) {
    case KeyId:
        setId(value.toString());
        break;
    case KeyLocked:
        setLocked(value.toBool());
        break;
    case KeyZOrder:
        setZOrder(value.toDouble());
        break;
    case KeyMatrix: {
        // Strips "matrix(" and ")" and splits on commas; fewer than six parts leave the identity,
        // and a part that is not a number reads as 0.
        QString text = value.toString();
        text.remove(QStringLiteral("matrix(")).remove(QLatin1Char(')'));
        const QStringList parts = text.split(QLatin1Char(','));
        QTransform matrix;
        if (parts.size() >= 6) {
            matrix = QTransform(parts[0].trimmed().toDouble(), parts[1].trimmed().toDouble(),
                parts[2].trimmed().toDouble(), parts[3].trimmed().toDouble(), parts[4].trimmed().toDouble(),
                parts[5].trimmed().toDouble());
        }
        setTransform(matrix);
        break;
    }
    case KeyPosX: {
        // Applied only when the transform has no x translation and the value truncates above 1, so
        // 1.9 leaves the position alone while 2.0 moves the item.
        const double dx = transform().dx();
        if (dx == 0.0 && std::trunc(std::abs(value.toDouble() - dx)) > 1)
            setX(value.toDouble());
        break;
    }
    case KeyPosY: {
        // Same rule as KeyPosX, for y.
        const double dy = transform().dy();
        if (dy == 0.0 && std::trunc(std::abs(value.toDouble() - dy)) > 1)
            setY(value.toDouble());
        break;
    }
    case KeyTextEditFinished:
        m_leftEmpty = value.toBool();
        break;
    case KeyFont: {
        const QStringList parts = value.toString().split(QLatin1Char(','));
        if (parts.size() < 4)
            break;
        // The fourth field is the italic flag; any nonzero value makes the font italic.
        QFont f(parts[0], parts[1].toInt(), parts[2].toInt(), parts[3].toInt() != 0);
        setFont(f);
        // Saved as well, so an empty text keeps this font when it is next edited.
        m_savedFont = font();
        break;
    }
    case KeyTextGeometry: {
        const QStringList parts = value.toString().split(QLatin1Char(','));
        if (parts.size() < 4)
            break;
        // -1 in either field means unset. A width of 144 points at 96 dpi becomes 192 px before
        // the minimums of setFittedTextWidth apply.
        const double width = parts[0].toDouble();
        if (width != -1)
            setFittedTextWidth(width * logicalDpi() / 72);
        const double height = parts[1].toDouble();
        if (height != -1)
            setFixedHeight(height);
        break;
    }
    case KeyUserInt:
        setUserInt(value.toInt());
        break;
    case KeyUserData:
        IElement::setUserData(value);
        break;
    default:
        break;
    }
    // Colour and format keys change the look without a relayout.
    announceChange();
}

void ITextElement::copyItemParameters(IElement* target) const
{
    // A target that is not a text element gets nothing, not even the base class's parameters.
    auto* text = dynamic_cast<ITextElement*>(target);
    if (!text)
        return;
    IAbstractGraphicsTextElement::copyItemParameters(target);
    // The text tool turns new texts against the board's rotation.
    text->setTransformOriginPoint(transformOriginPoint());
    text->setRotation(rotation());
    // Plain text: character formats stay behind, the item font carries the look.
    text->setPlainText(toPlainText());
    text->m_leftEmpty = m_leftEmpty;
    text->setFont(font());
    text->m_savedFont = font();
    text->setDefaultTextColor(defaultTextColor());
    // A width of -1 means no wrapping width, and the copy keeps its own.
    if (textWidth() != -1)
        text->setFittedTextWidth(textWidth());
    if (m_fixedHeight != -1)
        text->setFixedHeight(m_fixedHeight);
    // resizableRect is not const, hence the cast; resize then scales the copy's width to the
    // original's scene width.
    const QSizeF size = const_cast<ITextElement*>(this)->resizableRect();
    text->resize(size.width(), size.height());
    // The copy's selection background is transparent whatever the original's is.
    text->m_selectionBackground = QColor(255, 255, 255, 0);
}

IElement* ITextElement::clone()
{
    // The new item has no parent or scene; the caller takes it.
    auto* copy = new ITextElement;
    copyItemParameters(copy);
    return copy;
}

void ITextElement::finishEditing()
{
    // The flag holds for the whole finish, so focus changes caused by the steps below do not
    // re-enter through focusOutEvent.
    const FinishingScope scope(&s_finishing);
    QTextCursor cursor = textCursor();
    // A composition still shown becomes text: the input method first, else the item itself.
    if (hasFocus())
        QGuiApplication::inputMethod()->commit();
    // The preedit is read from the cursor block's layout; if the input method's commit already
    // cleared it, nothing more happens.
    QTextLayout* layout = cursor.block().layout();
    const QString preedit = layout ? layout->preeditAreaText() : QString();
    if (!preedit.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(preedit);
        inputMethodEvent(&commit);
        // Re-read, because the committed text moved the item's cursor.
        cursor = textCursor();
    }
    cursor.clearSelection();
    setTextCursor(cursor);
    // An empty text saves its font, shows m_emptyHtml and is marked as left empty, so the next
    // focusInEvent clears it and brings the font back.
    if (toPlainText().isEmpty()) {
        m_savedFont = font();
        setHtml(m_emptyHtml);
        m_leftEmpty = true;
    }
    // The width shrinks to the widest line, subject to the minimums of setFittedTextWidth.
    setFittedTextWidth(document()->idealWidth());
    setTextInteractionFlags(Qt::NoTextInteraction);
    setSelected(false);
    // With the interaction flags cleared, isEditing is false, so this puts the text back in the
    // annotation layer unless it is still being dragged.
    syncLiveState();
}

void ITextElement::resize(double width, double height)
{
    // The height is ignored.
    Q_UNUSED(height);
    const double current = sceneBoundingRect().width();
    if (width == current || current <= 0)
        return;
    // Scales the text width by the ratio of the requested to the current scene width: with a scene
    // width of 200, a text width of 180 and a request of 300, the result is 180 + 180 * 100 / 200
    // = 270.
    setFittedTextWidth(textWidth() + textWidth() * (width - current) / current);
}

QSizeF ITextElement::resizableRect()
{
    return sceneBoundingRect().size();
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
    // The interaction flags decide isEditing, so the live state is checked again.
    syncLiveState();
}

bool ITextElement::isDrawnLive() const
{
    return m_drawnLive;
}

void ITextElement::setBeingDragged(bool dragged)
{
    m_beingDragged = dragged;
    syncLiveState();
}

void ITextElement::syncLiveState()
{
    const bool live = m_beingDragged || isEditing();
    if (live == m_drawnLive)
        return;
    // The layer drops the text on the way out and takes its new look on the way back.
    m_drawnLive = false;
    announceChange();
    m_drawnLive = live;
    update();
}

void ITextElement::announceChange()
{
    if (m_drawnLive)
        return;
    const QRectF now = sceneBoundingRect();
    // The union covers where the text was and where it is. A move from (0,0,100,20) to
    // (50,0,100,20) announces (0,0,150,20). The first announcement has no valid earlier area and
    // uses the current one. While live the area is not updated, so the first announcement after a
    // live phase also covers the earlier place.
    announceAnnotationChange(this, m_announcedArea.isValid() ? (m_announcedArea | now) : now);
    m_announcedArea = now;
}

QVariant ITextElement::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    case ItemSceneChange:
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemSceneHasChanged:
    case ItemVisibleHasChanged:
    case ItemOpacityHasChanged:
    case ItemZValueHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
    case ItemTransformOriginPointHasChanged:
        announceChange();
        break;
    default:
        break;
    }
    return IAbstractGraphicsTextElement::itemChange(change, value);
}

bool ITextElement::isEditing() const
{
    // TextEditorInteraction includes all three flags, so any of them counts as editing.
    return textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
}

void ITextElement::setFittedTextWidth(double width)
{
    const QFontMetricsF metrics(font());
    // At least one line height wide: with a line height of 18, a requested 5 gives 18.
    double fitted = std::max(width, metrics.height());
    if (toPlainText().isEmpty())
        fitted = std::max(fitted, metrics.horizontalAdvance(m_hintText) + EmptyTextExtraWidth);
    setTextWidth(fitted);
}

void ITextElement::setFixedHeight(double height)
{
    // Called before the height changes, because boundingRect depends on it.
    prepareGeometryChange();
    // At least two document margins plus one line: with margin 4 and line height 18, the minimum
    // is 26.
    m_fixedHeight = std::max(height, 2 * document()->documentMargin() + QFontMetricsF(font()).height());
}

double ITextElement::fixedHeight() const
{
    return m_fixedHeight;
}

bool ITextElement::isLeftEmpty() const
{
    return m_leftEmpty;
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
    // Below the threshold the font turns bold, otherwise normal: 50 becomes 75, and 60 becomes 50.
    changed.setWeight(changed.weight() < BoldThreshold ? BoldWeight : NormalWeight);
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

void ITextElement::setSelectionFontFamily(const QString& family)
{
    QTextCursor cursor = textCursor();
    // Unlike mergeSelectionFormat, these setters neither give the focus back nor set the cursor
    // back on the item.
    QTextCharFormat format = cursor.charFormat();
    QFont changed = format.font();
    changed.setFamily(family);
    format.setFont(changed);
    cursor.mergeCharFormat(format);
}

void ITextElement::setSelectionFontPointSize(double size)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    QFont changed = format.font();
    changed.setPointSizeF(size);
    format.setFont(changed);
    cursor.mergeCharFormat(format);
}

bool ITextElement::mergeSelectionFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = textCursor();
    // With no selection nothing changes and false is returned, so the colour setters keep their
    // earlier stored colour.
    if (!cursor.hasSelection())
        return false;
    cursor.mergeCharFormat(format);
    setFocus(Qt::OtherFocusReason);
    // The merged cursor goes back to the item with its selection still in place.
    setTextCursor(cursor);
    return true;
}

void ITextElement::setSelectionBold()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setProperty(QTextFormat::FontWeight, BoldWeight);
    mergeSelectionFormat(format);
}

void ITextElement::clearSelectionBold()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setProperty(QTextFormat::FontWeight, NormalWeight);
    mergeSelectionFormat(format);
}

void ITextElement::setSelectionItalic()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setFontItalic(true);
    mergeSelectionFormat(format);
}

void ITextElement::clearSelectionItalic()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setFontItalic(false);
    mergeSelectionFormat(format);
}

void ITextElement::setSelectionUnderline()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setFontUnderline(true);
    mergeSelectionFormat(format);
}

void ITextElement::clearSelectionUnderline()
{
    QTextCharFormat format = textCursor().charFormat();
    format.setFontUnderline(false);
    mergeSelectionFormat(format);
}

void ITextElement::setSelectionForeground(const QColor& color)
{
    // A blank format, so only the foreground is merged; the background setter starts from the
    // cursor's current format.
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    if (mergeSelectionFormat(format))
        m_selectionForeground = color;
}

QColor ITextElement::selectionForeground() const
{
    return m_selectionForeground;
}

void ITextElement::setSelectionBackground(const QColor& color)
{
    QTextCharFormat format = textCursor().charFormat();
    format.setBackground(QBrush(color));
    if (mergeSelectionFormat(format))
        m_selectionBackground = color;
}

QColor ITextElement::selectionBackground() const
{
    return m_selectionBackground;
}

void ITextElement::setAlignment(int alignment)
{
    // Only exact values pass: 132 is AlignHCenter | AlignVCenter (4 | 128), so AlignHCenter alone
    // (4) is rejected.
    if (alignment != Qt::AlignLeft && alignment != Qt::AlignRight && alignment != int(Qt::AlignCenter))
        return;
    QTextCursor cursor = textCursor();
    QTextBlockFormat format;
    format.setAlignment(Qt::Alignment(alignment));
    // A block format applies to each paragraph the cursor or its selection touches.
    cursor.mergeBlockFormat(format);
    setFocus(Qt::OtherFocusReason);
    setTextCursor(cursor);
    m_alignment = alignment;
}

int ITextElement::alignment() const
{
    return m_alignment;
}

void ITextElement::setRightToLeft()
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    format.setLayoutDirection(Qt::RightToLeft);
    cursor.mergeCharFormat(format);
}

void ITextElement::setOwnScale(double sx, double sy)
{
    m_ownScale = QTransform::fromScale(sx, sy);
    // The scale is multiplied onto the current transform; m_ownScale keeps only the latest scale,
    // which unscaledSceneMatrix takes out again.
    setTransform(m_ownScale * transform());
}

QTransform ITextElement::unscaledSceneMatrix() const
{
    return m_ownScale.inverted() * sceneTransform();
}

void ITextElement::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    IAbstractGraphicsTextElement::mousePressEvent(event);
    // Emitted after the base handler, so listeners read the cursor where the press put it.
    Q_EMIT cursorPositionChanged();
}

void ITextElement::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    IAbstractGraphicsTextElement::mouseMoveEvent(event);
}

void ITextElement::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    IAbstractGraphicsTextElement::mouseReleaseEvent(event);
}

void ITextElement::keyPressEvent(QKeyEvent* event)
{
    IAbstractGraphicsTextElement::keyPressEvent(event);
    Q_EMIT cursorPositionChanged();
}

void ITextElement::focusInEvent(QFocusEvent* event)
{
    // A text left empty drops its empty-state HTML and starts the cursor at 0 in the saved font.
    if (m_leftEmpty) {
        setPlainText(QString());
        QTextCursor cursor = textCursor();
        cursor.setPosition(0);
        QTextCharFormat format;
        format.setFont(m_savedFont);
        cursor.setCharFormat(format);
        setTextCursor(cursor);
        setFont(m_savedFont);
        m_leftEmpty = false;
    }
    // Editing is switched on before the base handler runs.
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setSelected(true);
    syncLiveState();
    IAbstractGraphicsTextElement::focusInEvent(event);
}

void ITextElement::focusOutEvent(QFocusEvent* event)
{
    // A combo box of the toolbar opening takes the focus as a popup: the edit goes on.
    if (event->reason() == Qt::PopupFocusReason || s_finishing || focusStaysWithTheEditor()) {
        IAbstractGraphicsTextElement::focusOutEvent(event);
        return;
    }
    // With the flag off, the base handler does not run either.
    if (!m_endEditOnFocusOut)
        return;
    finishEditing();
    IAbstractGraphicsTextElement::focusOutEvent(event);
    // Emitted only after the edit is finished and the base handler has run.
    Q_EMIT endEdit();
}
