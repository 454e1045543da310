#pragma once

#include "board/IElementFrame.h"

#include <QList>
#include <QPixmap>
#include <QString>

class IElement;

// The element frame the board shows, installed by the main window: icons in the rotate and corner
// handles, a lock icon in the badge while locked, room around the frame for them, and a notice
// per framed element when a press on the badge unlocks them. It becomes visible only by
// selecting items; setFrameVisible(true) does nothing.
class ICommonElementFrame : public IElementFrame
{
    Q_OBJECT
public:
    explicit ICommonElementFrame(QWidget* parent);

    // A null pixmap when the file does not load.
    static QPixmap loadIcon(const QString& path);

    void setSize(qreal width, qreal height) override;
    void drawHandles(QPainter* painter) override;
    void setFrameVisible(bool visible) override;
    int hitTest(const QPoint& point) override;
    void lockSelection(bool notify) override;
    void unlockSelection(bool notify) override;

Q_SIGNALS:
    void sgItemPropertyChanged(IElement* elem);
    void sgSetBackgroundImage(IElement* elem);
    void sgAttachSoundFile(IElement* elem, QString sourceFile, bool* bOk);
    void sgCancelSoundFile(IElement* elem);
    void sggotoPage(int page);
    void sgResourceChange();
    void sgUnGroupItem(QString strSlideID, QString strGroupID, QList<QGraphicsItem*> lsElemets);
    void sgDeleteQuestionOption(int option);
    void sgDeleteQuestionOptions(QList<int> options);
    void sgDeleteQuestion();

protected:
    // Lays out the room for the icons from their sizes; a null icon adds none.
    void applyIconExtents();

private:
    void notifyItems();

    QPixmap m_spareLockIcon;
    QPixmap m_lockIcon;
    QPixmap m_rotateIcon;
    QPixmap m_topLeftIcon;
    QPixmap m_topIcon;
    QPixmap m_topRightIcon;
    QPixmap m_rightIcon;
    QPixmap m_bottomRightIcon;
    QPixmap m_bottomIcon;
    QPixmap m_bottomLeftIcon;
    QPixmap m_leftIcon;
};
