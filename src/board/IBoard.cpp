/*
 * A QGraphicsView that shows one slide scene at a time, keeps the ordered slide list, and turns
 * mouse, wheel and pinch input into tool events, panning and zooming. Presses on the live picture
 * reach the mode manager as device events; in the selector mode drags pan the view, and the wheel
 * or a pinch zooms it around a recentred picture. Finished annotations are drawn into cached
 * viewport-sized image layers, split by z order, which drawItems pastes in place of the items.
 * Zoom steps resample the layers blurred; after a pause, a redraw records the elements on the GUI
 * thread in time slices while worker threads play the recordings onto fresh canvases.
 */
#include "board/IBoard.h"

#include "board/AnnotationRedrawJob.h"
#include "board/FigurePreview.h"
#include "board/IBoardException.h"
#include "board/IBoardState.h"
#include "board/IElement.h"
#include "board/IElementFrame.h"
#include "board/IModeManager.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"
#include "board/ModeType.h"
#include "board/PaintRecording.h"
#include "board/figures/IFigureElement.h"
#include "board/paths/IPathElement.h"
#include "board/paths/ITextPathMode.h"
#include "board/text/ICommonTextElementFrame.h"
#include "board/text/ITextElement.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QDebug>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QException>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QTimer>
#include <QVarLengthArray>
#include <QVector>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Device id given to every device event built here from mouse input.
constexpr int mouseDeviceId = 175;
// One notch of a mouse wheel.
constexpr int wheelStep = 120;
// Antialiased edges reach a little past an element's mapped bounds.
constexpr int annotationMargin = 2;
// Beyond this many separate areas, one rectangle around them is redrawn instead.
constexpr int maxAnnotationPatches = 16;
// At most this many pending dirty scene areas are kept; one more merges them all into their united
// rectangle.
constexpr int maxPendingAnnotationAreas = 256;
// More runs of annotations between other elements share the top layer.
constexpr int maxAnnotationLayers = 4;
// Zoom steps closer than this make one burst: the layers are drawn sharp once it ends.
constexpr int sharpenDelayMs = 80;
// What recording the elements for the sharp redraw after zoom steps takes of the time between
// two frames; worker threads draw the recordings meanwhile.
constexpr int redrawSliceMs = 6;

// Writes a fixed source tag and the caller's line to the debug output; every catch block in this
// file ends here.
void logException(int line)
{
    qDebug() << "[Exception]:"
             << "..\\src\\board\\iboard"
             << ";" << line;
}

// Rounds the fractional local position to whole pixels: (10.5, 3.4) becomes (11, 3).
QPoint roundedPos(const QMouseEvent* event)
{
    return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

// An empty size when there is no primary screen; the board area starts at this size.
QSize primaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// The height of what the desktop keeps for itself (the task bar).
int taskBarHeight()
{
    // Full height less available height: a 1080-pixel screen with 1040 available gives 40.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() - screen->availableGeometry().height() : 0;
}

} // namespace

IBoard::IBoard(int boardParameter, QWidget* parent)
    : QGraphicsView(parent)
    , m_state(nullptr)
    , m_currentSlide(nullptr)
    , m_tag(0)
    , m_modeManager(nullptr)
    , m_boardParameter(boardParameter)
    , m_elementFrame(nullptr)
    , m_backgroundItem(nullptr)
    , m_pressOnText(false)
    , m_selectorMouseDown(false)
    , m_lastPictureSize(0, 0)
    , m_devicePressed(false)
    , m_rotation(0)
    , m_toast(nullptr)
    , m_pictureMargin(0)
    , m_leftMargin(0)
    , m_rightMargin(0)
    , m_topMargin(0)
    , m_bottomMargin(0)
    , m_boardAreaSize(primaryScreenSize())
    , m_cameraResolution(1920, 1080)
    , m_pinchFinished(false)
    , m_lastLeftPressTime(-1)
    , m_fitToScreen(false)
    , m_savedScale(1.0)
    , m_savedRotation(0)
    , m_savedPicturePos(0, 0)
    , m_wheelAngle(0)
    , m_annotationLayerValid(false)
    , m_annotationScene(nullptr)
    , m_annotationBlurred(false)
    , m_sharpenTimer(new QTimer(this))
    , m_redrawTimer(new QTimer(this))
{
    // Restarted on each zoom step, the sharpen timer fires only once steps stop for
    // sharpenDelayMs, and then starts the sharp redraw.
    m_sharpenTimer->setSingleShot(true);
    m_sharpenTimer->setInterval(sharpenDelayMs);
    connect(m_sharpenTimer, &QTimer::timeout, this, &IBoard::startAnnotationRedraw);
    // A zero-interval timer fires whenever the event loop has nothing pending, so
    // continueAnnotationRedraw records one slice per pass and frames still get painted between
    // slices.
    m_redrawTimer->setInterval(0);
    connect(m_redrawTimer, &QTimer::timeout, this, &IBoard::continueAnnotationRedraw);
    // init also empties the slide list, so the board starts with no current slide; input handlers
    // return early until a slide is made current.
    init();
    setWindowFlags(Qt::FramelessWindowHint);
    setFrameStyle(0);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The background is a plain fill that the picture mostly covers: caching it would only copy
    // it under the picture at every repaint. drawBackground paints it where it shows.
    setCacheMode(QGraphicsView::CacheNone);
    // An opaque viewport skips Qt's own fill before paintEvent; drawBackground therefore paints
    // the widgets' backgrounds itself wherever the picture does not cover.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // With NoAnchor, setTransform does not move the view by itself; centerPicture places the
    // picture after each zoom or rotation.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    // Makes the view draw its items through the virtual drawItems, which this class overrides to
    // paste the annotation layers.
    setOptimizationFlag(QGraphicsView::IndirectPainting, true);
    setInteractive(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // In the selector mode, event() takes every gesture event and acts only on the pinch; in other
    // modes gestures go to the base class.
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::SwipeGesture);
    grabGesture(Qt::TapGesture);
    grabGesture(Qt::TapAndHoldGesture);
    unsetCursor();
}

IBoard::~IBoard()
{
    // Its workers draw into canvases the board owns.
    cancelAnnotationRedraw();
    // Both are owned here and are also replaced by init.
    delete m_modeManager;
    delete m_state;
    // A scene deletes its own items; a picture item that never got one is still the board's.
    if (m_backgroundItem && !m_backgroundItem->scene())
        delete m_backgroundItem;
}

void IBoard::init()
{
    // Only the list is emptied: the slide objects are not deleted here, and the scene the view
    // shows stays set.
    m_slides.clear();
    m_currentSlide = nullptr;
    m_tag = 0;

    // Replacing the state drops every earlier tool setting; the defaults are red ink at opacity
    // 255 and width 5, a 100×100 point eraser, and black-on-blue figures of width 5.
    delete m_state;
    m_state = new IBoardState(nullptr);
    m_state->setInkOpacity(255);
    m_state->setInkThickness(5);
    m_state->setInkColor(Qt::red);
    m_state->setPointEraserSize(100, 100);
    m_state->setFigureForeground(Qt::black);
    m_state->setFigureThickness(5);
    m_state->setFigureBackground(Qt::blue);

    // The old mode manager is deleted before a new one is made for this board.
    delete m_modeManager;
    m_modeManager = nullptr;
    m_modeManager = new IModeManager(this);

    // The toast is a child of the board and stays hidden until showZoomNotice.
    delete m_toast;
    m_toast = new ITimeMsgBox(this);
    m_toast->hide();
}

IBoardState* IBoard::boardState() const
{
    return m_state;
}

IModeManager* IBoard::modeManager() const
{
    return m_modeManager;
}

// Slides

void IBoard::setCurrentSlide(ISlide* slide)
{
    // A null slide throws before any signal, so listeners never see a lone sgBeforeSlideChanged.
    if (!slide)
        throw IBoardException(QStringLiteral("null slide"));
    Q_EMIT sgBeforeSlideChanged();
    // The live picture goes with the page that is shown.
    if (m_backgroundItem && m_backgroundItem->scene() != slide) {
        if (QGraphicsScene* previous = m_backgroundItem->scene())
            previous->removeItem(m_backgroundItem);
        slide->addItem(m_backgroundItem);
    }
    // The scene is set before centerOn, so centring uses the new slide's coordinates.
    setScene(slide);
    // The cached layers still show the old slide: marking them invalid makes the next paint redraw
    // every layer whole.
    m_annotationLayerValid = false;
    centerOn(slide->sceneRect().center());
    // Listeners of sgAfterSlideChanged read the new slide through currentSlide; those of
    // sgBeforeSlideChanged still saw the old one.
    m_currentSlide = slide;
    Q_EMIT sgAfterSlideChanged();
}

ISlide* IBoard::currentSlide() const
{
    return m_currentSlide;
}

QList<ISlide*> IBoard::slides() const
{
    return m_slides;
}

