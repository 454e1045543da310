#pragma once

#include "board/IMode.h"

class QGraphicsView;

// Places a new text element at each click (tool number 2).
class ITextMode : public IMode
{
public:
    explicit ITextMode(QGraphicsView* view);
};
