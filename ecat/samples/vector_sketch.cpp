/*
 * Turns one assembly sketch into EMF, WMF, DXF or PCX bytes together with its callouts.
 * sketchAssembly draws through a SketchSink: MetafileSink passes strokes and texts to an EMF or
 * WMF writer, and DxfSink passes them to a DXF writer with the y axis turned over. PCX skips the
 * sinks and encodes the raster drawing instead. For DXF, the callouts come back in sheet
 * coordinates and are mapped into the natural pixels of the file as read back, so they land where
 * the rendered picture puts the parts.
 */
#include "samples/vector_sketch.h"

#include "picture/metafile_records.h"
#include "picture/pcx_codec.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ecat::samples {

// Declared ahead because drawAssemblyAs calls it, but it is defined further down, next to DxfSink.
QByteArray dxfAssembly(const QString &title, int partCount, int seed, QSize size, QList<Callout> *callouts);

namespace {

// Instantiated in drawAssemblyAs with EmfWriter and WmfWriter only; the writer is borrowed and
// must outlive the sink.
template <typename Writer>
class MetafileSink : public SketchSink {
public:
    explicit MetafileSink(Writer &writer) : m_writer(writer) {}
    void line(QPointF from, QPointF to, double width) override
    {
        // Widths are truncated to whole pens and raised to at least 1: 2.7 gives 2, and 0.4 gives
        // 1.
        m_writer.polyline({from.toPoint(), to.toPoint()}, Qt::black, qMax(1, int(width)));
    }
    void polygon(const QPolygonF &points, double width) override
    {
        // The writers are only given polylines here, so the outline is closed by repeating its
        // first point; an empty polygon stays an empty polyline.
        QList<QPoint> closed;
        for (const QPointF &p : points)
            closed << p.toPoint();
        if (!closed.isEmpty())
            closed << closed.first();
        m_writer.polyline(closed, Qt::black, qMax(1, int(width)));
    }
    void ellipse(QPointF centre, double rx, double ry, double width) override
    {
        // The bounding box is built from centre and radii: centre (100, 50), rx 20, ry 10 gives
        // the rect (80, 40, 40, 20).
        m_writer.ellipse(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry).toRect(), Qt::black, qMax(1, int(width)));
    }
    void text(const QRectF &box, const QString &text, int pixelHeight, bool bold) override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelHeight);
        font.setBold(bold);
        // The text is centred in the box by measured width: box centre (300, 200), width 80 and
        // pixelHeight 20 give topLeft (260, 190).
        const int width = QFontMetrics(font).horizontalAdvance(text);
        const QPoint topLeft(int(box.center().x() - width / 2.0), int(box.center().y() - pixelHeight / 2.0));
        // Chosen at compile time, so the WMF writer is only ever called with the shorter text
        // signature.
        if constexpr (std::is_same_v<Writer, picture::EmfWriter>) {
            // An EMF text carries its character widths, and viewers space the characters by them:
            // they are the widths of the font it names.
            QFont named(QStringLiteral("Arial"));
            named.setPixelSize(pixelHeight);
            named.setBold(bold);
            const QFontMetrics metrics(named);
            QList<int> advances;
            for (QChar c : text)
                advances << metrics.horizontalAdvance(c);
            m_writer.text(topLeft, text, pixelHeight, bold, Qt::black, Qt::AlignLeft, advances);
        } else {
            m_writer.text(topLeft, text, pixelHeight, bold);
        }
    }
    bool drawsCalloutNumbers() const override { return false; }

private:
    Writer &m_writer;
};

} // namespace

