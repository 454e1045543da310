#pragma once

// Ink strokes through given points, read from the ink data text as a saved board holds them.

#include "board/IInkElement.h"

#include <QColor>
#include <QString>
#include <QVector>

inline IInkElement* inkStrokeThrough(
    IInkElement* element, const QVector<QPointF>& points, double width, const QColor& ink)
{
    QString data;
    for (int i = 1; i < points.size(); ++i) {
        data += QStringLiteral("%1,%2,%3,%4,0,0,%5,%6;")
                    .arg(points.at(i - 1).x())
                    .arg(points.at(i - 1).y())
                    .arg(points.at(i).x())
                    .arg(points.at(i).y())
                    .arg(width)
                    .arg(ink.name(QColor::HexArgb));
    }
    element->loadInkData(data, QString(), QString());
    return element;
}
