#pragma once

#include "board/IMode.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>

class IElement;
class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsView;
class QPainterPath;

// The lasso eraser (tool number 4): the user draws a red dotted lasso; on release every unlocked
// board element whose shape the closed lasso touches leaves the slide and is destroyed. A click
// removes the elements under the point instead. An ink segment counts for its whole stroke.
// One lasso at a time, whatever the device; leaving the tool drops a lasso under way unused.
class IObjectEraseMode : public IMode
{
public:
    explicit IObjectEraseMode(QGraphicsView* view);
    ~IObjectEraseMode() override;

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    void activate() override;
    void deactivate() override;

    bool isPressing() const;
    // The lasso shown while the pointer is down; null when there is none.
    QGraphicsPathItem* lassoItem() const;

private:
    QPointF scenePoint(const IDeviceEvent* event) const;
    void createLasso();
    void startLasso(const QPointF& point);
    void extendLasso(const QPointF& point);
    void closeLasso(const QPointF& point);
    void destroyLasso();
    // Whether the item's shape meets the closed lasso's area (scene coordinates).
    static bool touches(QGraphicsItem* item, const QPainterPath& lasso);
    // The unlocked elements that the items the test hits stand for, each once.
    QList<IElement*> elementsToRemove(
        const QList<QGraphicsItem*>& items, const std::function<bool(QGraphicsItem*)>& hit) const;
    // Takes the elements off the slide, announcing each, and frees them.
    void removeAndFree(const QList<IElement*>& elements);

    QPointF m_pressViewPoint;
    QPointF m_lastViewPoint;
    bool m_pressing;
    QGraphicsPathItem* m_lassoItem;
    QPainterPath* m_lassoPath;
    // The scene showing the lasso: a scene destroyed first has destroyed the lasso with it.
    QPointer<QGraphicsScene> m_lassoScene;
    bool m_lassoShown;
};
