#include "board/text/ICommonTextElementFrame.h"

ICommonTextElementFrame::ICommonTextElementFrame(bool flag, IBoard* board, QGraphicsItem* parent)
    : ITextElementFrame(flag, parent)
    , m_board(board)
{
}

IBoard* ICommonTextElementFrame::board() const
{
    return m_board;
}
