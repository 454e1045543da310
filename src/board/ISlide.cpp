/*
 * Keeps a page's board elements in a list beside the scene's items, each one's z value raised just
 * above its own z order when placed. insertElement and takeElement do the work. The single and
 * list add and remove methods add the checks and signals: silent skips only the added or removed
 * signal, and sgSlideChangedEvent is sent regardless. The text frame is made on first use, for the
 * first view that shows the page.
 */
#include "board/ISlide.h"

#include "board/IBoard.h"
#include "board/IBoardException.h"
#include "board/IElement.h"
#include "board/text/ICommonTextElementFrame.h"

#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

namespace {

// Every public entry point checks through this, so a null element or one that is no QGraphicsItem
// throws before the list or scene is touched.
QGraphicsItem* itemOf(IElement* element)
{
    if (!element)
        throw IBoardException(QStringLiteral("null element"));
    QGraphicsItem* item = dynamic_cast<QGraphicsItem*>(element);
    if (!item)
        throw IBoardException(QStringLiteral("element is no graphics item"));
    return item;
}

// The whole list is checked before any element is added or removed, so one bad entry leaves the
// page unchanged.
void requireElements(const QList<IElement*>& elements)
{
    for (IElement* element : elements)
        itemOf(element);
}

QRectF primaryScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Origin at zero with the primary screen's size; an empty rect when there is no screen.
    return screen ? QRectF(QPointF(0, 0), QSizeF(screen->geometry().size())) : QRectF();
}

} // namespace

// The id is a fresh UUID without braces and is sent with each signal naming the page.
ISlide::ISlide(QObject* parent)
    : QGraphicsScene(parent)
    , m_viewScale(1.0)
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_topZ(0)
    , m_boardParameter(0)
    , m_sceneElementFrame(nullptr)
{
    setSceneRect(primaryScreenRect());
}

QString ISlide::id() const
{
    return m_id;
}

double ISlide::viewScale() const
{
    return m_viewScale;
}

QTransform ISlide::viewMatrix() const
{
    return m_viewMatrix;
}

int ISlide::boardParameter() const
{
    return m_boardParameter;
}

void ISlide::setBoardParameter(int parameter)
{
    m_boardParameter = parameter;
}

double ISlide::topZ() const
{
    return m_topZ;
}

void ISlide::insertElement(IElement* element)
{
    QGraphicsItem* item = itemOf(element);
    // Example: z order 3 gives 3.01, written back to the element, so inserting it again would give
    // 3.02; m_topZ takes this value even when another element lies higher.
    const double z = element->zOrder() + 0.01;
    m_topZ = z;
    element->setZOrder(z);
    item->setZValue(z);
    m_elements.append(element);
    addItem(item);
}

void ISlide::addElement(IElement* element, bool silent)
{
    itemOf(element);
    // An element already on the page keeps its place: adding it again only announces it.
    if (!m_elements.contains(element))
        insertElement(element);
    if (!silent)
        Q_EMIT sgElementsAddedEvent(m_id, QList<IElement*> { element });
    Q_EMIT sgSlideChangedEvent();
}

void ISlide::addElements(const QList<IElement*>& elements, bool silent)
{
    requireElements(elements);
    for (IElement* element : elements) {
        if (!m_elements.contains(element))
            insertElement(element);
    }
    // The signal carries the whole list, elements already on the page included.
    if (!silent)
        Q_EMIT sgElementsAddedEvent(m_id, elements);
    Q_EMIT sgSlideChangedEvent();
}

void ISlide::takeElement(IElement* element)
{
    QGraphicsItem* item = itemOf(element);
    if (element->isLocked())
        return;
    m_elements.removeOne(element);
    // An item already in another scene is only dropped from the list.
    if (item->scene() == this)
        removeItem(item);
    // Recomputed from the remaining z orders: 2.5 and 4.01 leave 4.
    m_topZ = topZOrder();
}

void ISlide::removeElement(IElement* element, bool silent)
{
    takeElement(element);
    if (!silent)
        Q_EMIT sgElementsRemovedEvent(m_id, QList<IElement*> { element });
    Q_EMIT sgSlideChangedEvent();
}

void ISlide::removeElements(const QList<IElement*>& elements, bool silent)
{
    requireElements(elements);
    for (IElement* element : elements)
        takeElement(element);
    if (!silent)
        Q_EMIT sgElementsRemovedEvent(m_id, elements);
    Q_EMIT sgSlideChangedEvent();
}

