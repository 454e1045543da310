/*
 * Plain value holding a translation, a per-axis scale, an origin and a rotation in degrees; the
 * setters only assign, with no checks or normalisation, and a default-constructed value starts at
 * the values reset gives.
 */
#include "board/TransformDelta.h"

TransformDelta::TransformDelta()
    : reserved(0)
{
    // reserved is set only by the two constructors; reset leaves it as it is.
    reset();
}

TransformDelta::TransformDelta(
    float translationX, float translationY, double rotation, float scaleX, float scaleY, const QPointF& origin)
    : translationX(translationX)
    , translationY(translationY)
    , scaleX(scaleX)
    , scaleY(scaleY)
    , origin(origin)
    , rotation(rotation)
    , reserved(0)
{
}

void TransformDelta::reset()
{
    translationX = 0;
    translationY = 0;
    scaleX = 1;
    scaleY = 1;
    origin = QPointF();
    rotation = 0;
}

void TransformDelta::setTranslation(float x, float y)
{
    translationX = x;
    translationY = y;
}

void TransformDelta::setScale(float x, float y)
{
    scaleX = x;
    scaleY = y;
}

void TransformDelta::setOrigin(const QPointF& value)
{
    origin = value;
}

void TransformDelta::setRotation(double degrees)
{
    rotation = degrees;
}
