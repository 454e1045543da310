#pragma once

#include "board/ModeType.h"
#include "board/text/ITextElementFrame.h"

#include <QPoint>
#include <QPointer>

class IBaseWidget;
class IBoard;
class IElement;
class ITextElementToolBar;
class IToolButton;
class QMenu;
class QToolButton;

// The text frame every slide uses: handle pictures, the lock badge under the frame, a Copy/Delete
// pop-up beside the selected text and the text toolbar while it is edited. Pop-up and toolbar
// follow the frame as it moves and as the board turns. The pop-up is a tool window of its own;
// the toolbar is a child widget of the board view.
class ICommonTextElementFrame : public ITextElementFrame
{
    Q_OBJECT
public:
    ICommonTextElementFrame(bool flag, IBoard* board, QGraphicsItem* parent);
    ~ICommonTextElementFrame() override;

    void updateFrame() override;
    void drawHandles(QPainter* painter) override;
    void setFrameVisible(bool visible) override;
    QRectF badgeRect() override;
    void leaveTextEditor() override;
    void lockItem() override;
    void unlockItem() override;

    IBoard* board() const;
    IBaseWidget* menuWidget() const;
    ITextElementToolBar* toolBar() const;
    IToolButton* copyButton() const;
    IToolButton* deleteButton() const;
    IToolButton* lockButton() const;
    bool isEditingText() const;
    // Whether a global point lies on one of the frame's pop-ups: the Copy/Delete pop-up, the
    // toolbar, its palette, its colour panel or a list the toolbar has opened.
    bool isOnPopup(const QPoint& globalPos) const;

    static QToolButton* createTextButton(const QString& text, const QString& iconPath);
    static QPixmap scaledIconPixmap(const QString& path);

Q_SIGNALS:
    void sgItemPropertyChanged(IElement* elem);
    void sgModeChanged(ZW_IBOARD_ENUM::ModeType curMode);
    void sgGotoPage(int page);

public Q_SLOTS:
    void onTransformBeforeChanged();
    void onTransformChanging();
    void onTransformAfterChanged(const QSet<QGraphicsItem*>& items);
    void onDelete();
    void onLock();
    void onClone();
    void onMenu();
    void onEnterTextEditor();
    void onLeaveTextEditor();
    void onSelectionChanged(bool bSelected);
    void onItemPropertyChanged(IElement* elem01, IElement* elem02);
    void onEndTextEditState();
    void setCustomMenuVisible(bool bVisible);
    void showCustomMenuWidget();

protected:
    void createMenuWidget();
    void createToolBar();
    void updateMenuButtons();
    void placeMenuWidget();
    void placeToolBar();

private:
    void showMenuWidget();
    void hideMenuWidget();
    void followEditorState();
    // The toolbar's place in the view: below the frame where it fits in sight, else above it.
    QPoint toolBarInSight(const QPoint& below);

    QPoint m_menuPosition;
    QPointer<IBaseWidget> m_menuWidget;
    QPoint m_toolBarPosition;
    QPointer<ITextElementToolBar> m_toolBar;
    bool m_editing;
    QPointer<IBoard> m_board;
    IToolButton* m_deleteButton;
    IToolButton* m_lockButton;
    IToolButton* m_copyButton;
    QMenu* m_contextMenu;
    bool m_customMenuVisible;
    bool m_menuShowPending;
};
