#pragma once

#include "board/IMode.h"

class QGraphicsView;

// Click selection of board elements through the two selection frames.
class ISelectorMode : public IMode
{
public:
    explicit ISelectorMode(QGraphicsView* view);
};
