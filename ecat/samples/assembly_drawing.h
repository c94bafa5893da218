#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// Line drawings of assemblies with numbered callouts, drawn by code for the demo and for
// generated benchmark catalogs.
namespace ecat::samples {

struct Callout {
    QString number;
    QPoint pointed; // the place on the part (X1, Y1)
    QPoint label;   // the end of the leader, where the number stands (X2, Y2)
};

struct AssemblyDrawing {
    QImage image;
    QList<Callout> callouts;
};

// Where a drawing goes: a painter, or a metafile or DXF writer. Coordinates in pixels, y down.
class SketchSink {
public:
    virtual ~SketchSink() = default;
    virtual void line(QPointF from, QPointF to, double width) = 0;
    virtual void polygon(const QPolygonF &points, double width) = 0; // closed
    virtual void ellipse(QPointF centre, double rx, double ry, double width) = 0;
    virtual void text(const QRectF &box, const QString &text, int pixelHeight, bool bold) = 0; // centred in box
    // Whether callout numbers are drawn into the picture. The viewer's labels cover a number
    // exactly only when it is drawn in the labels' own font, at their place; a file whose text
    // another program renders in its own fonts carries leaders only.
    virtual bool drawsCalloutNumbers() const { return true; }
};

// Sketches an assembly into a sink; the callouts are in the sink's pixels.
QList<Callout> sketchAssembly(SketchSink &sink, const QString &title, int partCount, int seed, QSize size);

// Draws `partCount` parts around a body and one callout per part, numbered 1, 2, …; the
// numbers stand where the viewer's labels go, so the labels cover them exactly.
// `seed` varies the shapes; the same arguments give the same picture.
AssemblyDrawing drawAssembly(const QString &title, int partCount, int seed, QSize size = QSize(1200, 900));

// A small picture of one part (external view or installation site).
QImage drawPartView(const QString &title, int seed, bool installationSite, QSize size = QSize(480, 360));

} // namespace ecat::samples
