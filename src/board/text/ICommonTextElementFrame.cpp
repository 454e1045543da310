/*
 * Adds two things to the text frame. One is a floating pop-up with lock, copy and delete buttons.
 * The other is a text toolbar, shown while a text is edited. Both are built on the first
 * setFrameVisible and placed from the frame's handle rectangles according to the board's rotation.
 * The base frame's signals drive them: a transform or selection change hides, moves and reshows
 * the pop-up, entering the editor swaps the pop-up for the toolbar, and leaving the editor hides
 * the toolbar. m_editing records the editor state, and followEditorState corrects it when an edit
 * ended without a signal.
 */
#include "board/text/ICommonTextElementFrame.h"

#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IElement.h"
#include "board/ISlide.h"
#include "board/text/ITextElement.h"
#include "board/text/ITextFrameButton.h"
#include "board/widgets/IBaseWidget.h"
#include "board/widgets/IColorPalette.h"
#include "board/widgets/IColorPanel.h"
#include "board/widgets/ITextElementToolBar.h"
#include "board/widgets/IToolButton.h"
#include "board/widgets/PopupInSight.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

const QString ResizePicture = QStringLiteral(":/itemframe/resize.svg");
const QString LockPicture = QStringLiteral(":/itemframe/lock.svg");
// Added twice to the frame size when the pop-up is centred along the frame.
constexpr double HandleSize = 12;
// Shift of a clone in scene units along both axes, so the copy does not lie exactly on the
// original.
constexpr double CopyOffset = 15;
// Between the frame and the text toolbar.
constexpr int ToolBarGap = 10;

bool covers(const QWidget* widget, const QPoint& globalPos)
{
    if (!widget || !widget->isVisible())
        return false;
    // The widget's rectangle in global coordinates; a null or hidden widget covers nothing.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(globalPos);
}

// Whether the window was opened by one of the widget's children: its parent chain leads there.
bool isOpenedBy(const QWidget* window, const QWidget* widget)
{
    // The window itself is not tested, only its parents upward.
    for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent == widget)
            return true;
    }
    return false;
}

} // namespace

ICommonTextElementFrame::ICommonTextElementFrame(bool flag, IBoard* board, QGraphicsItem* parent)
    : ITextElementFrame(flag, parent)
    , m_editing(false)
    , m_board(board)
    , m_deleteButton(nullptr)
    , m_lockButton(nullptr)
    , m_copyButton(nullptr)
    , m_contextMenu(nullptr)
    , m_customMenuVisible(true)
    , m_menuShowPending(false)
{
    const double s = boardUiScale;
    // The lock badge has a fixed scale of 1.5; every other button shows the resize picture at the
    // board UI scale.
    lockBadge()->setPixmapScaled(LockPicture, 1.5);
    for (ITextFrameButton* button : buttons()) {
        if (button != lockBadge())
            button->setPixmapScaled(ResizePicture, s);
    }
    const QSize natural = QPixmap(ResizePicture).size();
    const double w = natural.width();
    const double h = natural.height();
    // Each margin is half of what the scaled resize picture grows by. Example: a 16-pixel picture
    // at scale 1.5 grows by 8, so each side gets 4 and the handle becomes 24 by 24.
    setTopMargin(h * (s - 1) * 0.5, 0, true);
    setRightMargin(w * (s - 1) * 0.5, 0, true);
    setLeftMargin(w * (s - 1) * 0.5, 0, true);
    setBottomMargin(h * (s - 1) * 0.5, 0, true);
    setHandleSize(QSize(int(w * s), int(h * s)));

    // The pop-up and toolbar follow the base frame through these connections.
    connect(
        this, &ITextElementFrame::sgTransformBeforeChanged, this, &ICommonTextElementFrame::onTransformBeforeChanged);
    connect(this, &ITextElementFrame::sgTransformChanging, this, &ICommonTextElementFrame::onTransformChanging);
    connect(this, &ITextElementFrame::sgTransformAfterChanged, this, &ICommonTextElementFrame::onTransformAfterChanged);
    connect(this, &ITextElementFrame::sgEnterTextEditor, this, &ICommonTextElementFrame::onEnterTextEditor);
    connect(this, &ITextElementFrame::sgLeaveTextEditor, this, &ICommonTextElementFrame::onLeaveTextEditor);
    connect(this, &ITextElementFrame::sgSelectionChanged, this, &ICommonTextElementFrame::onSelectionChanged);
}

