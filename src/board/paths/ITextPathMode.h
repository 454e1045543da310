#pragma once

#include "board/IMode.h"

class QGraphicsView;

// Turns typed text into a path element of its glyph outlines.
class ITextPathMode : public IMode
{
public:
    explicit ITextPathMode(QGraphicsView* view);

    // Commits the text being typed and closes the editor; nothing while no editor exists.
    virtual void finishInput();
};