// Each case owns its writer for the length of the case; sketchAssembly must run to the end before
// finish() collects the bytes.
VectorDrawing drawAssemblyAs(SketchFormat format, const QString &title, int partCount, int seed, QSize size)
{
    VectorDrawing result;
    switch (format) {
    case SketchFormat::Emf: {
        picture::EmfWriter writer(size);
        MetafileSink<picture::EmfWriter> sink(writer);
        result.callouts = sketchAssembly(sink, title, partCount, seed, size);
        result.file = writer.finish();
        break;
    }
    case SketchFormat::Wmf: {
        picture::WmfWriter writer(size);
        MetafileSink<picture::WmfWriter> sink(writer);
        result.callouts = sketchAssembly(sink, title, partCount, seed, size);
        result.file = writer.finish();
        break;
    }
    case SketchFormat::Pcx: {
        AssemblyDrawing drawing = drawAssembly(title, partCount, seed, size);
        result.callouts = drawing.callouts;
        // The raster drawing is turned to 8-bit grey before it is encoded as PCX.
        result.file = picture::encodePcx(drawing.image.convertToFormat(QImage::Format_Grayscale8));
        break;
    }
    case SketchFormat::Dxf:
        result.file = dxfAssembly(title, partCount, seed, size, &result.callouts);
        break;
    }
    return result;
}

} // namespace ecat::samples

#include "picture/dxf_drawing.h"
#include "picture/dxf_writer.h"

namespace ecat::samples {

namespace {

// DXF is y up: the sheet is turned over on the way in.
class DxfSink : public SketchSink {
public:
    // m_height is the sheet height that flip mirrors about: with height 900, y 100 becomes 800.
    DxfSink(picture::DxfWriter &writer, double height) : m_writer(writer), m_height(height) {}
    // The stroke width is dropped, so DXF lines carry no width from the sketch.
    void line(QPointF from, QPointF to, double) override { m_writer.line(flip(from), flip(to)); }
    void polygon(const QPolygonF &points, double) override
    {
        QList<QPointF> flipped;
        for (const QPointF &p : points)
            flipped << flip(p);
        // The true flag asks the writer to close the outline, so no point is repeated here as in
        // MetafileSink.
        m_writer.polyline(flipped, true);
    }
    void ellipse(QPointF centre, double rx, double ry, double) override
    {
        // Equal radii are written as a circle, and any other pair as an ellipse.
        if (qFuzzyCompare(rx, ry))
            m_writer.circle(flip(centre), rx);
        else
            m_writer.ellipse(flip(centre), rx, ry);
    }
    void text(const QRectF &box, const QString &text, int pixelHeight, bool) override
    {
        // The text is anchored at the flipped box centre, centred both ways, at 0.7 of the pixel
        // height; bold is not passed on.
        m_writer.text(flip(box.center()), pixelHeight * 0.7, text, 0, picture::DxfWriter::HAlign::Centre,
                      picture::DxfWriter::VAlign::Middle);
    }
    bool drawsCalloutNumbers() const override { return false; }

private:
    QPointF flip(QPointF p) const { return {p.x(), m_height - p.y()}; }
    picture::DxfWriter &m_writer;
    double m_height;
};

} // namespace

QByteArray dxfAssembly(const QString &title, int partCount, int seed, QSize size, QList<Callout> *callouts)
{
    picture::DxfWriter writer;
    writer.setColour(7);
    DxfSink sink(writer, size.height());
    const QList<Callout> sheet = sketchAssembly(sink, title, partCount, seed, size);
    const QByteArray file = writer.toDxf();
    // Callouts go into natural pixels by the same mapping the painter uses.
    const std::optional<picture::DxfDrawing> drawing = picture::readDxf(file);
    callouts->clear();
    if (!drawing)
        return file;
    const QRectF extents = drawing->extents();
    const QRectF area = picture::dxfDrawingArea(QRectF(QPointF(0, 0), QSizeF(drawing->naturalSize())));
    // One scale for both axes keeps the aspect ratio: an area of 1000×750 and extents of 1200×900
    // give min(0.833, 0.833) ≈ 0.833.
    const double scale = std::min(area.width() / extents.width(), area.height() / extents.height());
    // The sheet point is first turned into DXF y (height minus y), then offset from the extents
    // centre, scaled, and flipped back around the area centre. A point at the extents centre lands
    // on the area centre.
    auto toNatural = [&](QPoint p) {
        return QPoint(int(std::lround(area.center().x() + (p.x() - extents.center().x()) * scale)),
                      int(std::lround(area.center().y() - ((size.height() - p.y()) - extents.center().y()) * scale)));
    };
    // Each callout is taken by value, so only the copies written to *callouts change.
    for (Callout c : sheet) {
        c.pointed = toNatural(c.pointed);
        c.label = toNatural(c.label);
        *callouts << c;
    }
    return file;
}

} // namespace ecat::samples