ICommonTextElementFrame::~ICommonTextElementFrame()
{
    // The pop-up is a window of its own: it goes with the frame rather than waiting for the view.
    delete m_menuWidget.data();
    // The context menu is created without a parent in onMenu, so it is freed here.
    delete m_contextMenu;
}

IBoard* ICommonTextElementFrame::board() const
{
    return m_board;
}

IBaseWidget* ICommonTextElementFrame::menuWidget() const
{
    return m_menuWidget;
}

ITextElementToolBar* ICommonTextElementFrame::toolBar() const
{
    return m_toolBar;
}

IToolButton* ICommonTextElementFrame::copyButton() const
{
    return m_copyButton;
}

IToolButton* ICommonTextElementFrame::deleteButton() const
{
    return m_deleteButton;
}

IToolButton* ICommonTextElementFrame::lockButton() const
{
    return m_lockButton;
}

bool ICommonTextElementFrame::isEditingText() const
{
    return m_editing;
}

bool ICommonTextElementFrame::isOnPopup(const QPoint& globalPos) const
{
    // Lets a caller tell a press on the frame's own windows from a press on the board. The checks
    // cover the pop-up, the toolbar, the colour palette with its panel, and a list the toolbar
    // opened.
    if (covers(m_menuWidget, globalPos) || covers(m_toolBar, globalPos))
        return true;
    if (!m_toolBar)
        return false;
    IColorPalette* palette = m_toolBar->colorPalette();
    // The panel is only asked for when a palette exists.
    if (covers(palette, globalPos) || (palette && covers(palette->colorPanel(), globalPos)))
        return true;
    // An open family or size list is a window of its own, which may reach past the toolbar.
    QWidget* popup = QApplication::activePopupWidget();
    return covers(popup, globalPos) && isOpenedBy(popup, m_toolBar);
}

void ICommonTextElementFrame::updateFrame()
{
    ITextElementFrame::updateFrame();
    // After the base update, so the toolbar follows the new handle rectangles.
    placeToolBar();
}

void ICommonTextElementFrame::drawHandles(QPainter* painter)
{
    // Draws nothing; the handles are shown by the buttons given the resize picture in the
    // constructor.
    Q_UNUSED(painter);
}

void ICommonTextElementFrame::setFrameVisible(bool visible)
{
    // Both windows are created on first use only; later calls return at once.
    createMenuWidget();
    createToolBar();
    for (ITextFrameButton* button : buttons())
        button->setTransform(QTransform());
    ITextElementFrame::setFrameVisible(visible);
    // Hiding also cancels a pop-up show still waiting on its timer.
    if (!visible)
        hideMenuWidget();
}

QRectF ICommonTextElementFrame::badgeRect()
{
    // Example at UI scale 1: a bottom handle centred at (100,200) gives a 36-by-36 square at
    // (82,200), centred under the handle and hanging down from it.
    const double side = 36 * boardUiScale;
    const QPointF centre = bottomHandleRect().center();
    return QRectF(centre.x() - side / 2, centre.y(), side, side);
}

void ICommonTextElementFrame::leaveTextEditor()
{
    ITextElementFrame::leaveTextEditor();
    // The toolbar is hidden only when the flag says an edit was open; followEditorState then
    // clears the flag if the base call ended the edit.
    if (m_editing && m_toolBar)
        m_toolBar->showToolBar(false);
    followEditorState();
}

void ICommonTextElementFrame::lockItem()
{
    ITextElementFrame::lockItem();
    // Locked items show no pop-up; unlockItem places and shows it again.
    hideMenuWidget();
}

void ICommonTextElementFrame::unlockItem()
{
    ITextElementFrame::unlockItem();
    // Before the first setFrameVisible there is no pop-up to update.
    if (!m_menuWidget)
        return;
    updateMenuButtons();
    followEditorState();
    // While the text is edited the toolbar stands in for the pop-up.
    if (m_editing)
        return;
    placeMenuWidget();
    if (m_customMenuVisible)
        showMenuWidget();
}

void ICommonTextElementFrame::showMenuWidget()
{
    // A press on a text shows the pop-up and hides it again for the drag that may follow. A window
    // unmapped and mapped again at once can stay off the screen (the window manager may take the
    // map before the unmap), so the pop-up is shown once the event is handled, when nothing has
    // taken the show back by then.
    if (m_menuShowPending)
        return;
    // Repeat calls before the timer fires queue only one show. hideMenuWidget clears the flag, and
    // a cleared flag makes the queued show do nothing.
    m_menuShowPending = true;
    // Tied to this frame as context, so the lambda does not run once the frame is freed.
    QTimer::singleShot(0, this, [this] {
        if (!m_menuShowPending || !m_menuWidget)
            return;
        m_menuShowPending = false;
        // A window manager would hand a new window the focus, and the board would lose its keys.
        m_menuWidget->show();
        m_menuWidget->raise();
    });
}

