#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>

class QPainter;

// DXF drawings, read into a model of our own and drawn with QPainter.
namespace ecat::picture {

// The drawing as read: entities of the model space and of the blocks it inserts, in drawing
// units (y up). Opaque outside the DXF reader and painter.
struct DxfModel;

class DxfDrawing {
public:
    DxfDrawing();
    ~DxfDrawing();
    DxfDrawing(DxfDrawing &&) noexcept;
    DxfDrawing &operator=(DxfDrawing &&) noexcept;

    // Extents of everything drawn, in drawing units; empty for an empty drawing.
    QRectF extents() const;
    // The fixed rule for the natural size: the extents scaled so that the longer side is
    // kDxfNaturalLongSide pixels, the other in proportion (at least 1). Hotspots are stored in
    // these pixels, so the rule must never change. A drawing of one point is square; an empty
    // one is 1 × 1.
    QSize naturalSize() const;
    // Draws the drawing into `target` (natural pixels or any other rectangle, proportions
    // kept), black lines for white and colour 7, on whatever ground the painter has.
    void render(QPainter &painter, const QRectF &target) const;
    // Entities read, in the model space and in blocks, each counted once however often inserted.
    int entityCount() const;

    const DxfModel &model() const { return *m_model; }
    DxfModel &model() { return *m_model; }

private:
    std::unique_ptr<DxfModel> m_model;
};

inline constexpr int kDxfNaturalLongSide = 2000;

// Reads DXF text. A damaged or hostile file gives what could be read of it, or nothing with
// `error` set ("not a DXF drawing" when nothing could); it never crashes, its size is capped,
// and block inserts that refer to themselves (directly or through other blocks) or nest deeper
// than 16 are cut off. Raster images are read from `imageFolder` by the plain file name their
// definition ends in, never from anywhere else; without a folder, or when the file is not
// there, only their frames are drawn.
std::optional<DxfDrawing> readDxf(const QByteArray &data, QString *error = nullptr,
                                  const QString &imageFolder = QString());

// The part of a rendering's target that the extents are fitted into: a margin of a few pixels
// all round (less on small targets), so that lines on the extents are not cut.
QRectF dxfDrawingArea(const QRectF &target);

// The colour of an AutoCAD colour index on a white ground (7 and white are black).
QColor aciColour(int index);

} // namespace ecat::picture
