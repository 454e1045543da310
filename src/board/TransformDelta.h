#pragma once

#include <QPointF>

// One step, or the running total, of a transform that a frame reports as records.
class TransformDelta
{
public:
    TransformDelta();
    TransformDelta(
        float translationX, float translationY, double rotation, float scaleX, float scaleY, const QPointF& origin);

    // Translation (0, 0), scale (1, 1), origin (0, 0), rotation 0.
    void reset();
    void setTranslation(float x, float y);
    void setScale(float x, float y);
    void setOrigin(const QPointF& origin);
    void setRotation(double degrees);

    float translationX;
    float translationY;
    float scaleX;
    float scaleY;
    QPointF origin;
    double rotation;
    int reserved;
};
