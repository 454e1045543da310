#include "board/IBoardService.h"

IBoardService::IBoardService() = default;

IBoardService* IBoardService::instance()
{
    static IBoardService service;
    return &service;
}

// The operations below reach the board's drawing state and frames, which the board view
// creates; until a board is attached they have nothing to act on.

void IBoardService::init()
{
}

void IBoardService::setInkColor(const QColor& color)
{
    Q_UNUSED(color);
}

void IBoardService::setInkThickness(const int& thickness)
{
    Q_UNUSED(thickness);
}

void IBoardService::setInkOpacity(const int& opacity)
{
    Q_UNUSED(opacity);
}

void IBoardService::setEraserSize(const int& size)
{
    Q_UNUSED(size);
}
