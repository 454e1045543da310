#pragma once

#include "board/IMode.h"

class QGraphicsView;

// The select tool of the board toolbar (tool number 1, the start tool).
class ISelectorPathMode : public IMode
{
public:
    explicit ISelectorPathMode(QGraphicsView* view);
};