int IBoard::slideCount() const
{
    return m_slides.size();
}

void IBoard::insertSlide(ISlide* slide, int index, bool makeCurrent)
{
    if (!slide)
        throw IBoardException(QStringLiteral("null slide"));
    // index may equal the count, which appends: with 3 slides, 0 to 3 are accepted.
    if (index < 0 || index > m_slides.size())
        throw IBoardException(QStringLiteral("slide index out of range"));
    // The current index is taken before the insert, so both signals carry the position the current
    // slide had, even when the new slide lands before it or becomes current.
    const int current = slideIndex(m_currentSlide);
    Q_EMIT sgBeforeSlideInsert(current, index);
    m_slides.insert(index, slide);
    if (makeCurrent)
        setCurrentSlide(slide);
    Q_EMIT sgAfterSlideInsert(current, index);
}

void IBoard::appendSlide(ISlide* slide, bool makeCurrent)
{
    insertSlide(slide, m_slides.size(), makeCurrent);
}

// An out-of-range index gives null instead of throwing.
ISlide* IBoard::slideAt(int index) const
{
    return isValidSlideIndex(index) ? m_slides.at(index) : nullptr;
}

void IBoard::gotoSlide(int index)
{
    if (!isValidSlideIndex(index))
        throw IBoardException(QStringLiteral("slide not exist"));
    // The slide being left loses its selection before the switch.
    if (m_currentSlide)
        m_currentSlide->clearSelection();
    setCurrentSlide(m_slides.at(index));
}

void IBoard::gotoSlide(ISlide* slide)
{
    // Looks the slide up by id, so a different object with the same id goes to the listed one;
    // null throws.
    const int index = indexOfSlide(slide);
    if (index < 0)
        throw IBoardException(QStringLiteral("slide not exist"));
    gotoSlide(index);
}

void IBoard::nextSlide()
{
    // At the last slide, or with no current slide, nothing happens; previousSlide throws instead
    // when there is no current slide.
    const int index = slideIndex(m_currentSlide);
    if (index >= 0 && index < m_slides.size() - 1)
        gotoSlide(index + 1);
}

void IBoard::previousSlide()
{
    const int index = slideIndex(m_currentSlide);
    if (index < 0)
        throw IBoardException(QStringLiteral("no current slide"));
    if (index > 0)
        gotoSlide(index - 1);
}

void IBoard::deleteSlide(int index)
{
    const int current = slideIndex(m_currentSlide);
    // Deleting the shown slide first moves off it: to the next slide; when it is the only slide,
    // to a fresh empty slide appended and made current; otherwise to the previous one. With 3
    // slides, deleting index 2 goes to index 1.
    if (index == current) {
        if (current < m_slides.size() - 1)
            nextSlide();
        else if (m_slides.size() == 1)
            appendSlide(new ISlide(nullptr), true);
        else
            previousSlide();
    }
    // An invalid index still emits both signals, with a null slide, and removes nothing; a removed
    // slide object is not deleted here.
    ISlide* deleted = slideAt(index);
    Q_EMIT sgBeforeSlideDelete(deleted);
    if (isValidSlideIndex(index))
        m_slides.removeAt(index);
    Q_EMIT sgAfterSlideDelete(deleted);
}

void IBoard::deleteSlide(ISlide* slide)
{
    // Unlike the index form, a slide that is not listed throws.
    const int index = indexOfSlide(slide);
    if (index < 0)
        throw IBoardException(QStringLiteral("slide not exist"));
    deleteSlide(index);
}

void IBoard::clearBoard()
{
    Q_EMIT sgBeforeBoardClear();
    // The fresh slide is appended and shown first, so deleting the others never has to move off
    // the current slide.
    auto* fresh = new ISlide(nullptr);
    if (m_currentSlide)
        m_currentSlide->clearSelection();
    appendSlide(fresh, true);
    // Iterates over a copy because deleteSlide removes from m_slides.
    const QList<ISlide*> all = m_slides;
    for (ISlide* slide : all) {
        if (slide != fresh)
            deleteSlide(slide);
    }
    Q_EMIT sgAfterBoardClear();
}

int IBoard::indexOfSlide(ISlide* slide) const
{
    // Matches by id, not by pointer; null throws and an unknown slide gives -1.
    if (!slide)
        throw IBoardException(QStringLiteral("null slide"));
    for (int i = 0; i < m_slides.size(); ++i) {
        if (m_slides.at(i)->id() == slide->id())
            return i;
    }
    return -1;
}

int IBoard::slideIndex(ISlide* slide) const
{
    // Matches by pointer; null gives -1 without throwing.
    return slide ? m_slides.indexOf(slide) : -1;
}

ISlide* IBoard::slideById(const QString& id) const
{
    for (ISlide* slide : m_slides) {
        if (slide->id() == id)
            return slide;
    }
    return nullptr;
}

bool IBoard::isValidSlideIndex(int index) const
{
    return index >= 0 && index < m_slides.size();
}

void IBoard::setBoardParameter(int parameter)
{
    // Only the current slide gets the new value here; other slides keep theirs.
    m_boardParameter = parameter;
    if (m_currentSlide)
        m_currentSlide->setBoardParameter(parameter);
}

int IBoard::boardParameter() const
{
    return m_boardParameter;
}

// Tools

void IBoard::setModeType(int type)
{
    // The before/after signals bracket the switch; setModeTypeSilently switches without them.
    Q_EMIT sgBeforeModeChanged();
    m_modeManager->setModeType(type);
    Q_EMIT sgAfterModeChanged();
}

void IBoard::setMode(IModeBase* mode)
{
    Q_EMIT sgBeforeModeChanged();
    m_modeManager->setMode(mode);
    Q_EMIT sgAfterModeChanged();
}

void IBoard::setModeTypeSilently(int type)
{
    m_modeManager->setModeType(type);
}

int IBoard::modeType() const
{
    // Without a mode manager the type is None, and currentMode gives null.
    return m_modeManager ? m_modeManager->modeType() : ZW_IBOARD_ENUM::None;
}

IModeBase* IBoard::currentMode() const
{
    return m_modeManager ? m_modeManager->currentMode() : nullptr;
}

void IBoard::setViewCursor(const QCursor& cursor)
{
    // Any mouse grab is released before the cursor changes; the cursor is kept in m_toolCursor for
    // keepToolCursor to put back.
    releaseMouse();
    m_toolCursor = cursor;
    setCursor(cursor);
    viewport()->setCursor(cursor);
}

void IBoard::setCursorFromFile(const QString& path)
{
    releaseMouse();
    // A file that does not load leaves the cursor as it was.
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        return;
    // A hot spot of -1, -1 puts it at the pixmap's centre.
    const QCursor cursor(pixmap, -1, -1);
    m_toolCursor = cursor;
    setCursor(cursor);
    viewport()->setCursor(cursor);
}

void IBoard::keepToolCursor(const QPoint& viewPoint)
{
    // When any enabled item under the point has its own cursor, the view shows that one and
    // nothing is changed.
    const QList<QGraphicsItem*> under = items(viewPoint);
    if (std::any_of(under.cbegin(), under.cend(),
            [](const QGraphicsItem* item) { return item->isEnabled() && item->hasCursor(); }))
        return;
    // Off the items, the view puts back the cursor it had when the pointer first came onto one
    // of them: an earlier tool's, when the tool has changed since (the text tool's I-beam).
    if (viewport()->cursor() != m_toolCursor)
        viewport()->setCursor(m_toolCursor);
}

// View

void IBoard::rotateBy(double degrees)
{
    // The angle is kept as an int and wraps to 0 once it reaches 360: 270 + 90 gives 0, and 350 +
    // 30 gives 0 as well. Fractions are cut on addition: 10 + 2.7 gives 12.
    m_rotation = static_cast<int>(m_rotation + degrees);
    if (m_rotation >= 360)
        m_rotation = 0;
    // The view transform itself rotates by the exact degrees, whatever m_rotation keeps.
    setTransform(transform().rotate(degrees, Qt::ZAxis));
    centerPicture();
}

void IBoard::translateBy(double dx, double dy)
{
    setTransform(transform().translate(dx, dy));
}

double IBoard::scaleFactor() const
{
    // For a scale-and-translate matrix the magnitude of m11, for a rotated one that of m12; an
    // identity or pure translation gives 1.
    const QTransform matrix = transform();
    switch (matrix.type()) {
    case QTransform::TxScale:
        return std::abs(matrix.m11());
    case QTransform::TxRotate:
        return std::abs(matrix.m12());
    default:
        return 1.0;
    }
}

void IBoard::zoomBy(double factor)
{
    // Scales about the scene origin, as there is no anchor, then recentres the picture and shows
    // the new percentage.
    setTransform(transform().scale(factor, factor));
    centerPicture();
    showZoomNotice();
}

void IBoard::resetView()
{
    // Drops all zoom, rotation and panning at once.
    m_rotation = 0;
    resetTransform();
    centerPicture();
    showZoomNotice();
}

