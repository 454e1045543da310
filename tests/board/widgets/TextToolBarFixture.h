#pragma once

#include "board/text/ITextElement.h"
#include "board/widgets/ITextElementToolBar.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

// A text element being edited in a view, with a toolbar on that view as the text frame builds it.
struct TextToolBarFixture
{
    explicit TextToolBarFixture(QGraphicsView* boardView = nullptr)
        : view(boardView ? boardView : ownView())
    {
        if (!boardView) {
            view->setScene(&scene);
            view->resize(1000, 700);
        }
        element = new ITextElement(QStringLiteral("hello"));
        element->setPos(300, 300);
        view->scene()->addItem(element);
        element->setEditable(true);
        element->setSelected(true);
        toolBar = new ITextElementToolBar(nullptr, nullptr, view, view);
        toolBar->hide();
    }

    TextToolBarFixture(const TextToolBarFixture&) = delete;
    TextToolBarFixture& operator=(const TextToolBarFixture&) = delete;

    // Attaches the element and shows the bar, as the text frame does when editing starts.
    void startEditing()
    {
        toolBar->setTextElement(element);
        toolBar->move(40, 40);
        toolBar->showToolBar(true);
        view->setFocus();
        element->setFocus();
    }

    // Shows the view and starts editing; false when the view never became active.
    bool showEditing()
    {
        view->show();
        if (!QTest::qWaitForWindowActive(view))
            return false;
        startEditing();
        return true;
    }

    QGraphicsView* ownView()
    {
        owned.reset(new QGraphicsView);
        return owned.data();
    }

    QGraphicsScene scene;
    QScopedPointer<QGraphicsView> owned;
    QGraphicsView* view;
    ITextElement* element = nullptr;
    ITextElementToolBar* toolBar = nullptr;
};
