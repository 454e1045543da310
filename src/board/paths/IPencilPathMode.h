#pragma once

#include "board/IInkBaseMode.h"

class QGraphicsView;

// The freehand pen of the board toolbar (tool number 5).
class IPencilPathMode : public IInkBaseMode
{
public:
    explicit IPencilPathMode(QGraphicsView* view);
};