int IBoard::rotation() const
{
    return m_rotation;
}

QString IBoard::zoomText() const
{
    const double s = scaleFactor();
    // An unknown camera size counts as the board area's own, so the text stays a number.
    const double across = m_cameraResolution.width() > 0 ? m_boardAreaSize.width() / m_cameraResolution.width() : 1.0;
    const double down = m_cameraResolution.height() > 0 ? m_boardAreaSize.height() / m_cameraResolution.height() : 1.0;
    // Averages scale times the board-to-camera ratio over both axes and truncates: scale 1 on a
    // 3840×2160 area with a 1920×1080 camera gives 200%.
    const int percent = static_cast<int>((s * across + s * down) * 0.5 * 100);
    return QStringLiteral("%1%").arg(percent);
}

void IBoard::showZoomNotice()
{
    m_toast->showMessage(zoomText(), 1000, QPoint(-1000, -1000));
}

void IBoard::toggleFitToScreen()
{
    // With no parent widget the toggle is ignored and the state stays.
    if (!parentWidget())
        return;
    m_fitToScreen = !m_fitToScreen;
    const QPointF picturePos = m_backgroundItem ? m_backgroundItem->pos() : QPointF(0, 0);
    if (m_fitToScreen) {
        const QSize screen = primaryScreenSize();
        const QSize camera(qRound(m_cameraResolution.width()), qRound(m_cameraResolution.height()));
        const QSize area(static_cast<int>(m_boardAreaSize.width() - 2 * m_pictureMargin),
            static_cast<int>(m_boardAreaSize.height() - 2 * m_pictureMargin));
        // The camera size is fitted inside the board area less the picture margin on each side,
        // then grown to fill the screen; the ratio of widths is the zoom. Camera 1920×1080, area
        // 1600×900, margin 0 fits to 1600×900, fills a 1920×1080 screen: factor 1.2.
        const QSize fitted = camera.scaled(area, Qt::KeepAspectRatio);
        const QSize filled = fitted.scaled(screen, Qt::KeepAspectRatio);
        const double factor = fitted.width() > 0 ? double(filled.width()) / fitted.width() : 1.0;

        // Scale, rotation and the picture's view position are saved so leaving can put them back.
        m_savedScale = scaleFactor();
        m_savedRotation = m_rotation;
        m_savedPicturePos = mapFromScene(picturePos);

        // From identity, scale then rotation: any earlier panning is dropped while fitted.
        resetTransform();
        setTransform(transform().scale(factor, factor));
        setTransform(transform().rotate(m_rotation, Qt::ZAxis));
        centerPicture();
    } else {
        // Leaving: from identity, a translation brings the picture back to its saved view
        // position, then the saved rotation and scale are applied.
        resetTransform();
        const QPoint now = mapFromScene(picturePos);
        setTransform(transform()
                         .translate(m_savedPicturePos.x() - now.x(), m_savedPicturePos.y() - now.y())
                         .rotate(m_savedRotation, Qt::ZAxis)
                         .scale(m_savedScale, m_savedScale));
    }
    // Emitted in both directions, with the new state.
    Q_EMIT sgIsFullScreen(m_fitToScreen);
}

bool IBoard::isFitToScreen() const
{
    return m_fitToScreen;
}

void IBoard::centerPicture()
{
    if (!m_backgroundItem)
        return;
    // Starts from the view point of the centre of the picture's bounding rect.
    const QPoint v = mapFromScene(m_backgroundItem->boundingRect().center());
    int x = v.x();
    int y = v.y();
    // Outside fit-to-screen, the centred point shifts by half the margin differences: left 100 and
    // right 0 move it 50 to the left, so the picture shows 50 to the right. The task bar counts
    // only when the window is not full screen.
    if (!m_fitToScreen) {
        const bool fullScreen = parentWidget() && parentWidget()->isFullScreen();
        const int t = fullScreen ? 0 : taskBarHeight();
        x = v.x() - (m_leftMargin - m_rightMargin) / 2;
        y = v.y() + (t - m_topMargin + m_bottomMargin) / 2;
    }
    centerOn(mapToScene(QPoint(x, y)));
}

void IBoard::setPictureImage(const QImage& image)
{
    // Only an IPixmapItem background takes the image; for any other item, or none, the size is
    // still tracked.
    if (auto* picture = dynamic_cast<IPixmapItem*>(m_backgroundItem))
        picture->setImage(image);
    // Recentring happens only when the image size changes, such as on the first frame, not on
    // every frame.
    if (!qFuzzyCompare(double(image.width()), m_lastPictureSize.width())
        || !qFuzzyCompare(double(image.height()), m_lastPictureSize.height())) {
        m_lastPictureSize = QSizeF(image.size());
        centerPicture();
    }
}

void IBoard::setBoardAreaSize(const QSizeF& size)
{
    m_boardAreaSize = size;
}

QSizeF IBoard::boardAreaSize() const
{
    return m_boardAreaSize;
}

void IBoard::setCameraResolution(const QSizeF& size)
{
    m_cameraResolution = size;
}

QSizeF IBoard::cameraResolution() const
{
    return m_cameraResolution;
}

void IBoard::setMargins(int pictureMargin, int left, int right, int top, int bottom)
{
    // Only stored: nothing moves until the next centerPicture, and uncoveredRect reads them.
    m_pictureMargin = pictureMargin;
    m_leftMargin = left;
    m_rightMargin = right;
    m_topMargin = top;
    m_bottomMargin = bottom;
}

QRect IBoard::uncoveredRect() const
{
    const QRect shown = viewport()->geometry();
    const QWidget* window = parentWidget();
    if (!window)
        return shown;
    // The view lies under the window's bars, whose sizes are the margins; a full screen hides them.
    QRect inWindow(mapFromParent(QPoint(0, 0)), window->size());
    if (!window->isFullScreen())
        inWindow.adjust(m_leftMargin, m_topMargin, -m_rightMargin, -m_bottomMargin);
    // The viewport part inside the parent window less its bars, in the board's coordinates; with
    // no parent, the whole viewport geometry.
    return shown & inWindow;
}

void IBoard::setBackgroundItem(QGraphicsItem* item)
{
    // Setting the same item again does nothing; otherwise the previous item is deleted, so the
    // board owns what it is given.
    if (item == m_backgroundItem)
        return;
    if (m_backgroundItem) {
        if (QGraphicsScene* owner = m_backgroundItem->scene())
            owner->removeItem(m_backgroundItem);
        delete m_backgroundItem;
    }
    m_backgroundItem = item;
    // Without a scene yet, the picture joins the first slide made current.
    if (item && scene() && item->scene() != scene()) {
        if (item->scene())
            item->scene()->removeItem(item);
        scene()->addItem(item);
    }
}

QGraphicsItem* IBoard::backgroundItem() const
{
    return m_backgroundItem;
}

QRectF IBoard::backgroundRect() const
{
    if (!m_backgroundItem)
        return QRectF();
    const QRectF bounds = m_backgroundItem->boundingRect();
    // The item's position with its bounding size; the bounding rect's own offset is not added.
    return QRectF(m_backgroundItem->pos().x(), m_backgroundItem->pos().y(), bounds.width(), bounds.height());
}

