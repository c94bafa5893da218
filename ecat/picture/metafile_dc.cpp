/*
 * Keeps the GDI device-context state that the EMF and WMF players change record by record, and
 * turns it into QPainter calls. Coordinates pass through the world transform, then the page
 * transform from the mapping mode, then deviceToTarget, and last the painter's own transform
 * captured at construction. The constructor saves the painter and notes the caller's clipping; the
 * destructor restores the saved painter state. drawShape, fillRectDevice, setPixel and drawImage
 * each work out the full transform, skip drawing when playback is stopped or the transform is not
 * finite, apply the clip, and set composition and hints only for that call.
 */
#include "picture/metafile_dc.h"

#include "picture/device_clip.h"
#include "picture/finite_transform.h"

#include <QPaintEngine>
#include <algorithm>
#include <cmath>

namespace ecat::picture::metafile {

namespace {

// A file may claim up to 65,535 objects; nothing valid needs more, and the table stays small.
constexpr size_t kMaxObjects = 65536;
// Saved states share their data with the live one, so this only bounds a hostile file.
constexpr size_t kMaxSaves = 4096;

QPainter::CompositionMode penMode(int rop2)
{
    // Only these four mixing modes have a raster operation here; any other value draws normally.
    switch (rop2) {
    case 6: return QPainter::RasterOp_NotDestination;        // R2_NOT
    case 7: return QPainter::RasterOp_SourceXorDestination;  // R2_XORPEN
    case 9: return QPainter::RasterOp_SourceAndDestination;  // R2_MASKPEN
    case 15: return QPainter::RasterOp_SourceOrDestination;  // R2_MERGEPEN
    default: return QPainter::CompositionMode_SourceOver;
    }
}

} // namespace

MetafileDc::MetafileDc(QPainter &painter, const QTransform &deviceToTarget, QSizeF pixelsPerMm, size_t objectSlots)
    : m_painter(painter), m_base(painter.worldTransform()), m_deviceToTarget(deviceToTarget), m_pixelsPerMm(pixelsPerMm)
{
    // The world transform is read into m_base before the save, so every metafile transform is
    // composed onto the caller's.
    m_painter.save();
    // The caller's clip is kept as a device rectangle when clipToDevice can express it, otherwise
    // as a path.
    m_baseRect = clipToDevice(m_painter);
    m_baseClipping = painter.hasClipping();
    if (m_baseClipping && !m_baseRect)
        m_baseClip = painter.clipPath();
    // The table is sized to the file's claimed object count but never beyond kMaxObjects.
    m_objects.resize(std::min(objectSlots, kMaxObjects));
    // Antialiasing is on by default; drawShape turns it off only while stroking hairlines.
    m_painter.setRenderHint(QPainter::Antialiasing);
}

MetafileDc::~MetafileDc() { m_painter.restore(); }

void MetafileDc::setMapMode(int mode)
{
    // Out-of-range modes leave the previous mode in force.
    if (mode < MmText || mode > MmAnisotropic)
        return;
    m_state.mapMode = mode;
}

void MetafileDc::setWindowExt(QSizeF s)
{
    // A zero extent would divide by zero in pageTransform, so it is ignored.
    if (s.width() != 0 && s.height() != 0)
        m_state.windowExt = s;
}

void MetafileDc::setViewportExt(QSizeF s)
{
    if (s.width() != 0 && s.height() != 0) {
        m_state.viewportExt = s;
        // Players can ask through viewportExtSet whether any viewport extent was ever accepted.
        m_viewportExtSet = true;
    }
}

void MetafileDc::scaleWindowExt(double xNum, double xDen, double yNum, double yDen)
{
    // Scales the current extent: a window width of 1000 with 1/2 becomes 500; a zero denominator
    // leaves it, and a zero result is refused by setWindowExt.
    if (xDen != 0 && yDen != 0)
        setWindowExt(QSizeF(m_state.windowExt.width() * xNum / xDen, m_state.windowExt.height() * yNum / yDen));
}

void MetafileDc::scaleViewportExt(double xNum, double xDen, double yNum, double yDen)
{
    if (xDen != 0 && yDen != 0)
        setViewportExt(QSizeF(m_state.viewportExt.width() * xNum / xDen, m_state.viewportExt.height() * yNum / yDen));
}

QTransform MetafileDc::pageTransform() const
{
    const DcState &s = m_state;
    double sx = 1, sy = 1;
    // The fixed metric modes scale from their unit to device pixels by the device's pixels per
    // millimetre and flip y so it grows upward; MmText and unknown modes keep one logical unit per
    // device pixel.
    switch (s.mapMode) {
    case MmLoMetric: sx = m_pixelsPerMm.width() * 0.1; sy = -m_pixelsPerMm.height() * 0.1; break;
    case MmHiMetric: sx = m_pixelsPerMm.width() * 0.01; sy = -m_pixelsPerMm.height() * 0.01; break;
    case MmLoEnglish: sx = m_pixelsPerMm.width() * 0.254; sy = -m_pixelsPerMm.height() * 0.254; break;
    case MmHiEnglish: sx = m_pixelsPerMm.width() * 0.0254; sy = -m_pixelsPerMm.height() * 0.0254; break;
    // A twip is 25.4 / 1440 mm, so at 3.78 pixels per mm it spans about 0.067 pixels.
    case MmTwips: sx = m_pixelsPerMm.width() * 25.4 / 1440; sy = -m_pixelsPerMm.height() * 25.4 / 1440; break;
    case MmIsotropic:
    case MmAnisotropic:
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        // Isotropic mode uses the smaller scale on both axes and keeps each sign: viewport 200 ×
        // −100 on window 100 × 100 gives 2 and −1, then 1 and −1.
        if (s.mapMode == MmIsotropic) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    // The offsets put the window origin exactly on the viewport origin.
    return QTransform(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx, s.viewportOrg.y() - s.windowOrg.y() * sy);
}

void MetafileDc::save()
{
    // Saves past kMaxSaves are dropped.
    if (m_stack.size() < kMaxSaves)
        m_stack.push_back(m_state);
}

void MetafileDc::restore(int relative)
{
    const qint64 size = qint64(m_stack.size());
    qint64 keep;
    // Negative values count back from the newest save: with three saved, −1 keeps two and restores
    // the third; a positive n restores the n-th save and drops it and every one after it.
    if (relative < 0)
        keep = size + relative;
    else
        keep = qint64(relative) - 1;
    // Anything outside the stack leaves the state untouched.
    if (keep < 0 || keep >= size)
        return;
    m_state = m_stack[size_t(keep)];
    m_stack.resize(size_t(keep));
    // The restored state may carry a different clip, so the painter's clip is rebuilt before the
    // next drawing.
    m_clipDirty = true;
}

bool MetafileDc::putObject(size_t index, GdiObject object)
{
    // Handles at or past kMaxObjects are refused; smaller ones grow the table as needed.
    if (index >= kMaxObjects)
        return false;
    if (index >= m_objects.size())
        m_objects.resize(index + 1);
    m_objects[index] = std::move(object);
    return true;
}

size_t MetafileDc::firstFreeSlot() const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (std::holds_alternative<std::monostate>(m_objects[i]))
            return i;
    // With no free slot the index just past the end is returned, which putObject then adds.
    return m_objects.size();
}

void MetafileDc::deleteObject(size_t index)
{
    if (index < m_objects.size())
        m_objects[index] = std::monostate{};
}

const GdiObject *MetafileDc::object(size_t index) const
{
    return index < m_objects.size() ? &m_objects[index] : nullptr;
}

void MetafileDc::selectObject(size_t index)
{
    const GdiObject *o = object(index);
    if (!o)
        return;
    // Selecting copies the object into the state, so deleting it later does not change what is
    // selected.
    if (const auto *pen = std::get_if<PenSpec>(o))
        m_state.pen = *pen;
    else if (const auto *brush = std::get_if<BrushSpec>(o))
        m_state.brush = *brush;
    else if (const auto *font = std::get_if<FontSpec>(o))
        m_state.font = *font;
    else if (const auto *region = std::get_if<Region>(o)) {
        // A region is turned into device units with the transform in force now, so later mapping
        // changes do not move the clip.
        const QPainterPath device = toDevice(region->path);
        setClipRegion(&device, 5);
    }
}

void MetafileDc::selectStockObject(quint32 index)
{
    auto brush = [this](int style, QColor colour) {
        // Each stock pen or brush starts from the default spec, so the width, dashes and pattern
        // of the previous selection are dropped.
        m_state.brush = BrushSpec{};
        m_state.brush.style = style;
        m_state.brush.colour = colour;
    };
    auto pen = [this](int style, QColor colour) {
        m_state.pen = PenSpec{};
        m_state.pen.style = style;
        m_state.pen.colour = colour;
    };
    switch (index) {
    case 0: brush(BsSolid, Qt::white); break;
    case 1: brush(BsSolid, QColor(192, 192, 192)); break;
    case 2: brush(BsSolid, QColor(128, 128, 128)); break;
    case 3: brush(BsSolid, QColor(64, 64, 64)); break;
    case 4: brush(BsSolid, Qt::black); break;
    case 5: brush(BsNull, Qt::black); break;
    case 6: pen(PsSolid, Qt::white); break;
    case 7: pen(PsSolid, Qt::black); break;
    case 8: pen(PsNull, Qt::black); break;
    // Indexes 9 and 15 and those past 17 change nothing.
    case 10: case 11: case 16:
        m_state.font = FontSpec{};
        m_state.font.face = QStringLiteral("Courier New");
        break;
    case 12: case 13: case 14: case 17: m_state.font = FontSpec{}; break;
    default: break;
    }
}

// The metafile's mapping is applied first and the caller's original world transform after it.
void MetafileDc::setPainterTransform(const QTransform &toTarget) { m_painter.setWorldTransform(toTarget * m_base); }

QPen MetafileDc::makePen(const QTransform &toTarget) const
{
    const PenSpec &p = m_state.pen;
    if (p.style == PsNull)
        return Qt::NoPen;
    QColor colour = p.colour;
    // rop2 values 1 and 16 draw in fixed black and white whatever the pen colour.
    if (m_state.rop2 == 1)
        colour = Qt::black;
    else if (m_state.rop2 == 16)
        colour = Qt::white;
    QPen pen(colour);
    // The square root of the determinant is the transform's linear scale; a 1-unit pen at a scale
    // of 1.2 is 1.2 pixels wide and so becomes a hairline.
    const double scale = std::sqrt(std::abs(toTarget.determinant()));
    // Lines up to a pixel and a half wide are drawn as Qt's hairlines: stroking them as areas
    // looks the same and costs a hundred times more.
    const bool hairline = p.cosmetic || p.width <= 0 || p.width * scale < 1.5;
    pen.setWidthF(hairline ? 0 : p.width);
    pen.setCapStyle(p.cap);
    pen.setJoinStyle(p.join);
    // Dash lengths in pen widths; a hairline's in device pixels as a printer's driver draws them.
    switch (p.style) {
    // Qt measures dashes in pen widths, but for a zero-width pen in pixels, hence the two sets.
    case PsDash: pen.setDashPattern(hairline ? QList<qreal>{18, 6} : QList<qreal>{3, 1}); break;
    case PsDot: pen.setDashPattern(hairline ? QList<qreal>{3, 3} : QList<qreal>{1, 1}); break;
    case PsDashDot: pen.setDashPattern(hairline ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1}); break;
    case PsDashDotDot: pen.setDashPattern(hairline ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1}); break;
    case PsAlternate: pen.setDashPattern({1, 1}); break;
    case PsUserStyle: {
        QList<qreal> dashes;
        // User dashes are in logical units and are divided by the pen width to become pen widths:
        // width 2 and dashes 6, 2, 4 give 3, 1, 2, then a repeated 2 makes the count even.
        const double unit = hairline ? 1.0 : std::max(p.width, 1e-9);
        for (qreal d : p.dashes)
            dashes << std::clamp(d / unit, 0.1, 1000.0);
        if (dashes.size() % 2)
            dashes << dashes.last();
        if (!dashes.isEmpty())
            pen.setDashPattern(dashes);
        break;
    }
    default: break;
    }
    // Flat caps keep round or square ends from lengthening each dash.
    if (pen.style() != Qt::SolidLine)
        pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush MetafileDc::makeBrush(const BrushSpec &b) const
{
    switch (b.style) {
    case BsNull: return Qt::NoBrush;
    case BsHatched: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Hatch values outside 0 to 5 fill solid.
        return QBrush(b.colour, b.hatch >= 0 && b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
    }
    case BsPattern:
    case BsDibPattern:
    case BsDibPatternPt:
        // A patterned brush without an image falls back to its colour.
        if (b.pattern.isNull())
            return QBrush(b.colour);
        if (b.monochrome) {
            // The pattern is first forced to two indices, 0 for black and 1 for white, so
            // replacing the table recolours every pixel with the text or background colour.
            QImage coloured = b.pattern.convertToFormat(QImage::Format_Indexed8, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
            coloured.setColorTable({m_state.textColour.rgb(), m_state.bkColour.rgb()});
            return QBrush(coloured);
        }
        return QBrush(b.pattern);
    default: return QBrush(b.colour);
    }
}

void MetafileDc::drawShape(const QPainterPath &shapePath, bool fill, bool stroke)
{
    // Value 11 draws nothing at all.
    if (m_stopped || m_state.rop2 == 11) // R2_NOP
        return;
    const QTransform t = logicalToTarget();
    if (!finite(t))
        return;
    applyClip();
    setPainterTransform(t);
    QPainterPath path = shapePath;
    path.setFillRule(m_state.winding ? Qt::WindingFill : Qt::OddEvenFill);
    // Only engines that support raster operations get the mixing mode; rop2 13 is plain copying
    // and needs none.
    const bool rasterOps = m_state.rop2 != 13 && m_painter.paintEngine()
        && m_painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    if (rasterOps)
        m_painter.setCompositionMode(penMode(m_state.rop2));
    // Hatches and the gaps of styled lines show the background colour in opaque mode.
    m_painter.setBackgroundMode(m_state.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(m_state.bkColour);
    // The fill is drawn before the stroke so the outline lies on top.
    if (fill && m_state.brush.style != BsNull)
        m_painter.fillPath(path, makeBrush(m_state.brush));
    if (stroke && m_state.pen.style != PsNull) {
        const QPen pen = makePen(t);
        // Hairlines are drawn unsmoothed, as their own programs show them; smoothing a drawing
        // of many long lines takes several times longer.
        const bool smooth = !pen.isCosmetic() || pen.widthF() > 0;
        m_painter.setRenderHint(QPainter::Antialiasing, smooth);
        m_painter.strokePath(path, pen);
        // The antialiasing hint is put back to the constructor's setting for later drawing.
        m_painter.setRenderHint(QPainter::Antialiasing, true);
    }
    if (rasterOps)
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void MetafileDc::fillWith(const QPainterPath &path, const BrushSpec &brush)
{
    // The given brush is swapped in only for this fill and the selected one put back afterwards.
    const BrushSpec kept = m_state.brush;
    m_state.brush = brush;
    drawShape(path, true, false);
    m_state.brush = kept;
}

void MetafileDc::fillRectDevice(const QRectF &logical, const QColor &colour)
{
    const QTransform t = logicalToTarget();
    if (m_stopped || !finite(t))
        return;
    applyClip();
    setPainterTransform(t);
    // normalized() keeps a rectangle given with reversed corners from being empty.
    m_painter.fillRect(logical.normalized(), colour);
}

void MetafileDc::setPixel(QPointF p, QColor colour)
{
    const QTransform t = logicalToTarget();
    if (m_stopped || !finite(t))
        return;
    applyClip();
    const QPointF at = t.map(p);
    // The pixel is a square one device pixel across in target units, at least 1: a deviceToTarget
    // scale of 2 gives a 2 × 2 square.
    const double size = std::max(1.0, std::sqrt(std::abs(m_deviceToTarget.determinant())));
    // The point is already mapped, so only the caller's base transform is applied.
    setPainterTransform(QTransform());
    m_painter.fillRect(QRectF(at, QSizeF(size, size)), colour);
}

void MetafileDc::drawImage(const QRectF &dest, const QImage &image, const QRectF &source, quint32 rop)
{
    const QTransform t = logicalToTarget();
    if (m_stopped || image.isNull() || !finite(t) || source.width() <= 0 || source.height() <= 0)
        return;
    applyClip();
    const double sx = dest.width() / source.width();
    const double sy = dest.height() / source.height();
    // Maps the source rectangle onto the destination: source 0, 0, 10, 10 into 100, 50, 20, 20
    // gives a scale of 2 and an offset of 100, 50.
    const QTransform place(sx, 0, 0, sy, dest.x() - source.x() * sx, dest.y() - source.y() * sy);
    setPainterTransform(place * t);
    const bool rasterOps = m_painter.paintEngine() && m_painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Three raster-operation codes get a mixing mode, with a composition mode standing in where
    // the engine has no raster operations; any other code copies.
    switch (rop) {
    case 0x008800C6: mode = rasterOps ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_Multiply; break;
    case 0x00EE0086: mode = rasterOps ? QPainter::RasterOp_SourceOrDestination : QPainter::CompositionMode_Lighten; break;
    case 0x00660046: mode = rasterOps ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver; break;
    default: break;
    }
    m_painter.setCompositionMode(mode);
    // The image's source part is drawn at its own coordinates, and the painter transform set above
    // moves it into place.
    m_painter.drawImage(source, image, source);
    // Composition is reset so later drawing is not mixed.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace ecat::picture::metafile
