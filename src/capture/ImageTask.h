#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

class IElement;

// One photo job for the photo-saving thread. An empty folder marks a time-lapse frame, which is
// handed back instead of being written.
class ImageTask
{
public:
    QImage image;
    // The annotations at the picture's scale, transparent where nothing is drawn.
    QImage boardImage;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int rotation = 0;
    QString folder;
    // Carried only: the elements belong to the GUI thread.
    QList<IElement*> items;
    // -1: no document outline.
    double outlineAngle = -1.0;
    QVector<QPointF> outline;
};
