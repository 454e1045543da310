#pragma once

#include <QRectF>

class IAbstractFrame;
class TransformDelta;

// The records a frame emits about a transform it reports step by step. The frame deletes each
// record right after emitting it: receivers copy what they need.
struct TransformStartedParamter
{
    IAbstractFrame* frame;
    int kind;
};

struct TransformDeltaParamter
{
    IAbstractFrame* frame;
    int kind;
    TransformDelta* step;
    int handle;
    QRectF before;
    QRectF after;
};

struct TransformCompletedParamter
{
    IAbstractFrame* frame;
    int kind;
    TransformDelta* total;
};
