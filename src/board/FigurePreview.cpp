#include "board/FigurePreview.h"

#include "board/PaintRecording.h"

#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

QHash<const QGraphicsItem*, FigurePreview*>& previews()
{
    static QHash<const QGraphicsItem*, FigurePreview*> shown;
    return shown;
}

// Room to grow by a quarter of its size, so that a figure dragged wider changes the bounds
// every few moves rather than at each.
QRectF withRoom(const QRectF& rect)
{
    const double room = 64 + std::max(rect.width(), rect.height()) / 4;
    return rect.adjusted(-room, -room, room, room);
}

} // namespace

FigurePreview::FigurePreview(QGraphicsItem* element)
    : m_element(element)
    , m_refreshing(false)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZValue(element->zValue());
    m_look = record();
    m_drawn = element->sceneBoundingRect();
    m_bounds = withRoom(m_drawn);
}

FigurePreview::~FigurePreview()
{
    previews().remove(m_element);
    m_element->setFlag(QGraphicsItem::ItemHasNoContents, false);
}

void FigurePreview::show(QGraphicsItem* element)
{
    if (!element || !element->scene() || !element->childItems().isEmpty() || previews().contains(element))
        return;
    std::unique_ptr<FigurePreview> preview(new FigurePreview(element));
    // Its drawing may have made them.
    if (!element->childItems().isEmpty())
        return;
    previews().insert(element, preview.get());
    // Stops the element's own repaints: the preview asks for them.
    element->setFlag(QGraphicsItem::ItemHasNoContents, true);
    element->scene()->addItem(preview.release());
}

void FigurePreview::refresh(const QGraphicsItem* element)
{
    FigurePreview* preview = previews().value(element);
    // Recording paints the element, which may announce a change again.
    if (!preview || preview->m_refreshing)
        return;
    preview->repaintChange(element->sceneBoundingRect());
    // The view paints child items with the element, below the preview: the element paints
    // itself again so that they keep their order.
    if (!element->childItems().isEmpty())
        forget(element);
}

void FigurePreview::forget(const QGraphicsItem* element)
{
    // Leaving the scene repaints what the preview showed; the element repaints itself.
    delete previews().take(element);
}

FigurePreview* FigurePreview::of(const QGraphicsItem* element)
{
    return previews().value(element);
}

QRectF FigurePreview::boundingRect() const
{
    return m_bounds;
}

void FigurePreview::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (!m_element->isVisible())
        return;
    // The preview lies at the scene's origin, untransformed.
    painter->setWorldTransform(m_element->sceneTransform() * painter->worldTransform());
    painter->setOpacity(m_element->effectiveOpacity());
    m_element->paint(painter, option, widget);
}

int FigurePreview::type() const
{
    return Type;
}

std::unique_ptr<PaintRecording> FigurePreview::record() const
{
    auto look = std::make_unique<PaintRecording>(QSize(1 << 16, 1 << 16));
    if (!m_element->isVisible())
        return look;
    QPainter painter(look.get());
    painter.setWorldTransform(m_element->sceneTransform());
    painter.setOpacity(m_element->effectiveOpacity());
    const QStyleOptionGraphicsItem option;
    m_element->paint(&painter, &option, nullptr);
    return look;
}

void FigurePreview::repaintChange(const QRectF& elementBounds)
{
    if (!scene())
        return;
    m_refreshing = true;
    std::unique_ptr<PaintRecording> look = record();
    QRegion changed;
    if (!PaintRecording::changedArea(*m_look, *look, &changed))
        changed = QRegion((m_drawn | elementBounds).toAlignedRect());
    m_look = std::move(look);
    m_drawn = elementBounds;
    if (!m_bounds.contains(elementBounds)) {
        prepareGeometryChange();
        m_bounds = withRoom(m_bounds | elementBounds);
    }
    QGraphicsScene* shownOn = scene();
    for (const QRect& rect : changed)
        shownOn->update(QRectF(rect));
    m_refreshing = false;
}
