#pragma once

#include "board/IDeviceEvent.h"

#include <QCursor>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>

class AnnotationRedrawJob;
class IBoardState;
class QTimer;
class IElement;
class IElementFrame;
class IModeBase;
class IModeManager;
class ISceneElementFrame;
class ISlide;
class ITimeMsgBox;
class QDropEvent;

// The whiteboard's view: shows the current slide over the live camera picture, keeps the slides,
// owns the drawing state, the tool switch and its own zoom notice, and routes mouse input on
// the picture to the current tool. Refusals (a null slide, an index out of range) are thrown as
// IBoardException; the event handlers catch them.
class IBoard : public QGraphicsView
{
    Q_OBJECT
public:
    IBoard(int boardParameter, QWidget* parent);
    ~IBoard() override;

    IBoardState* boardState() const;
    IModeManager* modeManager() const;

    // Slides. The board never destroys a slide; one taken out is handed out by
    // sgAfterSlideDelete.
    void setCurrentSlide(ISlide* slide);
    ISlide* currentSlide() const;
    QList<ISlide*> slides() const;
    int slideCount() const;
    void insertSlide(ISlide* slide, int index, bool makeCurrent);
    void appendSlide(ISlide* slide, bool makeCurrent);
    ISlide* slideAt(int index) const;
    void gotoSlide(int index);
    void gotoSlide(ISlide* slide);
    void nextSlide();
    void previousSlide();
    // Deleting the current slide moves to the next (or previous) one; deleting the only slide
    // leaves a new empty one.
    void deleteSlide(int index);
    void deleteSlide(ISlide* slide);
    // Leaves one new empty slide.
    void clearBoard();
    // By id; -1 when absent.
    int indexOfSlide(ISlide* slide) const;
    // By pointer; -1 when absent.
    int slideIndex(ISlide* slide) const;
    ISlide* slideById(const QString& id) const;
    bool isValidSlideIndex(int index) const;
    void setBoardParameter(int parameter);
    int boardParameter() const;

    // Tools, by ZW_IBOARD_ENUM::ModeType number.
    void setModeType(int type);
    void setMode(IModeBase* mode);
    void setModeTypeSilently(int type);
    int modeType() const;
    IModeBase* currentMode() const;
    void setViewCursor(const QCursor& cursor);
    // A file that does not load leaves the cursor unchanged.
    void setCursorFromFile(const QString& path);

    // View. The board turns in steps of 90 degrees.
    void rotateBy(double degrees);
    void translateBy(double dx, double dy);
    double scaleFactor() const;
    // Scales, re-centres and shows the zoom percentage.
    void zoomBy(double factor);
    void resetView();
    int rotation() const;
    // Enters or leaves the view that fills the screen with the picture; leaving restores the
    // earlier scale, rotation and position.
    void toggleFitToScreen();
    bool isFitToScreen() const;
    void centerPicture();
    // Hands a camera frame to the picture item; a frame of a new size re-centres.
    void setPictureImage(const QImage& image);
    void setBoardAreaSize(const QSizeF& size);
    QSizeF boardAreaSize() const;
    void setCameraResolution(const QSizeF& size);
    QSizeF cameraResolution() const;
    void setMargins(int pictureMargin, int left, int right, int top, int bottom);
    // The part of the view that the window's bars leave in sight, in the view's coordinates.
    QRect uncoveredRect() const;
    // The zoom percentage text, as the notice shows it.
    QString zoomText() const;

    // Frames and items.
    void setElementFrame(IElementFrame* frame);
    IElementFrame* elementFrame();
    ISceneElementFrame* sceneElementFrame();
    void selectItem(QGraphicsItem* item, bool selected);
    void selectItems(const QList<QGraphicsItem*>& items, bool selected);
    void hideFrames();
    // The current slide's topmost item under a viewport point.
    QGraphicsItem* sceneItemAt(const QPointF& viewPoint) const;
    static bool isBoardElement(QGraphicsItem* item);
    bool isReservedItem(QGraphicsItem* item) const;
    int tag() const;

