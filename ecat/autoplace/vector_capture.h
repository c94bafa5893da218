#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

namespace ecat::picture {
class Picture;
}

// What a vector drawing draws, caught from its own rendering at natural size: the texts with
// their boxes and the open lines and polylines. Painting goes to a recording device, so every
// format that draws itself with QPainter is read the same way.
namespace ecat::autoplace {

struct DrawnText {
    QString text;
    QRectF box;
    bool upright = true; // drawn along the x axis
};

struct VectorContent {
    QList<DrawnText> texts;
    QList<QPolygonF> lines; // open polylines and single segments; closed outlines are left out
};

VectorContent captureVector(const picture::Picture &picture);

} // namespace ecat::autoplace