void ICommonTextElementFrame::hideMenuWidget()
{
    // Clearing the flag cancels a show still queued.
    m_menuShowPending = false;
    if (m_menuWidget)
        m_menuWidget->hide();
}

void ICommonTextElementFrame::followEditorState()
{
    // An edit left empty finishes without a word, and framing another text takes the editor from
    // the old one silently: the flag follows what the text really does.
    if (m_editing && !isTextEditing())
        onLeaveTextEditor();
}

void ICommonTextElementFrame::onTransformBeforeChanged()
{
    // Hidden for the whole transform; onTransformAfterChanged places it and shows it again.
    hideMenuWidget();
}

void ICommonTextElementFrame::onTransformChanging()
{
}

void ICommonTextElementFrame::onTransformAfterChanged(const QSet<QGraphicsItem*>& items)
{
    Q_UNUSED(items);
    if (!m_menuWidget)
        return;
    update();
    placeMenuWidget();
    updateMenuButtons();
    followEditorState();
    // Shown again only for an unlocked item that is not being edited, and only while the custom
    // menu is allowed.
    if (!isLocked() && !m_editing && m_customMenuVisible)
        showMenuWidget();
}

void ICommonTextElementFrame::onSelectionChanged(bool bSelected)
{
    if (!m_menuWidget)
        return;
    // An unselected or locked item has no pop-up.
    if (!bSelected || isLocked()) {
        hideMenuWidget();
        return;
    }
    followEditorState();
    // An open edit keeps the pop-up away.
    if (m_editing)
        return;
    placeMenuWidget();
    updateMenuButtons();
    if (m_customMenuVisible)
        showMenuWidget();
}

void ICommonTextElementFrame::onEnterTextEditor()
{
    m_editing = true;
    // Placed before it is given the item and shown, so the toolbar first appears at the frame's
    // current spot.
    placeToolBar();
    if (m_toolBar) {
        m_toolBar->setTextElement(item());
        m_toolBar->showToolBar(true);
        m_toolBar->raise();
    }
    hideMenuWidget();
    Q_EMIT sgModeChanged(ZW_IBOARD_ENUM::Selector);
}

void ICommonTextElementFrame::onLeaveTextEditor()
{
    if (m_toolBar)
        m_toolBar->showToolBar(false);
    m_editing = false;
    hideMenuWidget();
}

void ICommonTextElementFrame::onDelete()
{
    QGraphicsItem* attached = item();
    auto* slide = qobject_cast<ISlide*>(scene());
    if (!attached || !m_board || !slide)
        return;
    bool gone = false;
    if (auto* element = dynamic_cast<IElement*>(attached)) {
        slide->removeElement(element, false);
        // removeElement may keep the element; it is freed only when the slide no longer holds it.
        gone = !slide->containsElement(element);
    } else {
        qDebug() << "remove non-ielement item from scene...";
        // An item that is not an IElement is taken off the scene directly and counted as gone.
        slide->removeItem(attached);
        gone = true;
    }
    // Hidden in both cases, before anything is freed.
    setFrameVisible(false);
    if (!gone)
        return;
    // Nothing else holds a deleted item: the frame lets go of it and frees it.
    if (m_editing)
        onLeaveTextEditor();
    // The frame lets go before the item is freed, so it holds no pointer to freed memory.
    releaseItem();
    // A graphics object is freed with deleteLater, so code still on the stack for this click can
    // finish first; a plain item is deleted at once.
    if (QGraphicsObject* object = attached->toGraphicsObject())
        object->deleteLater();
    else
        delete attached;
}

void ICommonTextElementFrame::onLock()
{
    lockItem();
}

void ICommonTextElementFrame::onClone()
{
    auto* element = dynamic_cast<IElement*>(item());
    auto* slide = qobject_cast<ISlide*>(scene());
    if (!element || !m_board || !slide)
        return;
    IElement* copy = element->clone();
    auto* copyItem = dynamic_cast<QGraphicsItem*>(copy);
    if (!copyItem)
        return;
    // Example: an original at (100,40) gives a copy at (115,55), which is then selected in its
    // place.
    copyItem->setPos(item()->pos() + QPointF(CopyOffset, CopyOffset));
    slide->addElement(copy, false);
    m_board->selectItem(copyItem, true);
}