    // The path elements and finished figures of the shown slide are drawn once into layers of the
    // view's size (one per run of them in z order), which every repaint lays over the picture;
    // they are redrawn only where elements change or when the view changes. Those elements
    // announce their changes through this.
    void invalidateAnnotations(const QRectF& sceneRect);
    // False while the layers show a resampled picture after zoom steps: they are drawn sharp
    // again on worker threads, while frames go on, once the steps stop.
    bool isAnnotationLayerSharp() const;

public Q_SLOTS:
    // The camera picture item, placed in the shown slide. The board owns it from then on: a
    // replaced item is deleted.
    virtual void setBackgroundItem(QGraphicsItem* item);
    virtual QGraphicsItem* backgroundItem() const;
    virtual QRectF backgroundRect() const;
    // A transparent image of the current slide's annotations over the picture rectangle,
    // scaled by sx and sy: only board elements are drawn.
    virtual QImage renderAnnotations(double sx, double sy);
    virtual void init();

Q_SIGNALS:
    void sgBeforeSlideChanged();
    void sgAfterSlideChanged();
    void sgBeforeModeChanged();
    void sgAfterModeChanged();
    void sgBeforeBoardClear();
    void sgAfterBoardClear();
    void sgBeforeSlideInsert(int currentIndex, int index);
    void sgAfterSlideInsert(int currentIndex, int index);
    void sgBeforeSlideDelete(ISlide* slide);
    void sgAfterSlideDelete(ISlide* slide);
    void sgClickOnBoard();
    void sgDropEvent(QDropEvent* event);
    void sgIsFullScreen(bool fullScreen);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Paints the viewport's own background and the scene's only where the picture leaves them
    // visible: the viewport is marked opaque, so nothing is painted under it beforehand.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    // Draws the items and foreground of a part of the view over the background already drawn.
    void paintItemsIn(const QRect& area);
    void drawItems(
        QPainter* painter, int numItems, QGraphicsItem* items[], const QStyleOptionGraphicsItem options[]) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isSelectMode() const;
    bool isOnPicture(const QPointF& viewPoint) const;
    void showZoomNotice();
    void handleMousePress(QMouseEvent* event);
    // The double click's first press was the board's.
    bool beganOnTheBoard(const QMouseEvent* doubleClick) const;
    void handleMouseMove(QMouseEvent* event);
    void handleMouseRelease(QMouseEvent* event);
    void handleWheel(QWheelEvent* event);
    struct AnnotationLayer
    {
        QImage image;
        // The viewport area that holds anything drawn.
        QRect bounds;
        // A canvas of the same size kept for the next resampling, so that zoom steps take no
        // fresh memory.
        QImage spare;
    };
    // The layers drawn sharp again at the view zoom steps ended at: the elements are recorded a
    // few at a time between frames and drawn from their recordings on worker threads.
    struct AnnotationRedraw
    {
        bool active = false;
        QTransform view;
        QSize canvasSize;
        QVector<QRect> bounds;
        // The layered elements in drawing order with their layers, as they were when it began.
        QList<QGraphicsItem*> items;
        QVector<int> layers;
        int next = 0;
        // Scene areas announced meanwhile: drawn again once the layers are swapped in.
        QVector<QRectF> dirty;
        std::unique_ptr<AnnotationRedrawJob> job;
    };
    // Top-level path elements, ink strokes, finished figures and texts not being edited, which
    // the annotation layers draw.
    static bool isLayered(const QGraphicsItem* item);
    // The item or the element it belongs to is drawn by a layer.
    static bool isInLayer(const QGraphicsItem* item);
    // The z values at which the layered elements are split into layers.
    QVector<double> annotationSplits() const;
    int annotationLayerOf(const QGraphicsItem* item) const;
    void refreshAnnotationLayer();
    // Follows a view that only moved by whole pixels by shifting the layer; the strips it
    // uncovers join the areas to redraw. False when the view changed otherwise.
    bool scrollAnnotationLayer(const QTransform& view, QRegion* uncovered);
    // The viewport area a scene rectangle of the layer covers, antialiased edges included.
    QRect annotationArea(const QRectF& sceneRect) const;
    // Paints the elements of one layer under the viewport rectangle into the image, whose origin
    // is that rectangle's top-left.
    void paintAnnotations(QImage* target, const QRect& area, int layerIndex);
    // Draws one layered element with its decorations through `toTarget`, widening `bounds` by
    // the viewport area it covers.
    void paintAnnotationItem(QPainter* painter, QGraphicsItem* item, const QTransform& toTarget, QRect* bounds);
    // Follows a zoom by resampling the layers: cheap enough for every step while the steps come;
    // the sharp layers follow once they stop. False when the view changed otherwise.
    bool resampleAnnotationLayer(const QTransform& view);
    void startAnnotationRedraw();
    void continueAnnotationRedraw();
    // Records one element for the redraw's workers; one they cannot draw is drawn here into a
    // picture that they copy in.
    void recordAnnotationItem(QGraphicsItem* item, int layer);
    void finishAnnotationRedraw(const AnnotationRedrawJob* job);
    // A view or layer split changed since the redraw began makes it useless: false, and the
    // redraw ended and begun again later.
    bool annotationRedrawStillFits();
    void cancelAnnotationRedraw();
    // Where no item under the pointer has a cursor of its own, the board shows the tool's.
    void keepToolCursor(const QPoint& viewPoint);

