#pragma once

#include <functional>

class IBoard;
class IFigureMode;
class IFigurePathMode;
class INoneMode;
class IObjectEraseMode;
class IPathEraseMode;
class IPencilMode;
class IPencilPathMode;
class IPointEraseMode;
class ISelectorMode;
class ISelectorPathMode;
class ITextMode;
class ITextPathMode;

// The twelve tools of the tool switch, one object each.
struct IModeSet
{
    INoneMode* none = nullptr;
    ITextMode* text = nullptr;
    IPencilMode* pencil = nullptr;
    IFigureMode* figure = nullptr;
    ISelectorMode* selector = nullptr;
    IPointEraseMode* pointErase = nullptr;
    IObjectEraseMode* objectErase = nullptr;
    ITextPathMode* textPath = nullptr;
    IPathEraseMode* pathErase = nullptr;
    IPencilPathMode* pencilPath = nullptr;
    IFigurePathMode* figurePath = nullptr;
    ISelectorPathMode* selectorPath = nullptr;
};

// Makes the tools for a board; the tool switch owns what it returns.
using IModeFactory = std::function<IModeSet(IBoard*)>;

// The board's own tools: each on the board, the none tool without one.
IModeSet createDefaultModes(IBoard* board);
