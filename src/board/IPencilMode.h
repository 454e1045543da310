#pragma once

#include "board/IInkBaseMode.h"

class QGraphicsView;

// The ink pencil: strokes of capsule segments gathered into one ink element.
class IPencilMode : public IInkBaseMode
{
public:
    explicit IPencilMode(QGraphicsView* view);
};