    IBoardState* m_state;
    QList<ISlide*> m_slides;
    ISlide* m_currentSlide;
    int m_tag;
    IModeManager* m_modeManager;
    int m_boardParameter;
    IElementFrame* m_elementFrame;
    QGraphicsItem* m_backgroundItem;
    bool m_pressOnText;
    bool m_selectorMouseDown;
    // The cursor the current tool gave the board.
    QCursor m_toolCursor;
    QPoint m_lastPressPos;
    QSizeF m_lastPictureSize;
    bool m_devicePressed;
    IDeviceEvent m_lastDeviceEvent;
    int m_rotation;
    ITimeMsgBox* m_toast;
    int m_pictureMargin;
    int m_leftMargin;
    int m_rightMargin;
    int m_topMargin;
    int m_bottomMargin;
    QSizeF m_boardAreaSize;
    QSizeF m_cameraResolution;
    bool m_pinchFinished;
    // When the board last had a left press (the event's time), -1 before the first: a double click
    // is the board's only when the press that began it was.
    qint64 m_lastLeftPressTime;
    bool m_fitToScreen;
    double m_savedScale;
    double m_savedRotation;
    QPointF m_savedPicturePos;
    // Wheel angle not yet turned into a zoom step (touchpads send fractions of a step).
    int m_wheelAngle;
    // The layered elements in z order, split where other elements lie between them.
    QVector<AnnotationLayer> m_annotationLayers;
    QVector<double> m_annotationSplits;
    // What the layer was drawn for; anything else redraws it whole.
    bool m_annotationLayerValid;
    QGraphicsScene* m_annotationScene;
    QTransform m_annotationTransform;
    // Scene areas to redraw in every layer.
    QVector<QRectF> m_annotationDirty;
    // The layers show a resampled picture that is to be drawn sharp again.
    bool m_annotationBlurred;
    // Waits for the zoom steps to stop before the sharp redraw starts.
    QTimer* m_sharpenTimer;
    // Records the next elements for the sharp redraw between frames.
    QTimer* m_redrawTimer;
    AnnotationRedraw m_redraw;
    QRect m_exposedRect;
    // While a repaint is drawn in parts, the part being drawn: items are clipped to it.
    QRegion m_paintPart;
    // The viewport rectangle whose every pixel the opaque camera picture paints; empty when the
    // picture may let anything below show through.
    QRect pictureCover() const;
    // The area of the repaint under way.
    QRegion m_paintRegion;
};

// False for null, else whether the element is locked.
bool isElementLocked(IElement* element);
