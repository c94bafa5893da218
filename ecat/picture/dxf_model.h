#pragma once

#include "picture/dxf_drawing.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

// The DXF model shared by the reader (dxf_reader.h) and the painter (dxf_drawing.cpp).
// Coordinates are drawing units, y up, already in world coordinates of their block.
namespace ecat::picture {

// Limits that keep a hostile file from taking unbounded memory or time.
inline constexpr int kDxfMaxEntities = 2'000'000;       // stored, model space and blocks together
inline constexpr int kDxfMaxPolylineVertices = 1'000'000;
inline constexpr qint64 kDxfMaxVertices = 16'000'000;    // in the whole model
inline constexpr int kDxfMaxSplinePoints = 10'000;       // control or fit points of one spline
inline constexpr int kDxfMaxTextLength = 4096;           // characters of one text
inline constexpr int kDxfMaxInsertDepth = 16;
inline constexpr int kDxfMaxArray = 1000;                // columns or rows of one insert
inline constexpr qint64 kDxfDrawBudget = 8'000'000;      // work units of one pass over the drawing
inline constexpr double kDxfMaxCoordinate = 1e15;        // larger numbers count as damaged

// The colour an entity takes from the insert that places it (ACI 0, BYBLOCK).
inline constexpr int kDxfByBlock = 0;

// Line types of an entity besides an index into DxfModel::linetypes.
inline constexpr qint16 kDxfContinuous = -1;
inline constexpr qint16 kDxfLinetypeByLayer = -2;
inline constexpr qint16 kDxfLinetypeByBlock = -3;
inline constexpr int kDxfMaxDashes = 64; // items of one line type

// Line weights in hundredths of a millimetre, besides these three.
inline constexpr qint16 kDxfWeightByLayer = -1;
inline constexpr qint16 kDxfWeightByBlock = -2;
inline constexpr qint16 kDxfWeightDefault = -3;

enum class DxfKind : quint8 { Line, Polyline, Curve, Point, Solid, Text, Insert };

struct DxfVertex {
    QPointF p;
    double bulge = 0; // tan(sweep / 4) of the arc to the next vertex; 0 for a straight segment
};

struct DxfEntity {
    DxfKind kind = DxfKind::Line;
    bool closed = false;   // polyline
    bool filled = false;   // closed polyline: the area of a solid hatch, filled even-odd with
    bool continues = false; // the polylines after it that continue it (its islands and other loops)
    bool masks = false;    // filled polyline: a wipeout, filled with the ground's white
    quint8 reach = 0;      // line: 0 from a to b; 1 a ray from a along b; 2 a line through a along b
    qint32 image = -1;     // closed polyline: the frame of DxfModel::images[image]
    qint16 colour = 7;     // ACI 1..255 or kDxfByBlock
    qint16 linetype = kDxfContinuous; // index into DxfModel::linetypes, or one of the kDxf… above
    float linetypeScale = 1;
    qint16 weight = kDxfWeightByLayer; // hundredths of a millimetre or one of the kDxfWeight… above
    qint32 layer = -1;     // index into DxfModel::layers while reading
    quint32 index = 0;     // first vertex (polyline, solid), text or insert
    quint32 count = 0;     // vertices (polyline, solid)
    // Line: a to b. Point: a. Curve: centre a, axes b and c, P(t) = a + b·cos t + c·sin t for
    // t in [t0, t1], t0 < t1 (circles, arcs, ellipses).
    QPointF a, b, c;
    double t0 = 0, t1 = 0;
};

struct DxfText {
    QString text;          // lines separated by '\n', formatting already removed
    QPointF position;      // the anchor
    QPointF second;        // the far end for texts fitted between two points
    double height = 1;
    double angle = 0;      // radians, counter-clockwise
    double widthFactor = 1;
    double lineSpacing = 1; // multiple of the standard 5/3 of the height
    quint8 hAlign = 0;     // 0 left, 1 centre, 2 right
    quint8 vAlign = 0;     // 0 baseline, 1 bottom, 2 middle, 3 top
    bool fit = false;      // stretched between position and second
    int lineCount = 1;     // lines and characters of the longest, for the extents
    int longestLine = 0;
};

struct DxfInsert {
    QString name;
    int block = -1;        // resolved after reading; -1 when there is no such block
    QPointF position;
    double sx = 1, sy = 1;
    double angle = 0;      // radians
    int cols = 1, rows = 1;
    double colSpacing = 0, rowSpacing = 0;
    bool mirrored = false; // extrusion towards -Z: the insert's x axis is reversed
};

// A raster image placed in the drawing: its pixels (null when its file could not be read, and
// then only its frame is drawn) and where they go.
struct DxfImage {
    QImage picture;
    QPointF origin;        // the lower-left corner
    QPointF u, v;          // one pixel along the image's width and up its height
    QSizeF pixels;         // the size the drawing gives it, in pixels
};

struct DxfBlock {
    QString name;
    QPointF base;
    std::vector<DxfEntity> entities;
};

struct DxfLayer {
    QString name;
    int colour = 7;        // ACI; negative when the layer is off
    bool frozen = false;
    qint16 linetype = kDxfContinuous;
    qint16 weight = kDxfWeightDefault;
};

// A line type: its dashes in drawing units, repeated along a line (> 0 drawn, < 0 a gap, 0 a dot).
struct DxfLinetype {
    std::vector<double> dashes;
};

struct DxfModel {
    DxfBlock modelSpace;
    std::vector<DxfBlock> blocks;
    QHash<QString, int> blockIndex;  // upper-case name to index into blocks
    std::vector<DxfLayer> layers;
    QHash<QString, int> layerIndex;  // upper-case name
    std::vector<DxfLinetype> linetypes;
    QHash<QString, int> linetypeIndex; // upper-case name
    double linetypeScale = 1;        // $LTSCALE
    std::vector<DxfVertex> vertices;
    std::vector<DxfText> texts;
    std::vector<DxfInsert> inserts;
    std::vector<DxfImage> images;
    int entityCount = 0;
    bool hasExtents = false;
    QRectF extents;

    // Resolves insert names and BYLAYER colours once everything is read; drops entities on
    // layers that are off or frozen; computes the extents.
    void finish();
};

// Extents of the model space drawn through every insert; false when nothing is drawn.
bool computeDxfExtents(const DxfModel &model, QRectF *extents);

} // namespace ecat::picture
