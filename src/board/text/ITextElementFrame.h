#pragma once

#include "board/ISceneElementFrame.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QList>
#include <QObject>
#include <QSet>

class ITextElement;
class ITextFrameButton;
class QGraphicsSceneMouseEvent;
class QGraphicsView;

// The selection frame of one text element, an item of the slide's scene drawn above all else.
// It outlines the element, moves it when dragged, widens and scales it through its handles and
// switches it in and out of editing. pressAt, moveAt and releaseAt take board view points, which
// the frame maps into the scene through the view that shows it.
class ITextElementFrame : public QObject, public QGraphicsRectItem, public ISceneElementFrame
{
    Q_OBJECT
    Q_PROPERTY(bool IsScaleHandleEnabled MEMBER m_scaleHandleEnabled)
    Q_PROPERTY(bool IsRotationHandleEnabled MEMBER m_rotationHandleEnabled)
    Q_PROPERTY(bool IsTranslationHandleEnabled MEMBER m_translationHandleEnabled)
public:
    // The flag is accepted and not used.
    ITextElementFrame(bool flag, QGraphicsItem* parent);
    ~ITextElementFrame() override;

    int type() const override;

    void attachItem(QGraphicsItem* item) override;
    QGraphicsItem* item() override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setGeometry(const QPointF& position, qreal width, qreal height) override;
    void updateFrame() override;
    QSizeF size() override;
    QPointF position() override;
    void setPosition(const QPointF& position) override;
    void setSize(qreal width, qreal height) override;
    void paint(QPainter* painter) override;
    void drawHandles(QPainter* painter) override;
    void setFrameVisible(bool visible) override;
    // Act only on a list of exactly one item.
    void setSelectedItems(QList<QGraphicsItem*> items, bool selected) override;
    void setItems(QList<QGraphicsItem*> items) override;
    QList<QGraphicsItem*> items() override;
    void setItemsGrouped(bool grouped) override;
    bool isFrameItem(QGraphicsItem* item) override;
    void pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    void moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    void releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    QWidget* widget() override;
    int hitTest(const QPoint& point) override;
    void setHandleSize(const QSize& size) override;
    virtual QRectF badgeRect();
    QRectF topLeftHandleRect() override;
    QRectF topRightHandleRect() override;
    QRectF bottomLeftHandleRect() override;
    QRectF bottomRightHandleRect() override;
    QRectF leftHandleRect() override;
    QRectF topHandleRect() override;
    QRectF rightHandleRect() override;
    QRectF bottomHandleRect() override;
    bool isFrameVisible() override;
    bool gestureEvent(QGestureEvent* event) override;
    void enterTextEditor() override;
    void leaveTextEditor() override;
    virtual void lockItem();
    virtual void unlockItem();
    void setJustAttached(bool attached) override;
    // Signals sgSelectionChanged on every call.
    void setSelected(bool selected) override;
    bool queryState() override;
    bool isTextEditing() override;

    bool isSelected() const;
    bool isLocked() const;
    void setLockState(bool locked);
    void setHandleItemsVisible(bool visible);
    void setHandlesShown(bool shown);
    void setTopMargin(double value, double extra, bool relayout);
    void setRightMargin(double value, double extra, bool relayout);
    void setLeftMargin(double value, double extra, bool relayout);
    void setBottomMargin(double value, double extra, bool relayout);
    void setLeftHandleEnabled(bool enabled);
    void setRightHandleEnabled(bool enabled);
    static QSizeF clampSize(const QSizeF& size);