void ICommonTextElementFrame::onMenu()
{
    // Created once, without a parent, and freed in the destructor.
    if (!m_contextMenu)
        m_contextMenu = new QMenu;
    auto* source = qobject_cast<QWidget*>(sender());
    // Opens beside the pressed button, six pixels right of its bottom-right corner. Without a
    // widget as sender nothing opens.
    if (source)
        m_contextMenu->popup(source->mapToGlobal(QPoint(source->width() + 6, source->height())));
}

void ICommonTextElementFrame::onItemPropertyChanged(IElement* elem01, IElement* elem02)
{
    // Both elements are reported, one signal each.
    Q_EMIT sgItemPropertyChanged(elem01);
    Q_EMIT sgItemPropertyChanged(elem02);
}

void ICommonTextElementFrame::onEndTextEditState()
{
    if (auto* text = dynamic_cast<ITextElement*>(item())) {
        // Focus-out ending is switched back on, since ITextPathMode turns it off while it opens an
        // edit. Then the board returns to the selector.
        text->setEndEditOnFocusOut(true);
        if (m_board)
            m_board->setModeType(ZW_IBOARD_ENUM::Selector);
    }
    leaveTextEditor();
    setFrameVisible(false);
    // The edit is left first, then the frame is hidden and the items are ungrouped.
    setItemsGrouped(false);
}

void ICommonTextElementFrame::setCustomMenuVisible(bool bVisible)
{
    m_customMenuVisible = bVisible;
}

void ICommonTextElementFrame::showCustomMenuWidget()
{
    // Shown only when the custom menu is allowed and the pop-up already exists.
    if (m_customMenuVisible && m_menuWidget)
        showMenuWidget();
}

void ICommonTextElementFrame::createMenuWidget()
{
    if (m_menuWidget)
        return;
    const auto makeButton = [this](const QString& id, const QString& text, const QString& icon, int corner) {
        auto* button = new IToolButton(QVariant(id), text, icon, corner, 40, 50, nullptr);
        button->setCursor(Qt::ArrowCursor);
        return button;
    };
    // Lock and copy share corner value 2; delete uses 3.
    m_lockButton = makeButton(QStringLiteral("Lock"), tr("Lock"), LockPicture, 2);
    m_copyButton = makeButton(QStringLiteral("Copy"), tr("Copy"), QStringLiteral(":/ui/ui/txtcopy.svg"), 2);
    m_deleteButton = makeButton(QStringLiteral("Delete"), tr("Delete"), QStringLiteral(":/ui/ui/txtdelete.svg"), 3);
    connect(m_lockButton, &QAbstractButton::clicked, this, &ICommonTextElementFrame::onLock);
    connect(m_copyButton, &QAbstractButton::clicked, this, &ICommonTextElementFrame::onClone);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &ICommonTextElementFrame::onDelete);

    m_menuWidget = new IBaseWidget(m_board);
    // A tool window of its own over the board; showing it must not take the board's focus.
    m_menuWidget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_menuWidget->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* row = new QHBoxLayout(m_menuWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_lockButton);
    row->addWidget(m_copyButton);
    row->addWidget(m_deleteButton);
    // The lock button is built but kept hidden; updateMenuButtons hides it again each time.
    m_lockButton->hide();
    // Sized once to its buttons and kept hidden until showMenuWidget.
    m_menuWidget->adjustSize();
    m_menuWidget->hide();
}

void ICommonTextElementFrame::createToolBar()
{
    if (m_toolBar)
        return;
    // Built for the item attached now; onEnterTextEditor hands it the item again when an edit
    // opens.
    m_toolBar = new ITextElementToolBar(item(), this, m_board, m_board);
    m_toolBar->hide();
}

void ICommonTextElementFrame::updateMenuButtons()
{
    if (!m_menuWidget)
        return;
    m_lockButton->hide();
    QGraphicsItem* attached = item();
    // The copy button and the side handles are offered only for the two listed item types; a
    // locked item also loses the side handles.
    const bool text
        = attached && (attached->type() == IElement::ReservedItem10 || attached->type() == IElement::TextItem);
    m_copyButton->setVisible(text);
    if (leftHandle())
        leftHandle()->setVisible(text && !isLocked());
    if (rightHandle())
        rightHandle()->setVisible(text && !isLocked());
    // Resized because the copy button's visibility may have changed its size hint.
    m_menuWidget->resize(m_menuWidget->sizeHint());
}

