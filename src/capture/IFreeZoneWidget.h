#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;
class QRegion;

// A frameless overlay over its parent (over the primary screen without one) on which the user
// picks a rectangle: the surroundings are dimmed, the selection keeps a white frame and eight
// round handles, and is moved by its inside or resized by a handle. It paints nothing and ignores
// the mouse until setHandlesVisible(true); its owners decide what the selection is for.
class IFreeZoneWidget : public QDialog
{
    Q_OBJECT
public:
    explicit IFreeZoneWidget(QWidget* parent);

    // The process-wide overlay over the screen, built on first use.
    static IFreeZoneWidget* instance();

    // true runs the overlay modally; false accepts it.
    virtual void showFrame(const bool& show);
    // The selection covers the whole overlay.
    virtual void resetSelection();
    // The selection of `size`, centred.
    virtual void setSelectionSize(const QSize& size);
    // Takes `rect` when it lies wholly inside the overlay; otherwise the default 800 x 600
    // selection centred, or the whole overlay when that does not fit either.
    virtual void setSelectionRect(const QRect& rect);
    virtual QRect selectionRect() const;
    virtual QRect globalSelectionRect() const;
    virtual int hitCode() const;
    virtual void setHandlesVisible(const bool& on);
    virtual bool isHandlesVisible() const;

    // What a left-button press at a point hits; 9 when idle.
    enum HitCode {
        HitTopLeft = 0,
        HitTop,
        HitTopRight,
        HitBottomLeft,
        HitBottom,
        HitBottomRight,
        HitLeft,
        HitRight,
        HitInside,
        HitNone
    };

protected:
    // Sizes and places the overlay once, from the parent it has at construction.
    virtual void initGeometry();
    virtual QRect frameRect() const;
    virtual QRect topLeftHandleRect() const;
    virtual QRect topHandleRect() const;
    virtual QRect topRightHandleRect() const;
    virtual QRect bottomLeftHandleRect() const;
    virtual QRect bottomHandleRect() const;
    virtual QRect bottomRightHandleRect() const;
    virtual QRect leftHandleRect() const;
    virtual QRect rightHandleRect() const;
    // Each axis moves only where the minimum extent holds and the edge stays inside; a refused
    // axis keeps its old value.
    virtual void moveTopLeft(const QPoint& delta);
    virtual void moveBottomRight(const QPoint& delta);
    virtual void moveSelection(const QPoint& delta);
    virtual int hitTest(const QPoint& p);
    virtual void updateCursor(const QPoint& p);
    // The eight handle discs.
    virtual void drawSelection(QPainter* painter);

    // Whether what lies under the overlay must be painted by the overlay itself: on an X11 screen
    // without a compositing manager a translucent window shows black, not what is under it.
    virtual bool needsBackground() const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QSize overlaySize;
    QPoint lastPoint;
    bool pressed;
    int hit;
    QRect selection;
    bool active;
    // What lay under the overlay when it was shown, when it has to paint it itself.
    QPixmap background;

private:
    QRect handleRect(const QPoint& centre) const;
    // The move of the table of hit codes for a drag by `delta`.
    void dragBy(int code, const QPoint& delta);
    bool fits(const QRect& rect) const;
    // Where the picture changes when the selection goes from `from` to `to`.
    QRegion changedArea(const QRect& from, const QRect& to) const;
    QRegion decorationArea(const QRect& rect) const;
};
