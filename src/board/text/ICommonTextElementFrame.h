#pragma once

#include "board/text/ITextElementFrame.h"

class IBoard;

// The text frame every slide uses; its pop-ups belong to the board view.
class ICommonTextElementFrame : public ITextElementFrame
{
    Q_OBJECT
public:
    ICommonTextElementFrame(bool flag, IBoard* board, QGraphicsItem* parent);

    IBoard* board() const;

private:
    IBoard* m_board;
};
