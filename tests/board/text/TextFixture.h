#pragma once

// A board with one text element on its slide, framed by the slide's own text frame.

#include "../BoardFixture.h"

#include "app/FontSubstitutions.h"
#include "board/text/ICommonTextElementFrame.h"
#include "board/text/ITextElement.h"
#include "board/text/ITextFrameButton.h"

#include <QGraphicsSceneMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

struct TextFixture : BoardFixture
{
    explicit TextFixture(const QString& text = QStringLiteral("abcdefghij"), const QPointF& at = QPointF(200, 150))
    {
        registerFontSubstitutions();
        element = new ITextElement(text);
        element->setFontFamily(QStringLiteral("Arial"));
        element->setFontPointSize(24);
        element->setPos(at);
        slide->addElement(element, false);
        frame = static_cast<ICommonTextElementFrame*>(slide->sceneElementFrame());
    }

    void select() { frame->setSelectedItems(QList<QGraphicsItem*> { element }, true); }

    // The scene point in the middle of the line just right of the character boundary.
    QPointF sceneAtCharacter(int position) const
    {
        QTextLayout* layout = element->document()->firstBlock().layout();
        const QTextLine line = layout->lineAt(0);
        const double margin = element->document()->documentMargin();
        return element->mapToScene(QPointF(margin + line.cursorToX(position) + 2, margin + line.height() / 2));
    }

    // A handle drag as the scene hands it to the handle button, in scene points.
    static void dragHandle(ITextFrameButton* button, const QPointF& from, const QPointF& to)
    {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(from);
        press.setButton(Qt::LeftButton);
        Q_EMIT button->mousePress(&press);
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(to);
        Q_EMIT button->mouseMove(&move);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(to);
        release.setButton(Qt::LeftButton);
        Q_EMIT button->mouseRelease(&release);
    }

    // A press, moves and release through the frame's drag interface, in board view points.
    void dragFrame(const QPointF& from, const QPointF& to)
    {
        frame->pressAt(from, Qt::NoModifier);
        frame->moveAt((from + to) / 2, Qt::NoModifier);
        frame->moveAt(to, Qt::NoModifier);
        frame->releaseAt(to, Qt::NoModifier);
    }

    ITextElement* element = nullptr;
    ICommonTextElementFrame* frame = nullptr;
};
