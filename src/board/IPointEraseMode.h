#pragma once

#include "board/IMode.h"

#include <QObject>

class QGraphicsView;

// Erases ink along the pointer's path.
class IPointEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    explicit IPointEraseMode(QGraphicsView* view);
};
