#pragma once

#include <QGraphicsScene>
#include <QList>
#include <QSet>
#include <QString>
#include <QTransform>

class IElement;
class ISceneElementFrame;

// One page of the whiteboard: a scene of board elements in z order, with one text frame.
// Elements taken off the page belong to whoever took them; a locked element is never taken.
// A null element is refused with an IBoardException before anything changes.
class ISlide : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit ISlide(QObject* parent = nullptr);

    QString id() const;
    double viewScale() const;
    QTransform viewMatrix() const;
    int boardParameter() const;
    void setBoardParameter(int parameter);
    // The z value given to the most recent element, recomputed after each removal.
    double topZ() const;

    // Places the element at its own z order + 0.01 and adds it; announces nothing.
    void insertElement(IElement* element);
    // Inserts as insertElement and announces unless silent; an element already on the page is
    // only announced.
    void addElement(IElement* element, bool silent);
    void addElements(const QList<IElement*>& elements, bool silent);
    // Takes an unlocked element off the page; a locked one stays.
    void takeElement(IElement* element);
    // Announced as removed unless silent, also when the element was locked and stayed.
    void removeElement(IElement* element, bool silent);
    void removeElements(const QList<IElement*>& elements, bool silent);
    // The largest z order on the page, truncated; -9000000 on an empty page.
    int topZOrder() const;

    // Bulk removals of unlocked elements: all of them, the ink, figure and path elements, or
    // the path and text elements. Each returns the items taken and announces them once.
    virtual QSet<QGraphicsItem*> removeAllElements();
    virtual QSet<QGraphicsItem*> removeInkElements();
    virtual QSet<QGraphicsItem*> removePathAndTextElements();

    void notifyElementsErasered(const QList<IElement*>& elements);
    // The page's text frame, made on first use; null while no view shows the page.
    ISceneElementFrame* sceneElementFrame();
    // Installs a frame and hides it; the previous one stays in the scene.
    void setSceneElementFrame(ISceneElementFrame* frame);
    bool containsElement(IElement* element) const;
    bool isReservedItem(QGraphicsItem* item) const;
    bool hasSelectedElements() const;
    void clearSelection();
    QList<IElement*> elements() const;

Q_SIGNALS:
    void sgSlideChangedEvent();
    void sgElementsAddedEvent(QString slideId, QList<IElement*> elements);
    void sgElementsRemovedEvent(QString slideId, QList<IElement*> elements);
    void sgElementsChangedEvent();
    void sgElementGroupedEvent();
    void sgElementUngroupedEvent();
    void sgElementsEraseredEvent(QString slideId, QList<IElement*> elements);
    void sgRawBackgroundRectChanged(ISlide* pSlide, QRectF rect);

private:
    using TypeFilter = bool (*)(int type);
    QSet<QGraphicsItem*> removeElementsOf(TypeFilter filter);

    double m_viewScale;
    QString m_id;
    double m_topZ;
    QTransform m_viewMatrix;
    int m_boardParameter;
    QList<IElement*> m_elements;
    QList<IElement*> m_selection;
    QSet<QGraphicsItem*> m_removedElements;
    ISceneElementFrame* m_sceneElementFrame;
};