void ICommonTextElementFrame::placeMenuWidget()
{
    if (!m_board || !m_menuWidget)
        return;
    const double fw = size().width();
    const double fh = size().height();
    const double mw = m_menuWidget->sizeHint().width();
    double x = 0;
    double y = 0;
    switch (m_board->rotation()) {
    case 0:
        // Example at rotation 0: a frame 200 wide and a pop-up 120 wide give x = (200 + 24 − 120)
        // / 2 = 52, at the bottom of the bottom-left handle.
        x = (fw + 2 * HandleSize - mw) / 2;
        y = bottomLeftHandleRect().bottom();
        break;
    case 90:
        x = topRightHandleRect().right();
        // At 90 and 180 degrees the pop-up width is added rather than taken off in the centring.
        y = (fh + 2 * HandleSize + mw) / 2;
        break;
    case 180:
        x = (fw + 2 * HandleSize + mw) / 2;
        y = topLeftHandleRect().top();
        break;
    case 270:
        x = topLeftHandleRect().left();
        y = (fh + 2 * HandleSize - mw) / 2;
        break;
    default:
        // An unlisted rotation reuses the last viewport position.
        m_menuWidget->move(m_board->viewport()->mapToGlobal(m_menuPosition));
        return;
    }
    // The offsets are truncated to whole units before they are added to the frame's position.
    const QPointF scenePoint = pos() + QPointF(int(x), int(y));
    // Kept in viewport coordinates so the unlisted-rotation case can reuse it.
    m_menuPosition = m_board->mapFromScene(scenePoint);
    // The pop-up is a window: its place is on the screen.
    m_menuWidget->move(m_board->viewport()->mapToGlobal(m_menuPosition));
}

void ICommonTextElementFrame::placeToolBar()
{
    if (!m_board || !m_toolBar)
        return;
    QPointF corner;
    bool known = true;
    switch (m_board->rotation()) {
    case 0:
        corner = bottomLeftHandleRect().bottomLeft();
        break;
    case 90:
        corner = bottomRightHandleRect().bottomRight();
        break;
    case 180:
        corner = topRightHandleRect().topRight();
        break;
    case 270:
        corner = topLeftHandleRect().topLeft();
        break;
    default:
        known = false;
        break;
    }
    if (known) {
        // The chosen corner is mapped to the viewport and moved ToolBarGap pixels down, then
        // mapped into board coordinates.
        const QPoint inViewport = m_board->mapFromScene(pos() + corner) + QPoint(0, ToolBarGap);
        m_toolBarPosition = toolBarInSight(m_board->viewport()->mapTo(m_board, inViewport));
    }
    // The palette is closed each time the toolbar is placed.
    m_toolBar->setPaletteVisible(false);
    m_toolBar->move(m_toolBarPosition);
}

QPoint ICommonTextElementFrame::toolBarInSight(const QPoint& below)
{
    // Near the foot of the board the lower row would be out of reach: the bar goes above the frame.
    int frameTop = below.y();
    // frameTop becomes the smallest board y of the spot below and the four outer handle corners,
    // whichever way the board is turned.
    for (const QPointF& corner : { topLeftHandleRect().topLeft(), topRightHandleRect().topRight(),
             bottomLeftHandleRect().bottomLeft(), bottomRightHandleRect().bottomRight() }) {
        const QPoint inViewport = m_board->mapFromScene(pos() + corner);
        frameTop = qMin(frameTop, m_board->viewport()->mapTo(m_board, inViewport).y());
    }
    // By the board toolbar, the picture list or the window's edge, on a turned board too, it is
    // moved back over the board.
    return popupInSight(m_toolBar->size(), below, frameTop - ToolBarGap, m_board->uncoveredRect());
}

QToolButton* ICommonTextElementFrame::createTextButton(const QString& text, const QString& iconPath)
{
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 24 pixels at UI scale 1, grown or shrunk with the scale.
    const int side = int(24 * boardUiScale);
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(side, side));
    button->setText(text);
    button->setStyleSheet(QStringLiteral("border:none;"));
    return button;
}

QPixmap ICommonTextElementFrame::scaledIconPixmap(const QString& path)
{
    QPixmap picture(path);
    // A picture that does not load gives a null pixmap.
    if (picture.isNull())
        return QPixmap();
    const double s = boardUiScale;
    // At scale 1 the loaded picture is used as it is. Otherwise QIcon renders it at the scaled
    // size instead of stretching the pixmap: 16 by 16 at scale 1.5 becomes 24 by 24.
    if (s != 1.0)
        picture = QIcon(path).pixmap(QSize(int(picture.width() * s), int(picture.height() * s)));
    return picture;
}