QImage IBoard::renderAnnotations(double sx, double sy)
{
    const QRectF r = backgroundRect();
    // The image is the picture's area scaled by sx and sy: a 1920×1080 picture at 0.5, 0.5 gives
    // 960×540.
    QImage image(qRound(sx * r.width()), qRound(sy * r.height()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // With no slide, or an image that failed to allocate, the image comes back as it is.
    if (image.isNull() || !m_currentSlide)
        return image;

    // Only annotations go into a photo: the picture, the frames, the tools' previews and
    // indicators are hidden while rendering.
    QHash<QGraphicsItem*, bool> hidden;
    const QList<QGraphicsItem*> all = m_currentSlide->items();
    for (QGraphicsItem* item : all) {
        // A figure being dragged out shows through its preview.
        if (item->parentItem() || isBoardElement(item) || item->type() == IElement::FrameGroupItem
            || item->type() == FigurePreview::Type)
            continue;
        // Each item's earlier visibility is remembered, so items that were already hidden stay
        // hidden afterwards.
        hidden.insert(item, item->isVisible());
        item->setVisible(false);
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With sx different from sy the scene is not stretched: it keeps its aspect inside the image.
    m_currentSlide->render(&painter, QRectF(0, 0, sx * r.width(), sy * r.height()), r, Qt::KeepAspectRatio);
    painter.end();

    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it)
        it.key()->setVisible(it.value());
    return image;
}

// Frames and items

void IBoard::setElementFrame(IElementFrame* frame)
{
    // setActiveFrame is called only on a change.
    if (frame == m_elementFrame)
        return;
    m_elementFrame = frame;
    IElementFrame::setActiveFrame(frame);
}

IElementFrame* IBoard::elementFrame()
{
    // Made on first use, hidden, and set as the active frame.
    if (!m_elementFrame) {
        auto* frame = new IElementFrame(this);
        frame->setFrameVisible(false);
        m_elementFrame = frame;
        IElementFrame::setActiveFrame(frame);
    }
    return m_elementFrame;
}

ISceneElementFrame* IBoard::sceneElementFrame()
{
    if (!m_currentSlide)
        throw IBoardException(QStringLiteral("no current slide"));
    // Each slide keeps its own text frame, made on first use; without a current slide this throws.
    ISceneElementFrame* frame = m_currentSlide->sceneElementFrame();
    if (!frame) {
        frame = new ICommonTextElementFrame(false, nullptr, nullptr);
        m_currentSlide->setSceneElementFrame(frame);
    }
    return frame;
}

void IBoard::selectItem(QGraphicsItem* item, bool selected)
{
    if (!item)
        return;
    // Text-like types go to the slide's text frame and every other type to the board's element
    // frame.
    switch (item->type()) {
    case IElement::ReservedItem10:
    case IElement::TextItem:
    case IElement::ReservedItem12:
    case QGraphicsTextItem::Type:
        sceneElementFrame()->setSelectedItems(QList<QGraphicsItem*> { item }, selected);
        break;
    default:
        elementFrame()->setSelectedItems(QList<QGraphicsItem*> { item }, selected);
        break;
    }
}

void IBoard::selectItems(const QList<QGraphicsItem*>& items, bool selected)
{
    // Always the element frame, text items too; an empty list does nothing.
    if (!items.isEmpty())
        elementFrame()->setSelectedItems(items, selected);
}

void IBoard::hideFrames()
{
    // Reaches both frames and creates them if needed, so this throws without a current slide.
    IElementFrame* frame = elementFrame();
    frame->setFrameVisible(false);
    frame->setItemsGrouped(false);
    ISceneElementFrame* textFrame = sceneElementFrame();
    textFrame->setFrameVisible(false);
    textFrame->setItemsGrouped(false);
    textFrame->leaveTextEditor();
    textFrame->setSelected(false);
}

QGraphicsItem* IBoard::sceneItemAt(const QPointF& viewPoint) const
{
    if (!m_currentSlide)
        return nullptr;
    // Rounds to a pixel, then asks the slide for the topmost item there under the view transform.
    const QPoint point(qRound(viewPoint.x()), qRound(viewPoint.y()));
    return m_currentSlide->itemAt(mapToScene(point), transform());
}

bool IBoard::isBoardElement(QGraphicsItem* item)
{
    if (!item)
        return false;
    // Elements are ink, the types from FigureItem through ReservedItem12, and ReservedItem14
    // through ReservedItem16; null is none.
    const int type = item->type();
    return type == IElement::InkItem || (type >= IElement::FigureItem && type <= IElement::ReservedItem12)
        || (type >= IElement::ReservedItem14 && type <= IElement::ReservedItem16);
}

bool IBoard::isReservedItem(QGraphicsItem* item) const
{
    if (!item || !m_currentSlide)
        return false;
    return m_currentSlide->isReservedItem(item);
}

int IBoard::tag() const
{
    return m_tag;
}

// Annotation layer

void IBoard::invalidateAnnotations(const QRectF& sceneRect)
{
    if (!scene())
        return;
    // An area wholly off the viewport needs neither a repaint nor a layer update.
    const QRect area = annotationArea(sceneRect);
    if (area.isEmpty())
        return;
    // The repaint is requested at once; the layer itself is patched only at the next paint, by
    // refreshAnnotationLayer.
    viewport()->update(area);
    // A layer not drawn yet is drawn whole anyway.
    if (!m_annotationLayerValid)
        return;
    // A sharp redraw in progress works from recordings made earlier: the area is kept so
    // finishAnnotationRedraw patches it again afterwards.
    if (m_redraw.active) {
        // Past the limit, all pending areas merge into one rectangle: (0,0,10,10) and
        // (100,100,10,10) become (0,0,110,110).
        if (m_redraw.dirty.size() >= maxPendingAnnotationAreas) {
            QRectF all = sceneRect;
            for (const QRectF& pending : qAsConst(m_redraw.dirty))
                all |= pending;
            m_redraw.dirty = { all };
        } else {
            m_redraw.dirty.append(sceneRect);
        }
    }
    // While nothing is painted (a hidden board) the areas must not pile up.
    if (m_annotationDirty.size() >= maxPendingAnnotationAreas) {
        QRectF all = sceneRect;
        for (const QRectF& pending : qAsConst(m_annotationDirty))
            all |= pending;
        m_annotationDirty = { all };
        return;
    }
    m_annotationDirty.append(sceneRect);
}

bool IBoard::isAnnotationLayerSharp() const
{
    // False from a zoom step that resampled the layers until the sharp redraw replaces them.
    return !m_annotationBlurred;
}

QRect IBoard::annotationArea(const QRectF& sceneRect) const
{
    // Scene rect to aligned viewport pixels, grown by 2 each side, clipped to the viewport: with
    // an identity view, (10.5,10.5,5,5) becomes (8,8,10,10).
    return viewportTransform().mapRect(sceneRect).toAlignedRect().adjusted(
               -annotationMargin, -annotationMargin, annotationMargin, annotationMargin)
        & viewport()->rect();
}

bool IBoard::isLayered(const QGraphicsItem* item)
{
    // Only top-level items go into a layer; children are drawn with their parent by
    // paintAnnotationItem.
    if (item->parentItem())
        return false;
    // A figure or path still being dragged out changes with every move: the view draws it itself.
    if (item->type() == IElement::PathItem) {
        // A path item that is not an IPathElement counts as finished.
        const auto* path = dynamic_cast<const IPathElement*>(item);
        return !path || !path->isBeingDrawn();
    }
    // An ink stroke is only ever finished: the pencil draws its segments loose in the scene.
    if (item->type() == IElement::InkItem)
        return true;
    if (item->type() == IElement::TextItem) {
        const auto* text = dynamic_cast<const ITextElement*>(item);
        // Text drawn live, or a text-typed item that is not an ITextElement, stays out of the
        // layers.
        return text && !text->isDrawnLive();
    }
    return item->type() == IElement::FigureItem && !static_cast<const IFigureElement*>(item)->isBeingDrawn();
}

bool IBoard::isInLayer(const QGraphicsItem* item)
{
    // Decides by the top-level ancestor, so a figure's decoration follows its figure.
    return isLayered(item->topLevelItem());
}

QVector<double> IBoard::annotationSplits() const
{
    QVector<double> splits;
    const auto* slide = qobject_cast<const ISlide*>(scene());
    if (!slide)
        return splits;
    // Every element that the layers do not draw, lying between layered ones, splits them so that
    // the drawing order follows the z order.
    QVector<QPair<double, bool>> stack;
    const QList<IElement*> shown = slide->elements();
    stack.reserve(shown.size());
    for (IElement* element : shown) {
        const auto* item = dynamic_cast<const QGraphicsItem*>(element);
        if (item && !item->parentItem() && item->isVisible())
            stack.append({ item->zValue(), isLayered(item) });
    }
    // Pairs sort by z and, at equal z, unlayered before layered.
    std::sort(stack.begin(), stack.end());
    bool layeredBelow = false;
    bool pending = false;
    double split = 0;
    // A split is the z of the first unlayered element above a layered one, kept only once another
    // layered element follows. Layered at 1, unlayered at 2 and 3, layered at 4, unlayered at 5
    // gives the single split 2.
    for (const auto& entry : qAsConst(stack)) {
        if (!entry.second) {
            if (layeredBelow && !pending) {
                pending = true;
                split = entry.first;
            }
            continue;
        }
        // At most three splits are kept, so at most four layers; items above the last split share
        // the top layer.
        if (pending && splits.size() < maxAnnotationLayers - 1)
            splits.append(split);
        pending = false;
        layeredBelow = true;
    }
    return splits;
}

int IBoard::annotationLayerOf(const QGraphicsItem* item) const
{
    // Index of the first split not below the item's z: with splits {2, 6}, z 1 and z 2 go to layer
    // 0, z 5 to layer 1, z 7 to layer 2.
    const double z = item->topLevelItem()->zValue();
    return int(
        std::lower_bound(m_annotationSplits.cbegin(), m_annotationSplits.cend(), z) - m_annotationSplits.cbegin());
}

void IBoard::paintEvent(QPaintEvent* event)
{
    // A repaint whose area covers the scene's rectangle makes QGraphicsView list every item of the
    // scene, hidden ones too (the segments of each ink stroke, which their stroke paints), sort
    // them and prepare each for painting, only for the annotation layer to skip them: 30 ms over
    // 1000 strokes. Without a two-pixel strip along one edge the area no longer covers it: the
    // view searches the area, which passes over hidden items, and the strip is searched here.
    // The view leaves out of its drawing what its area does not meet, counting two pixels around
    // each item (its margin for antialiasing, kept while DontAdjustForAntialiasing is unset), so
    // nothing within the strip is left out.
    const QRect all = event->rect();
    m_paintRegion = event->region();
    QRect strip;
    // Only a single-rectangle area larger than 8 pixels each way is ever split.
    if (scene() && event->region().rectCount() == 1 && all.width() > 8 && all.height() > 8) {
        const QRectF sceneRect = scene()->sceneRect();
        const auto coversScene = [this, &sceneRect](const QRect& area) {
            // The area is widened by a pixel before mapping, so edge rounding does not decide
            // whether it covers the scene.
            return mapToScene(area.adjusted(-1, -1, 1, 1)).boundingRect().contains(sceneRect);
        };
        const QRect strips[]
            = { QRect(all.left(), all.top(), all.width(), 2), QRect(all.left(), all.bottom() - 1, all.width(), 2),
                  QRect(all.left(), all.top(), 2, all.height()), QRect(all.right() - 1, all.top(), 2, all.height()) };
        // Strips are tried top, bottom, left, right; the first whose removal leaves the rest not
        // covering the scene is used. If none qualifies, or the area never covered the scene, the
        // event is painted whole.
        if (coversScene(all)) {
            for (const QRect& candidate : strips) {
                if (!coversScene((QRegion(all) - candidate).boundingRect())) {
                    strip = candidate;
                    break;
                }
            }
        }
    }
    if (strip.isNull()) {
        // m_exposedRect limits what drawItems copies from the layer images to what this paint
        // shows.
        m_exposedRect = all;
        // The view looks up the items of an area of many rectangles by intersecting each item
        // with the area's outline: slow. The area that the paint event clips to still keeps the
        // pixels outside the rectangles, so the view may as well look up their bounds.
        if (event->region().rectCount() > 1) {
            QPaintEvent bounded(all);
            QGraphicsView::paintEvent(&bounded);
        } else {
            QGraphicsView::paintEvent(event);
        }
        // drawBackground reads m_paintRegion only during this paint.
        m_paintRegion = QRegion();
        return;
    }
    // The view draws its whole background first, under the strip too.
    const QRegion rest = QRegion(all) - strip;
    // Set before each part, so drawItems clips to it.
    m_paintPart = rest;
    m_exposedRect = rest.boundingRect();
    QPaintEvent part(rest);
    QGraphicsView::paintEvent(&part);
    m_paintPart = strip;
    m_exposedRect = strip;
    // The strip is drawn last by hand, through the same drawItems and then the foreground.
    paintItemsIn(strip);
    m_paintPart = QRegion();
    m_paintRegion = QRegion();
}

void IBoard::drawBackground(QPainter* painter, const QRectF& rect)
{
    // Renderings into other devices draw the scene's background as any view would.
    if (painter->device() != viewport()) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    QWidget* port = viewport();
    // Under an opaque picture nothing of the background would be seen.
    const QRegion shows = (m_paintRegion.isEmpty() ? QRegion(port->rect()) : m_paintRegion) - pictureCover();
    if (shows.isEmpty())
        return;
    const QTransform world = painter->worldTransform();
    painter->save();
    // Widget backgrounds are painted in viewport pixels: the scene transform is set aside and put
    // back before the scene's own background.
    painter->setWorldTransform(QTransform());
    painter->setClipRegion(shows, Qt::IntersectClip);
    // What the board and its viewport would have painted under the paint event were the viewport
    // not marked opaque: their auto-filled palette brushes and style sheet backgrounds (the main
    // window's style sheet paints the board's). Widgets behind the board would show only through
    // a board that paints no background of its own.
    for (QWidget* layer : { static_cast<QWidget*>(this), port }) {
        painter->save();
        // Moves the painter to the layer widget's origin in viewport coordinates.
        painter->translate(port->mapFrom(layer, QPoint()));
        if (layer->autoFillBackground())
            painter->fillRect(layer->rect(), layer->palette().brush(layer->backgroundRole()));
        if (layer->testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption option;
            option.initFrom(layer);
            layer->style()->drawPrimitive(QStyle::PE_Widget, &option, painter, layer);
        }
        painter->restore();
    }
    painter->setWorldTransform(world);
    QGraphicsView::drawBackground(painter, rect);
    painter->restore();
}

QRect IBoard::pictureCover() const
{
    const auto* picture = dynamic_cast<const IPixmapItem*>(m_backgroundItem);
    // Anything that changes how the picture's pixels land gives no cover: another scene, hidden, a
    // parent, an effect, a cache, a shape clip, or any transparency.
    if (!picture || picture->scene() != scene() || !picture->isVisible() || picture->parentItem()
        || picture->graphicsEffect() || picture->cacheMode() != QGraphicsItem::NoCache
        || (picture->flags() & QGraphicsItem::ItemClipsToShape) || picture->effectiveOpacity() < 1.0)
        return QRect();
    const QImage image = picture->image();
    // An image with an alpha channel may let the background through, so it covers nothing.
    if (image.isNull() || image.hasAlphaChannel())
        return QRect();
    const QTransform toView = picture->sceneTransform() * viewportTransform();
    // Only a picture that stays an upright rectangle in the view fills one.
    const bool upright = (qFuzzyIsNull(toView.m12()) && qFuzzyIsNull(toView.m21()))
        || (qFuzzyIsNull(toView.m11()) && qFuzzyIsNull(toView.m22()));
    // Upright means no shear terms, or no diagonal terms as after a quarter turn; a perspective
    // transform never covers.
    if (!upright || toView.type() == QTransform::TxProject)
        return QRect();
    const QRectF area = toView.mapRect(picture->boundingRect());
    // Pixels the picture's edge only partly covers blend with what lies below; one more pixel
    // inside keeps clear of how the edge is smoothed.
    const QPoint topLeft(int(std::ceil(area.left())) + 1, int(std::ceil(area.top())) + 1);
    // Edges round inward, then one more pixel in: a picture spanning x 10.3 to 100.7 covers
    // columns 12 through 98.
    const QPoint end(int(std::floor(area.right())) - 1, int(std::floor(area.bottom())) - 1);
    // When no pixel is surely covered, there is no cover.
    if (end.x() <= topLeft.x() || end.y() <= topLeft.y())
        return QRect();
    return QRect(topLeft, end - QPoint(1, 1)) & viewport()->rect();
}

void IBoard::paintItemsIn(const QRect& area)
{
    // Widened by a pixel before mapping, so items touching the strip's edge are found.
    const QRectF sceneArea = mapToScene(area.adjusted(-1, -1, 1, 1)).boundingRect();
    // Items come bottom to top, as drawItems expects.
    QList<QGraphicsItem*> found
        = scene()->items(sceneArea, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder, viewportTransform());
    QPainter painter(viewport());
    // Only the strip: the rest was drawn by the view.
    painter.setClipRect(area);
    // The painter takes exactly the view's render hints.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(renderHints(), true);
    painter.setWorldTransform(viewportTransform());
    if (!found.isEmpty()) {
        // The scene's drawing makes its own options: these only fill the place.
        const QVector<QStyleOptionGraphicsItem> options(found.size());
        // The same drawItems as the view's own, so the annotation layers are pasted in the strip
        // too.
        drawItems(&painter, found.size(), &found[0], options.constData());
    }
    // The foreground goes over the strip as the view draws it over the rest.
    painter.save();
    drawForeground(&painter, sceneArea);
    painter.restore();
}

void IBoard::drawItems(
    QPainter* painter, int numItems, QGraphicsItem* items[], const QStyleOptionGraphicsItem options[])
{
    // Each part of a repaint drawn in parts paints its own pixels only, translucent items too.
    if (!m_paintPart.isEmpty() && painter->device() == viewport()) {
        const QTransform world = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->setClipRegion(m_paintPart, Qt::IntersectClip);
        painter->setWorldTransform(world);
    }
    // Finds the first item that belongs to a layer; with none, or when painting into another
    // device, the base class draws everything.
    int first = 0;
    while (first < numItems && !isInLayer(items[first]))
        ++first;
    // Renderings into other devices draw every item themselves.
    if (first == numItems || painter->device() != viewport()) {
        QGraphicsView::drawItems(painter, numItems, items, options);
        return;
    }

    // The layers are brought up to date once per call, before any is pasted.
    refreshAnnotationLayer();
    // Each layer takes the place of its lowest element: what lies below is drawn first.
    QVector<bool> drawn(m_annotationLayers.size(), false);
    QVarLengthArray<QGraphicsItem*, 64> batch;
    QVector<QStyleOptionGraphicsItem> batchOptions;
    // Unlayered items between layers are batched into one base call, keeping the z order around
    // each pasted layer.
    const auto flush = [&] {
        if (!batch.isEmpty())
            QGraphicsView::drawItems(painter, batch.size(), batch.data(), batchOptions.constData());
        batch.clear();
        batchOptions.clear();
    };
    for (int i = 0; i < numItems; ++i) {
        if (!isInLayer(items[i])) {
            batch.append(items[i]);
            batchOptions.append(options[i]);
            continue;
        }
        // Items whose layer index passes the last layer are drawn in the last one.
        const int index = std::min(annotationLayerOf(items[i]), m_annotationLayers.size() - 1);
        // Only the first item of each layer pastes it; its other items are already in the image.
        if (drawn[index])
            continue;
        drawn[index] = true;
        flush();
        const AnnotationLayer& layer = m_annotationLayers[index];
        // Only the part inside the layer's drawn bounds and this paint's exposed rect is copied,
        // read in device pixels: at ratio 2, a 10×10 rect reads 20×20 from the image.
        const QRect shown = layer.bounds & m_exposedRect;
        if (shown.isEmpty())
            continue;
        const qreal ratio = layer.image.devicePixelRatioF();
        const QRectF source(shown.x() * ratio, shown.y() * ratio, shown.width() * ratio, shown.height() * ratio);
        painter->save();
        // Pasted at identity and full opacity: the image is in viewport pixels and already holds
        // each item's own opacity.
        painter->setWorldTransform(QTransform());
        painter->setOpacity(1.0);
        painter->drawImage(QRectF(shown), layer.image, source);
        painter->restore();
    }
    flush();
}

void IBoard::refreshAnnotationLayer()
{
    // Canvas size in device pixels: a 1000×600 viewport at ratio 1.5 gives 1500×900.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize size = viewport()->size() * ratio;
    const QTransform view = viewportTransform();
    const QVector<double> splits = annotationSplits();
    QRegion areas;
    // The layers can be reused only when valid, for the same scene, at the same device size and
    // ratio, and with the same splits.
    const bool sameCanvas = m_annotationLayerValid && m_annotationScene == scene() && !m_annotationLayers.isEmpty()
        && m_annotationLayers.first().image.size() == size
        && qFuzzyCompare(m_annotationLayers.first().image.devicePixelRatioF(), ratio) && splits == m_annotationSplits;
    // A changed view on reusable layers is tried first as a whole-pixel scroll; failing that, a
    // pure scale is resampled blurred and a sharp redraw is scheduled.
    if (sameCanvas && view != m_annotationTransform && !scrollAnnotationLayer(view, &areas)
        && resampleAnnotationLayer(view)) {
        // The steps may go on: the sharp layers wait until they stop.
        cancelAnnotationRedraw();
        m_sharpenTimer->start();
    } else if (!sameCanvas || view != m_annotationTransform) {
        cancelAnnotationRedraw();
        m_sharpenTimer->stop();
        m_annotationBlurred = false;
        m_annotationSplits = splits;
        // One layer more than there are splits.
        m_annotationLayers.resize(splits.size() + 1);
        m_annotationLayerValid = true;
        m_annotationScene = scene();
        m_annotationTransform = view;
        m_annotationDirty.clear();
        for (int i = 0; i < m_annotationLayers.size(); ++i) {
            AnnotationLayer& layer = m_annotationLayers[i];
            // A canvas is reallocated only when its size changed.
            if (layer.image.size() != size)
                layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            layer.image.setDevicePixelRatio(ratio);
            layer.image.fill(Qt::transparent);
            layer.bounds = QRect();
            // Each layer is painted over the whole viewport.
            paintAnnotations(&layer.image, viewport()->rect(), i);
        }
        return;
    }

    // After a scroll, the uncovered strips join the dirty areas; each area is redrawn on every
    // layer.
    for (const QRectF& changed : qAsConst(m_annotationDirty))
        areas += annotationArea(changed);
    m_annotationDirty.clear();
    if (areas.isEmpty())
        return;
    QVector<QRect> patches(areas.begin(), areas.end());
    // More than 16 separate patches become one bounding rect: 20 small strokes far apart redraw
    // the rectangle spanning them.
    if (patches.size() > maxAnnotationPatches)
        patches = { areas.boundingRect() };
    for (int i = 0; i < m_annotationLayers.size(); ++i) {
        QPainter layer(&m_annotationLayers[i].image);
        // Source mode replaces the area's old pixels, transparent ones included, instead of
        // blending over them.
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& area : qAsConst(patches)) {
            // Elements replace their painter's clip, so each area is drawn apart and copied in.
            QImage patch(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            patch.setDevicePixelRatio(ratio);
            patch.fill(Qt::transparent);
            paintAnnotations(&patch, area, i);
            layer.drawImage(area.topLeft(), patch);
        }
    }
}

bool IBoard::scrollAnnotationLayer(const QTransform& view, QRegion* uncovered)
{
    const QTransform& before = m_annotationTransform;
    const auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    // Only a change of translation qualifies: the linear part must match to 1e-9 and the shift
    // must be whole device pixels. A pan of 3.5 view pixels at ratio 2 shifts by 7 and scrolls; at
    // ratio 1 it does not.
    if (view.type() > QTransform::TxRotate || !same(view.m11(), before.m11()) || !same(view.m12(), before.m12())
        || !same(view.m21(), before.m21()) || !same(view.m22(), before.m22()))
        return false;
    const qreal ratio = m_annotationLayers.first().image.devicePixelRatioF();
    const double dx = (view.dx() - before.dx()) * ratio;
    const double dy = (view.dy() - before.dy()) * ratio;
    const int sx = qRound(dx);
    const int sy = qRound(dy);
    if (!same(dx, sx) || !same(dy, sy))
        return false;

    const int w = m_annotationLayers.first().image.width();
    const int h = m_annotationLayers.first().image.height();
    // A shift of a whole canvas or more leaves nothing worth keeping.
    if (std::abs(sx) >= w || std::abs(sy) >= h)
        return false;
    // Rows in the order that never overwrites one still to be read; the strips left over are
    // drawn anew by the caller.
    const int bytes = (w - std::abs(sx)) * 4;
    // Each row moves the width less the horizontal shift, at 4 bytes a pixel: with w 1000 and sx
    // 10, 990 pixels move from column 0 to column 10.
    const int from = sx < 0 ? -sx : 0;
    const int to = sx > 0 ? sx : 0;
    // The same shift in view pixels, for bounds and the uncovered strip: 8 device pixels at ratio
    // 2 give 4.
    const QPoint shift(qRound(sx / ratio), qRound(sy / ratio));
    const QRect all = viewport()->rect();
    for (AnnotationLayer& layer : m_annotationLayers) {
        for (int i = 0; i < h - std::abs(sy); ++i) {
            // A downward shift walks rows from the bottom, an upward one from the top; memmove
            // copes with the overlap within one row.
            const int row = sy > 0 ? h - 1 - i : i;
            auto* target = reinterpret_cast<quint32*>(layer.image.scanLine(row));
            const auto* source = reinterpret_cast<const quint32*>(layer.image.constScanLine(row - sy));
            std::memmove(target + to, source + from, size_t(bytes));
        }
        // Bounds move with the pixels, in view pixels.
        layer.bounds = layer.bounds.translated(shift) & all;
    }

    *uncovered += QRegion(all).subtracted(QRegion(all.translated(shift)));
    // The strip the shift exposed was added to uncovered for the caller to repaint: shifted right
    // by 10, the left 10 columns; the layers now match the new view.
    m_annotationTransform = view;
    return true;
}

void IBoard::paintAnnotations(QImage* target, const QRect& area, int layerIndex)
{
    QGraphicsScene* shown = scene();
    if (!shown)
        return;
    const QTransform view = viewportTransform();
    // Scene to target, whose origin is the area's top-left in viewport pixels.
    const QTransform toTarget = view * QTransform::fromTranslate(-area.x(), -area.y());
    const QRectF sceneArea = view.inverted().mapRect(QRectF(area));
    const QList<QGraphicsItem*> found
        = shown->items(sceneArea, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder, view);
    const int lastLayer = m_annotationLayers.size() - 1;

    QPainter painter(target);
    painter.setRenderHints(renderHints());
    AnnotationLayer& layer = m_annotationLayers[layerIndex];
    for (QGraphicsItem* item : found) {
        // Only the top-level layered items of this layer are painted; children come with them.
        if (!isLayered(item) || std::min(annotationLayerOf(item), lastLayer) != layerIndex)
            continue;
        paintAnnotationItem(&painter, item, toTarget, &layer.bounds);
    }
}

void IBoard::paintAnnotationItem(QPainter* painter, QGraphicsItem* item, const QTransform& toTarget, QRect* bounds)
{
    const QTransform view = viewportTransform();
    QStyleOptionGraphicsItem option;
    // Each painted item widens bounds by its viewport rect plus the 2-pixel margin, in view pixels
    // whatever the target transform.
    const auto paintOne = [&](QGraphicsItem* one) {
        // Exposes each item's whole bounding rect, so it paints completely regardless of the area.
        option.exposedRect = one->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        painter->save();
        painter->setWorldTransform(one->sceneTransform() * toTarget);
        painter->setOpacity(one->effectiveOpacity());
        one->paint(painter, &option, viewport());
        painter->restore();
        *bounds |= view.mapRect(one->sceneBoundingRect())
                       .toAlignedRect()
                       .adjusted(-annotationMargin, -annotationMargin, annotationMargin, annotationMargin);
    };
    paintOne(item);
    // A figure's decorations are child items, drawn over it.
    const QList<QGraphicsItem*> children = item->childItems();
    for (QGraphicsItem* child : children) {
        if (child->isVisible())
            paintOne(child);
    }
}

bool IBoard::resampleAnnotationLayer(const QTransform& view)
{
    const QTransform& before = m_annotationTransform;
    // Only scale-and-translate transforms, before and after, can be resampled; a rotation falls
    // back to a full repaint.
    if (view.type() > QTransform::TxScale || before.type() > QTransform::TxScale || !view.isInvertible()
        || !before.isInvertible())
        return false;
    // From where the layer's pixels were drawn to where they belong now.
    const QTransform step = before.inverted() * view;
    const QRect all = viewport()->rect();
    for (AnnotationLayer& layer : m_annotationLayers) {
        // The spare canvas is reused unless its size differs or its data is shared with another
        // image.
        if (layer.spare.size() != layer.image.size() || !layer.spare.isDetached())
            layer.spare = QImage(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.spare.setDevicePixelRatio(layer.image.devicePixelRatioF());
        layer.spare.fill(Qt::transparent);
        if (!layer.bounds.isEmpty()) {
            // Outside its bounds a layer is transparent: copied whole, without a clip, the
            // scaled layer takes the painter's fast road (a fifth of the time of a clipped blend).
            QPainter painter(&layer.spare);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setTransform(step);
            painter.drawImage(QPointF(0, 0), layer.image);
        }
        // The swap keeps the old pixels in spare for the next step.
        layer.image.swap(layer.spare);
        // Bounds scale with the pixels and grow by one pixel for the smoothing at their edges.
        layer.bounds = step.mapRect(QRectF(layer.bounds)).toAlignedRect().adjusted(-1, -1, 1, 1) & all;
    }
    m_annotationTransform = view;
    // Blurred until the sharp redraw replaces these pixels.
    m_annotationBlurred = true;
    viewport()->update();
    return true;
}

void IBoard::startAnnotationRedraw()
{
    // Only blurred, valid layers on a scene need a sharp redraw.
    if (!m_annotationBlurred || !m_annotationLayerValid || m_annotationLayers.isEmpty() || !scene())
        return;
    cancelAnnotationRedraw();
    const QTransform view = viewportTransform();
    const QRectF sceneArea = view.inverted().mapRect(QRectF(viewport()->rect()));
    const QList<QGraphicsItem*> found
        = scene()->items(sceneArea, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder, view);
    const int lastLayer = m_annotationLayers.size() - 1;
    // The redraw is tied to this view; annotationRedrawStillFits drops it once the view moves on.
    m_redraw.view = view;
    for (QGraphicsItem* item : found) {
        if (!isLayered(item))
            continue;
        m_redraw.items.append(item);
        // Each item's layer is fixed now and clamped to the last, as in drawItems.
        m_redraw.layers.append(std::min(annotationLayerOf(item), lastLayer));
    }
    const QImage& shown = m_annotationLayers.first().image;
    QVector<QImage> canvases;
    // The spare canvases go to the workers, while the layers keep their blurred images until the
    // result arrives.
    for (AnnotationLayer& layer : m_annotationLayers) {
        // The spare canvas is free until the next zoom step, which ends this redraw.
        QImage canvas = std::move(layer.spare);
        layer.spare = QImage();
        if (canvas.size() != shown.size())
            canvas = QImage(shown.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(shown.devicePixelRatioF());
        canvas.fill(Qt::transparent);
        canvases.append(canvas);
        m_redraw.bounds.append(QRect());
    }
    m_redraw.canvasSize = shown.size();
    // The GUI thread keeps a core for frames and recording.
    const int threads = qBound(2, QThread::idealThreadCount() - 1, 8);
    // Ideal thread count less one, held between 2 and 8: 8 logical cores give 7.
    m_redraw.job
        = std::make_unique<AnnotationRedrawJob>(std::move(canvases), threads, [this](const AnnotationRedrawJob* job) {
              // The queued call runs finishAnnotationRedraw later from the board's event loop,
              // which ignores a job that is no longer the current one.
              QMetaObject::invokeMethod(
                  this, [this, job] { finishAnnotationRedraw(job); }, Qt::QueuedConnection);
          });
    m_redraw.active = true;
    // Recording then goes on in timer slices.
    m_redrawTimer->start();
}

bool IBoard::annotationRedrawStillFits()
{
    // Still valid only while the view, layer count, canvas size and splits are as when it began;
    // otherwise it is dropped, and blurred layers get a new sharpen delay.
    if (viewportTransform() == m_redraw.view && m_redraw.bounds.size() == m_annotationLayers.size()
        && m_redraw.canvasSize == m_annotationLayers.first().image.size() && annotationSplits() == m_annotationSplits)
        return true;
    cancelAnnotationRedraw();
    if (m_annotationBlurred)
        m_sharpenTimer->start();
    return false;
}

void IBoard::continueAnnotationRedraw()
{
    if (!m_redraw.active || !m_redraw.job)
        return;
    if (!annotationRedrawStillFits())
        return;
    // Elements deleted meanwhile are gone from the scene; their areas were announced.
    const QList<QGraphicsItem*> present = scene()->items();
    const QSet<QGraphicsItem*> alive(present.cbegin(), present.cend());
    QElapsedTimer slice;
    slice.start();
    // About 6 ms of recording per timer tick; the check comes before each item, so one slow item
    // can overrun the slice.
    while (m_redraw.next < m_redraw.items.size() && slice.elapsed() < redrawSliceMs) {
        QGraphicsItem* item = m_redraw.items[m_redraw.next];
        const int index = m_redraw.layers[m_redraw.next];
        // The index advances before the checks, so skipped items are never revisited.
        ++m_redraw.next;
        if (!alive.contains(item) || !isLayered(item) || !item->isVisible())
            continue;
        recordAnnotationItem(item, index);
    }
    if (m_redraw.next < m_redraw.items.size())
        return;
    // Everything is recorded: the workers finish the drawing.
    m_redrawTimer->stop();
    m_redraw.job->close();
}

void IBoard::recordAnnotationItem(QGraphicsItem* item, int layer)
{
    // The item is first recorded as paint commands on a canvas-sized recording, collecting its
    // viewport bounds.
    auto recording = std::make_shared<PaintRecording>(m_redraw.canvasSize);
    QRect area;
    {
        QPainter painter(recording.get());
        painter.setRenderHints(renderHints());
        paintAnnotationItem(&painter, item, m_redraw.view, &area);
    }
    // Items entirely off the viewport add nothing.
    area &= viewport()->rect();
    if (area.isEmpty())
        return;
    m_redraw.bounds[layer] |= area;
    // What a recording cannot replay is painted now into an image of just the item's area, and
    // that image, drawn at the area's corner, becomes the recording. A replayable recording with
    // nothing in it is skipped.
    if (!recording->isReplayable()) {
        const qreal ratio = m_annotationLayers.first().image.devicePixelRatioF();
        QImage picture(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.setRenderHints(renderHints());
            QRect ignored;
            paintAnnotationItem(
                &painter, item, m_redraw.view * QTransform::fromTranslate(-area.x(), -area.y()), &ignored);
        }
        recording = std::make_shared<PaintRecording>(m_redraw.canvasSize);
        QPainter painter(recording.get());
        painter.drawImage(QPointF(area.topLeft()), picture);
    } else if (recording->isEmpty()) {
        return;
    }
    m_redraw.job->add(layer, area, std::move(recording));
}

void IBoard::finishAnnotationRedraw(const AnnotationRedrawJob* job)
{
    // Stale callbacks, from a job since replaced or not finished, are ignored.
    if (!m_redraw.active || m_redraw.job.get() != job || !job->isFinished())
        return;
    if (!annotationRedrawStillFits())
        return;
    // Copied before cancelling, which resets m_redraw.
    const QVector<QImage> canvases = job->canvases();
    const QVector<QRect> bounds = m_redraw.bounds;
    const QVector<QRectF> dirty = m_redraw.dirty;
    // The workers are done: ending the job joins them.
    cancelAnnotationRedraw();
    const QRect all = viewport()->rect();
    for (int i = 0; i < m_annotationLayers.size(); ++i) {
        AnnotationLayer& layer = m_annotationLayers[i];
        // The blurred images become the spare canvases for the next zoom step.
        layer.spare = std::move(layer.image);
        layer.image = canvases[i];
        layer.bounds = bounds[i] & all;
    }
    // Areas that changed during the redraw are patched again at the next paint, since the
    // recordings predate them.
    m_annotationDirty += dirty;
    m_annotationBlurred = false;
    viewport()->update();
}

void IBoard::cancelAnnotationRedraw()
{
    m_redrawTimer->stop();
    // A default AnnotationRedraw replaces the job and every list gathered for it; the destructor
    // calls this whether or not a redraw runs.
    m_redraw = AnnotationRedraw();
}

// Input

bool IBoard::isSelectMode() const
{
    return modeType() == ZW_IBOARD_ENUM::Selector;
}

bool IBoard::isOnPicture(const QPointF& viewPoint) const
{
    // Tests the rounded view point against the picture's scene rect; with no picture nothing is on
    // it.
    if (!m_backgroundItem)
        return false;
    return backgroundRect().contains(mapToScene(viewPoint.toPoint()));
}

void IBoard::mousePressEvent(QMouseEvent* event)
{
    // Exceptions from the handler are logged and the event accepted, so none leaves the event
    // handler.
    try {
        handleMousePress(event);
    } catch (const QException&) {
        logException(__LINE__);
        event->accept();
    }
}

void IBoard::handleMousePress(QMouseEvent* event)
{
    // Right presses are ignored entirely, not even passed to the view.
    if (event->button() == Qt::RightButton)
        return;
    // The time of each left press is kept for beganOnTheBoard.
    if (event->button() == Qt::LeftButton)
        m_lastLeftPressTime = qint64(event->timestamp());
    const QPoint pos = roundedPos(event);
    if (event->button() == Qt::LeftButton && isInteractive()) {
        try {
            Q_EMIT sgClickOnBoard();
            if (!m_currentSlide) {
                event->accept();
                return;
            }
            // A press on the picture starts a tool stroke; the last device event is kept so a
            // release off the picture can still end the stroke.
            if (isOnPicture(pos)) {
                m_devicePressed = true;
                IDeviceEvent device(pos, event, mouseDeviceId);
                m_modeManager->press(&device);
                m_lastDeviceEvent = device;
            } else if (modeType() == ZW_IBOARD_ENUM::Text) {
                if (auto* textPath = dynamic_cast<ITextPathMode*>(currentMode())) {
                    textPath->finishInput();
                } else {
                    event->accept();
                    return;
                }
            }
        } catch (const QException&) {
            logException(__LINE__);
        }
    }

    // A tool failure above is logged and the press still goes on. Outside the selector mode the
    // view never sees the press.
    if (!isSelectMode()) {
        event->accept();
        return;
    }
    QGraphicsItem* hit = sceneItemAt(pos);
    // A press on text, or while the text frame shows, turns panning off until release.
    if (hit && (hit->type() == IElement::TextItem || sceneElementFrame()->isFrameVisible()))
        m_pressOnText = true;
    m_selectorMouseDown = true;
    m_pinchFinished = false;
    // The press point is the anchor the drag pans from.
    m_lastPressPos = pos;
    event->accept();
    QGraphicsView::mousePressEvent(event);
}

void IBoard::mouseMoveEvent(QMouseEvent* event)
{
    try {
        handleMouseMove(event);
    } catch (const QException&) {
        logException(__LINE__);
        event->accept();
    }
}

void IBoard::handleMouseMove(QMouseEvent* event)
{
    const QPoint pos = roundedPos(event);
    // Moves reach the tool only while a stroke is on and the pointer is on the picture; the stroke
    // resumes when the pointer comes back.
    if (m_devicePressed && isOnPicture(pos)) {
        IDeviceEvent device(pos, event, mouseDeviceId);
        m_modeManager->move(&device);
        m_lastDeviceEvent = device;
    }
    if (!isSelectMode()) {
        event->accept();
        return;
    }
    // Pans by the scene distance since the last point; a finished pinch stops panning until the
    // next press.
    if (m_selectorMouseDown && !m_pressOnText && !m_pinchFinished) {
        const QPointF delta = mapToScene(pos) - mapToScene(m_lastPressPos);
        translateBy(delta.x(), delta.y());
        // The anchor moves on, so each move pans by its own step only.
        m_lastPressPos = pos;
    }
    QGraphicsView::mouseMoveEvent(event);
    // Runs after the view, so a cursor the view restored on leaving an item is corrected.
    keepToolCursor(pos);
}

void IBoard::mouseReleaseEvent(QMouseEvent* event)
{
    try {
        handleMouseRelease(event);
    } catch (const QException&) {
        logException(__LINE__);
        m_devicePressed = false;
        event->accept();
    }
}

void IBoard::handleMouseRelease(QMouseEvent* event)
{
    // Right releases go straight to the view, unlike right presses.
    if (event->button() == Qt::RightButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = roundedPos(event);
    // A release on the picture ends a stroke there, whether or not a press on the picture began
    // one.
    if (isOnPicture(pos)) {
        IDeviceEvent device(pos, event, mouseDeviceId);
        m_modeManager->release(&device);
    } else if (m_devicePressed) {
        // The tool always sees the end of a stroke that left the picture.
        m_modeManager->release(&m_lastDeviceEvent);
    }
    // The stroke is over either way.
    m_devicePressed = false;
    if (!isSelectMode()) {
        event->accept();
        return;
    }
    m_pressOnText = false;
    m_selectorMouseDown = false;
    QGraphicsView::mouseReleaseEvent(event);
}

bool IBoard::beganOnTheBoard(const QMouseEvent* doubleClick) const
{
    // The window system makes the second press of a quick pair a double click wherever the first
    // went: after a click on a button that went away under the pointer (the recording's Stop), the
    // second lands here. The pair is the board's only when the board had the press just before, and
    // that one is the pair's first: one within the double-click time (an earlier press of the board
    // would have made the pair's first press a double click itself).
    const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // With a 400 ms interval, a left press at 1000 and a double click at 1250 count; one at 1450,
    // or with no left press yet (-1), does not.
    return m_lastLeftPressTime >= 0 && qint64(doubleClick->timestamp()) >= m_lastLeftPressTime
        && qint64(doubleClick->timestamp()) - m_lastLeftPressTime < interval;
}

void IBoard::mouseDoubleClickEvent(QMouseEvent* event)
{
    try {
        // Only a left double click on the picture in the selector mode, whose first press was the
        // board's, toggles fitting; the view gets the event in every case.
        if (event->button() == Qt::LeftButton && isInteractive() && isSelectMode() && isOnPicture(roundedPos(event))
            && beganOnTheBoard(event))
            toggleFitToScreen();
        QGraphicsView::mouseDoubleClickEvent(event);
    } catch (const QException&) {
        logException(__LINE__);
        event->accept();
    }
}

void IBoard::wheelEvent(QWheelEvent* event)
{
    try {
        handleWheel(event);
    } catch (const QException&) {
        logException(__LINE__);
    }
    // Accepted even after an exception, so the wheel never reaches a parent widget.
    event->accept();
}

void IBoard::handleWheel(QWheelEvent* event)
{
    // Only the vertical delta counts; zero, as from a purely horizontal scroll, does nothing.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Touchpads send many small deltas: zoom once per whole notch, and start over when the
    // direction turns.
    if ((delta > 0) != (m_wheelAngle > 0) && m_wheelAngle != 0)
        m_wheelAngle = 0;
    // Deltas 60 then 60 zoom once by 1.1; 60 then -30 starts over at -30 and zooms nothing.
    m_wheelAngle += delta;
    while (m_wheelAngle >= wheelStep) {
        m_wheelAngle -= wheelStep;
        // Each notch zooms by 1.1 in or 0.9 out: two notches in make 1.21.
        zoomBy(1.1);
    }
    while (m_wheelAngle <= -wheelStep) {
        m_wheelAngle += wheelStep;
        zoomBy(0.9);
    }
}

bool IBoard::event(QEvent* event)
{
    try {
        // In the selector mode every gesture event is taken here; only a pinch acts, zooming by
        // its change since the last update.
        if (event->type() == QEvent::Gesture && m_modeManager && isSelectMode()) {
            auto* gesture = static_cast<QGestureEvent*>(event);
            if (auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture))) {
                zoomBy(pinch->lastScaleFactor());
                // A finished pinch blocks mouse panning until the next press.
                if (pinch->state() == Qt::GestureFinished)
                    m_pinchFinished = true;
            }
            return true;
        }
        return QGraphicsView::event(event);
    } catch (const QException&) {
        logException(__LINE__);
        // An exception counts the event as handled.
        return true;
    }
}

void IBoard::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is accepted; what a drop brings is left to the listeners of sgDropEvent.
    event->acceptProposedAction();
}

void IBoard::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void IBoard::dropEvent(QDropEvent* event)
{
    try {
        Q_EMIT sgDropEvent(event);
    } catch (const QException&) {
        logException(__LINE__);
    }
    event->acceptProposedAction();
}

bool isElementLocked(IElement* element)
{
    // Null counts as not locked.
    return element && element->isLocked();
}
