/*
 * Builds the default tool set with one new object per slot, each on the given board except the
 * none tool; the caller owns every returned pointer.
 */
#include "board/IModeSet.h"

#include "board/IBoard.h"
#include "board/INoneMode.h"
#include "board/IObjectEraseMode.h"
#include "board/IPencilMode.h"
#include "board/IPointEraseMode.h"
#include "board/ISelectorMode.h"
#include "board/figures/IFigureMode.h"
#include "board/paths/IFigurePathMode.h"
#include "board/paths/IPathEraseMode.h"
#include "board/paths/IPencilPathMode.h"
#include "board/paths/ISelectorPathMode.h"
#include "board/paths/ITextPathMode.h"
#include "board/text/ITextMode.h"

IModeSet createDefaultModes(IBoard* board)
{
    IModeSet modes;
    // This is a separate none tool, not INoneMode::instance(), so the tool switch can delete it
    // together with the others.
    modes.none = new INoneMode;
    modes.text = new ITextMode(board);
    modes.pencil = new IPencilMode(board);
    modes.figure = new IFigureMode(board);
    modes.selector = new ISelectorMode(board);
    modes.pointErase = new IPointEraseMode(board);
    modes.objectErase = new IObjectEraseMode(board);
    modes.textPath = new ITextPathMode(board);
    modes.pathErase = new IPathEraseMode(board);
    modes.pencilPath = new IPencilPathMode(board);
    modes.figurePath = new IFigurePathMode(board);
    modes.selectorPath = new ISelectorPathMode(board);
    // Every slot is filled, so createModes accepts the result.
    return modes;
}
