#pragma once

#include "board/IMode.h"

class QGraphicsView;

// The lasso eraser (tool number 4): removes whole elements touched by a lasso.
class IObjectEraseMode : public IMode
{
public:
    explicit IObjectEraseMode(QGraphicsView* view);
};
