#pragma once

#include "picture/metafile_dc.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <variant>

// The objects of EMF+ records (GDI+ drawing kept in EMF comments) as read from their bytes:
// brushes, pens, paths, regions, images, fonts and string formats, and the point and rectangle
// lists of the drawing records. Every read stays inside the record; what does not fit is
// left out or read as nothing.
namespace ecat::picture::metafile::plus {

// Flags of the drawing records.
inline constexpr quint16 kCompressed = 0x4000; // 16-bit integer coordinates
inline constexpr quint16 kRelative = 0x0800;   // points as offsets from the one before
inline constexpr quint16 kColourBrush = 0x8000; // the brush field is a colour, not an object

struct Brush {
    QBrush brush;
    QColor background; // behind a hatch; invalid for other brushes
};

struct Pen {
    double width = 1;
    int unit = 0; // GDI+ unit of the width
    QBrush brush = QBrush(Qt::black);
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    double miterLimit = 10;
    int lineStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash dot, 4 dash dot dot, 5 own dashes
    QList<qreal> dashes; // in pen widths
};

struct Image {
    QImage bitmap;
    QByteArray metafile; // an embedded EMF or WMF, drawn by our own player
};

struct Font {
    double emSize = 12;
    int unit = 3;
    int style = 0; // 1 bold, 2 italic, 4 underline, 8 strike-out
    QString family;
};

struct StringFormat {
    quint32 flags = 0;
    int align = 0;     // 0 near, 1 centre, 2 far
    int lineAlign = 0;
};

struct Region {
    QPainterPath path;
};

using Object = std::variant<std::monostate, Brush, Pen, QPainterPath, Image, Font, StringFormat, Region>;

QColor argb(quint32 value);

// The object of type `type` (1 brush … 7 string format) from its whole data.
Object readObject(int type, const RecordView &data);
// A brush object at `at`; false when it is not one that can be read.
bool readBrush(const RecordView &data, qint64 at, Brush *brush);

// `count` points at `at` in the form the flags say; empty when they do not fit.
QPolygonF readPoints(const RecordView &data, qint64 at, quint32 count, quint16 flags);
// `count` rectangles at `at`, 16-bit integers or floats.
QList<QRectF> readRects(const RecordView &data, qint64 at, quint32 count, bool compressed);
QRectF readRectF(const RecordView &data, qint64 at);
QTransform readMatrix(const RecordView &data, qint64 at);

// A cardinal spline through the points as Bézier pieces, as GDI+ draws its curves: `pieces`
// from point `first`, or all.
QPainterPath cardinalSpline(const QPolygonF &points, double tension, bool closed, qsizetype first = 0, qsizetype pieces = -1);
// A pie or an arc of an ellipse: angles in degrees, clockwise on the page.
QPainterPath arcPath(const QRectF &box, double start, double sweep, bool pie);

} // namespace ecat::picture::metafile::plus
