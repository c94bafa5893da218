/*
 * Converts strokes kept as fractions of the picture into pixel pen strokes at the picture's
 * natural size, then hands them to the picture module to write. The format check comes first, so a
 * refused file is never opened.
 */
#include "editing/hotspot_strokes.h"

#include "picture/picture_export.h"

#include <cmath>

namespace ecat::editing {

bool strokesAllowed(const QString &picturePath) { return picture::acceptsStrokes(picturePath); }

bool saveDrawnStrokes(const QString &picturePath, QSize naturalSize, const QList<DrawnStroke> &strokes, QString *error)
{
    if (!strokesAllowed(picturePath)) {
        if (error)
            *error = kStrokesRefusedText;
        return false;
    }
    QList<picture::PenStroke> pens;
    for (const DrawnStroke &stroke : strokes) {
        const auto at = [&](QPointF fraction) {
            // Rounds to the nearest pixel: on a 640×480 picture the fraction (0.5, 0.25) lands at
            // (320, 120).
            return QPoint(int(std::lround(fraction.x() * naturalSize.width())),
                          int(std::lround(fraction.y() * naturalSize.height())));
        };
        picture::PenStroke pen;
        pen.points = {at(stroke.line.p1()), at(stroke.line.p2())};
        pen.colour = stroke.eraser ? QColor(Qt::white) : QColor(Qt::black);
        // Drawn widths outside 1 to 10 are clamped.
        pen.width = stroke.eraser ? kEraserWidth : qBound(1, stroke.width, 10);
        pens << pen;
    }
    return picture::saveStrokes(picturePath, pens, error);
}

} // namespace ecat::editing
