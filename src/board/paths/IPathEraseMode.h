#pragma once

#include "board/IMode.h"

#include <QObject>

class QGraphicsView;

// The eraser of the board toolbar (tool number 3): rubs out parts of path elements.
class IPathEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    explicit IPathEraseMode(QGraphicsView* view);
    // An eraser without a board.
    IPathEraseMode();
};
