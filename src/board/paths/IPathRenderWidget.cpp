/*
 * A transparent ARGB image the size of the view, drawn at the scene origin above the slide. The
 * pencil mode shows it, calls begin, then lineTo for each move and end, and hides it. Each segment
 * is painted at once as a filled band of the ink thickness and colour, and the band widened by 10
 * is added to m_dirtyRegion, which the caller reads after hiding.
 */
#include "board/paths/IPathRenderWidget.h"

#include "board/DrawingUtilities.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/ViewPointConversions.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPolygon>

IPathRenderWidget::IPathRenderWidget(QGraphicsView* view, QGraphicsItem* parent)
    : QGraphicsRectItem(parent)
    , m_firstShow(true)
    , m_view(view)
    , m_lastPoint(0, 0)
{
    setPos(0, 0);
    setZValue(0);
}

void IPathRenderWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawImage(QPointF(0, 0), m_image);
}

void IPathRenderWidget::setVisible(const bool& visible)
{
    if (visible) {
        // The image is made only on the first show, sized to the view at that moment.
        if (m_firstShow && m_view) {
            m_firstShow = false;
            // Premultiplied: the format the raster painter paints into and blits from fastest.
            m_image = QImage(m_view->size(), QImage::Format_ARGB32_Premultiplied);
            m_image.fill(Qt::transparent);
            setRect(0, 0, m_image.width(), m_image.height());
        }
        QGraphicsScene* current = m_view ? m_view->scene() : nullptr;
        // The item moves into the view's current scene when it sits in another one or in none.
        if (current && scene() != current) {
            if (scene())
                scene()->removeItem(this);
            current->addItem(this);
        }
        // Cleared at each show, so the region covers only the coming stroke.
        m_dirtyRegion = QRegion();
        const IBoard* board = qobject_cast<IBoard*>(m_view);
        // Ink opacity 0–255 becomes item opacity: 128 gives about 0.5.
        setOpacity(board ? board->boardState()->inkOpacity() / 255.0 : 1.0);
    } else {
        // Hiding blanks the image so the next stroke starts empty.
        m_image.fill(Qt::transparent);
    }
    update();
    QGraphicsItem::setVisible(visible);
    if (!visible && scene())
        scene()->removeItem(this);
}

void IPathRenderWidget::begin(IDeviceEvent* event)
{
    const QPointF p = scenePoint(event);
    m_lastPoint = p;
    // A zero-length band paints a round dot of the ink width at the press point.
    drawSegment(QLineF(p, p));
}

void IPathRenderWidget::lineTo(IDeviceEvent* event)
{
    const QPointF p = scenePoint(event);
    drawSegment(QLineF(m_lastPoint, p));
    m_lastPoint = p;
}

void IPathRenderWidget::end(IDeviceEvent* event)
{
    lineTo(event);
}

QRegion IPathRenderWidget::dirtyRegion() const
{
    return m_dirtyRegion;
}

void IPathRenderWidget::drawSegment(QLineF line)
{
    const IBoard* board = qobject_cast<IBoard*>(m_view);
    if (!board)
        return;
    const IBoardState* state = board->boardState();
    // The thickness is read on every segment, not fixed at the stroke's start.
    const double w = state->inkThickness();
    const QPolygonF capsule = capsulePolygon(line, w);
    // Before the image exists only the repaint request and the touched area are recorded.
    if (!m_image.isNull()) {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(state->inkColor(), Qt::SolidPattern));
        painter.drawPolygon(capsule, Qt::OddEvenFill);
    }
    update(capsule.boundingRect());
    // A thickness of 4 records a band 14 wide.
    m_dirtyRegion += QRegion(capsulePolygon(line, w + 10.0).toPolygon(), Qt::OddEvenFill);
}

QImage IPathRenderWidget::image() const
{
    return m_image;
}

QPointF IPathRenderWidget::scenePoint(const IDeviceEvent* event) const
{
    // Without a view the event point is used as it is.
    return m_view ? viewPointToScene(m_view, event->point()) : event->point();
}