int ISlide::topZOrder() const
{
    if (m_elements.isEmpty())
        return -9000000;
    // static_cast truncates toward zero, so -1.5 counts as -1.
    int top = static_cast<int>(m_elements.first()->zOrder());
    for (IElement* element : m_elements)
        top = qMax(top, static_cast<int>(element->zOrder()));
    return top;
}

QSet<QGraphicsItem*> ISlide::removeElementsOf(TypeFilter filter)
{
    // Cleared on each call, so the returned set holds only this call's items.
    m_removedElements.clear();
    QList<IElement*> removed;
    // Iterates a copy because takeElement removes from m_elements.
    const QList<IElement*> current = m_elements;
    for (IElement* element : current) {
        QGraphicsItem* item = itemOf(element);
        // A null filter takes every type.
        if (filter && !filter(item->type()))
            continue;
        takeElement(element);
        // takeElement leaves a locked element in place, so it is kept out of the result and the
        // signal.
        if (!element->isLocked()) {
            m_removedElements.insert(item);
            removed.append(element);
        }
    }
    // Bulk removal sends only the removed signal, and only when something was taken;
    // sgSlideChangedEvent is not sent.
    if (!removed.isEmpty())
        Q_EMIT sgElementsRemovedEvent(m_id, removed);
    return m_removedElements;
}

QSet<QGraphicsItem*> ISlide::removeAllElements()
{
    return removeElementsOf(nullptr);
}

QSet<QGraphicsItem*> ISlide::removeInkElements()
{
    // Capture-free lambdas convert to the TypeFilter function pointer.
    return removeElementsOf([](int type) {
        return type == IElement::InkItem || type == IElement::FigureItem || type == IElement::PathItem;
    });
}

QSet<QGraphicsItem*> ISlide::removePathAndTextElements()
{
    return removeElementsOf([](int type) { return type == IElement::PathItem || type == IElement::TextItem; });
}

void ISlide::notifyElementsErasered(const QList<IElement*>& elements)
{
    Q_EMIT sgElementsEraseredEvent(m_id, elements);
}

ISceneElementFrame* ISlide::sceneElementFrame()
{
    if (m_sceneElementFrame)
        return m_sceneElementFrame;
    const QList<QGraphicsView*> shownIn = views();
    if (shownIn.isEmpty())
        return nullptr;
    // The frame's board is the first view cast to IBoard, null when that view is no IBoard; the
    // frame is added to the scene and hidden.
    auto* frame = new ICommonTextElementFrame(false, qobject_cast<IBoard*>(shownIn.first()), nullptr);
    m_sceneElementFrame = frame;
    addItem(frame);
    frame->setFrameVisible(false);
    return frame;
}

void ISlide::setSceneElementFrame(ISceneElementFrame* frame)
{
    // Passing the installed frame, or null while none is installed, returns without throwing.
    if (frame == m_sceneElementFrame)
        return;
    if (!frame)
        throw IBoardException(QStringLiteral("null frame"));
    QGraphicsItem* item = dynamic_cast<QGraphicsItem*>(frame);
    if (!item)
        throw IBoardException(QStringLiteral("frame is no graphics item"));
    m_sceneElementFrame = frame;
    addItem(item);
    frame->setFrameVisible(false);
}

bool ISlide::containsElement(IElement* element) const
{
    // A null element throws here as at the other entry points.
    itemOf(element);
    return m_elements.contains(element);
}

bool ISlide::isReservedItem(QGraphicsItem* item) const
{
    Q_UNUSED(item);
    return false;
}

bool ISlide::hasSelectedElements() const
{
    // Only elements held in m_selection are checked, and their item's own selected state decides.
    for (IElement* element : m_selection) {
        const QGraphicsItem* item = dynamic_cast<QGraphicsItem*>(element);
        if (item && item->isSelected())
            return true;
    }
    return false;
}

void ISlide::clearSelection()
{
    for (IElement* element : qAsConst(m_selection)) {
        if (QGraphicsItem* item = dynamic_cast<QGraphicsItem*>(element))
            item->setSelected(false);
    }
    m_selection.clear();
}

QList<IElement*> ISlide::elements() const
{
    return m_elements;
}