    ITextFrameButton* lockBadge() const;
    ITextFrameButton* topLeftHandle() const;
    ITextFrameButton* topRightHandle() const;
    ITextFrameButton* bottomLeftHandle() const;
    ITextFrameButton* bottomRightHandle() const;
    ITextFrameButton* leftHandle() const;
    ITextFrameButton* rightHandle() const;
    // The existing handle buttons, the lock badge last.
    QList<ITextFrameButton*> buttons() const;

Q_SIGNALS:
    void sgSelectionChanged(bool isSelected);
    void sgTransformBeforeChanged();
    void sgTransformChanging();
    void sgTransformAfterChanged(const QSet<QGraphicsItem*>& items);
    void sgEnterTextEditor();
    void sgLeaveTextEditor();
    void sgFontChanged(QFont font);
    void sgForegoundChanged(QColor color);
    void sgBackgroundChanged(QColor color);
    void sgAlignmentChanged(Qt::Alignment alignment);

public Q_SLOTS:
    void inputMousePressEvent(QGraphicsSceneMouseEvent* event);
    void inputMouseMoveEvent(QGraphicsSceneMouseEvent* event);
    void inputMouseReleaseEvent(QGraphicsSceneMouseEvent* event);
    void onDocumentSizeChanged();
    void onCursorPositionChanged();

protected:
    // The handle margin in item coordinates.
    double topMargin() const;
    double leftMargin() const;
    double rightMargin() const;
    double bottomMargin() const;
    void beginTransform();
    void endTransform();
    // A dragged text is drawn live above the annotation layer until the drag ends.
    void setItemsDragged(bool dragged);
    void enterTextEditorAtClick();
    bool isTextItem() const;
    ITextElement* textElement() const;
    // The view the drag points are given in: the first view of the frame's scene.
    QGraphicsView* boardView() const;
    QPointF toScene(const QPointF& viewPoint) const;
    // Lets go of the attached item without touching it further.
    void releaseItem();

private:
    void layoutHandles();
    ITextFrameButton* makeButton(Qt::CursorShape cursor);
    void placeButton(ITextFrameButton* button, const QRectF& rect);
    void detachElement(QGraphicsItem* item);
    void disconnectItem(QGraphicsItem* item);
    void onItemDestroyed(QObject* object);
    QCursor moveCursor() const;

    int m_contentWidth;
    int m_contentHeight;
    QSizeF m_frameSize;
    QPointF m_framePosition;
    QPointF m_framedPosition;
    int m_handleWidth;
    int m_handleHeight;
    QRectF m_badgeRect;
    QRectF m_topLeftRect;
    QRectF m_topRightRect;
    QRectF m_bottomLeftRect;
    QRectF m_bottomRightRect;
    QRectF m_leftRect;
    QRectF m_topRect;
    QRectF m_rightRect;
    QRectF m_bottomRect;
    bool m_translating;
    bool m_rotating;
    bool m_scaling;
    bool m_widthOnly;
    QPointF m_pressPoint;
    QPointF m_lastFramePoint;
    QPointF m_lastHandlePoint;
    bool m_transformPending;
    bool m_scaleHandleEnabled;
    bool m_rotationHandleEnabled;
    bool m_translationHandleEnabled;
    bool m_leftHandleEnabled;
    bool m_rightHandleEnabled;
    QList<QGraphicsItem*> m_items;
    bool m_selected;
    QGraphicsItem* m_attachedItem;
    // The attached item as an object, whose destruction detaches it.
    QObject* m_attachedObject;
    ITextFrameButton* m_rotationHandle;
    ITextFrameButton* m_lockBadge;
    ITextFrameButton* m_topLeftHandle;
    ITextFrameButton* m_topHandle;
    ITextFrameButton* m_topRightHandle;
    ITextFrameButton* m_leftHandle;
    ITextFrameButton* m_rightHandle;
    ITextFrameButton* m_bottomLeftHandle;
    ITextFrameButton* m_bottomHandle;
    ITextFrameButton* m_bottomRightHandle;
    bool m_locked;
    double m_topMargin;
    double m_rightMargin;
    double m_leftMargin;
    double m_bottomMargin;
    bool m_widthDragActive;
    bool m_justAttached;
    QCursor m_savedItemCursor;
    bool m_transformInProgress;
};
