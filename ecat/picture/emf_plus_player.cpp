/*
 * Plays a stream of EMF+ records onto a QPainter, keeping the GDI+ drawing state that the records
 * change: world and page transforms, the clip in device space, a save stack and 256 object slots.
 * play cuts the stream into records and record dispatches each one: object records fill the slots,
 * state records change m_state, and drawing records build a path or text and hand it to fill,
 * stroke, drawString, drawGlyphs or drawImage. Each drawing call first goes through prepare, which
 * composes logical-to-device, device-to-target and the painter's own transform, and sets the clip
 * again when a state change has marked it dirty. The painter is saved on construction and restored
 * on destruction, so the caller's own state is only changed while the player exists.
 */
#include "picture/emf_plus_player.h"

#include "picture/metafile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <cmath>

namespace ecat::picture::metafile {

namespace {

using plus::argb;

// One slot for each value of the byte-wide object id that records carry in their flags.
constexpr size_t kObjectSlots = 256;
// Largest total size that an object sent in pieces may claim; a larger claim drops the pieces.
constexpr quint32 kLargestObject = 64 * 1024 * 1024;
constexpr size_t kMostSaves = 4096;
// Path elements beyond which a combining clip operation is skipped, so that repeated boolean path
// operations stay bounded.
constexpr int kMostClipElements = 20000;
constexpr int kMostNestedPictures = 64; // embedded metafiles drawn for one file, at every level
constexpr quint32 kLongestText = 32768;  // characters of one string
// Largest glyph size in target pixels that fontAt accepts.
constexpr double kLargestGlyph = 8000;
constexpr double kWidestPen = 10000; // target pixels

// Record types (0x4000 + the number of the record).
enum : quint16 {
    Header = 0x4001, GetDc = 0x4004, Object = 0x4008, Clear = 0x4009, FillRects = 0x400A, DrawRects = 0x400B,
    FillPolygon = 0x400C, DrawLines = 0x400D, FillEllipse = 0x400E, DrawEllipse = 0x400F, FillPie = 0x4010,
    DrawPie = 0x4011, DrawArc = 0x4012, FillRegion = 0x4013, FillPath = 0x4014, DrawPath = 0x4015,
    FillClosedCurve = 0x4016, DrawClosedCurve = 0x4017, DrawCurve = 0x4018, DrawBeziers = 0x4019,
    DrawImage = 0x401A, DrawImagePoints = 0x401B, DrawString = 0x401C, Save = 0x4025, Restore = 0x4026,
    BeginContainer = 0x4027, BeginContainerNoParams = 0x4028, EndContainer = 0x4029, SetWorldTransform = 0x402A,
    ResetWorldTransform = 0x402B, MultiplyWorldTransform = 0x402C, TranslateWorldTransform = 0x402D,
    ScaleWorldTransform = 0x402E, RotateWorldTransform = 0x402F, SetPageTransform = 0x4030, ResetClip = 0x4031,
    SetClipRect = 0x4032, SetClipPath = 0x4033, SetClipRegion = 0x4034, OffsetClip = 0x4035,
    DrawDriverString = 0x4036,
};

// Stands in for "no clip" when a clip operation has to combine with an existing one.
QPainterPath everywhere()
{
    QPainterPath p;
    p.addRect(QRectF(-1e8, -1e8, 2e8, 2e8));
    return p;
}

// Transforms with NaN or infinity anywhere are refused before they reach the painter.
bool finite(const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v))
            return false;
    return true;
}

// The mean scale of the transform: for scales of 2 and 8 on the two axes the determinant is 16 and
// the result is 4.
double scaleOf(const QTransform &t) { return std::sqrt(std::abs(t.determinant())); }

// The longest an axis of the transform stretches a unit: a skewed or flattened transform may keep
// a small mean scale while one axis grows glyphs past what the font engine rasterises safely.
double largestAxisScale(const QTransform &t)
{
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// Per thread, so players on different threads keep separate nesting depths and budgets.
thread_local int t_nesting = 0; // embedded metafiles being drawn
thread_local int t_nestedLeft = 0; // embedded metafiles the outermost file may still draw

} // namespace

EmfPlusPlayer::EmfPlusPlayer(QPainter &painter, const QTransform &deviceToTarget, const QRectF &target)
    : m_painter(painter), m_base(painter.worldTransform()), m_deviceToTarget(deviceToTarget), m_target(target),
      m_objects(kObjectSlots), m_partial(kObjectSlots), m_partialSize(kObjectSlots, 0)
{
    // Only the outermost player, created while nothing is nested, sets the budget again; nested
    // players share what is left of it.
    if (t_nesting == 0)
        t_nestedLeft = kMostNestedPictures;
    m_painter.save();
    // The caller's clip is kept in the painter's coordinates at this moment, which are m_base, so
    // applyClip can put it back or intersect with it.
    m_callerClipping = painter.hasClipping();
    if (m_callerClipping)
        m_callerClip = painter.clipPath();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

EmfPlusPlayer::~EmfPlusPlayer() { m_painter.restore(); }

void EmfPlusPlayer::play(const RecordView &records)
{
    // Each record starts with a 12-byte header: type, flags, total size and data size.
    for (qint64 at = 0; at + 12 <= records.size;) {
        const quint16 type = records.u16(at), flags = records.u16(at + 2);
        const quint32 size = records.u32(at + 4), dataSize = records.u32(at + 8);
        // A size below the header or past the end of the buffer stops playback, so a damaged
        // length cannot lead to reading outside the records.
        if (size < 12 || size > records.size - at)
            break;
        // The data given to the record is the smaller of its data size and what the record holds
        // after the header.
        const qint64 length = std::min<qint64>(dataSize, size - 12);
        record(type, flags, RecordView{records.data + at + 12, qsizetype(length)});
        at += size;
    }
}

// Device pixels for one unit of the given GDI+ unit: at 96 dpi a point is 96 / 72 ≈ 1.33 pixels
// and a millimetre 96 / 25.4 ≈ 3.78. The display unit is one pixel in video mode and a hundredth
// of an inch otherwise.
double EmfPlusPlayer::unitScale(int unit) const
{
    switch (unit) {
    case 1: return m_video ? 1 : m_dpi / 100; // display
    case 3: return m_dpi / 72;                // point
    case 4: return m_dpi;                     // inch
    case 5: return m_dpi / 300;               // document
    case 6: return m_dpi / 25.4;              // millimetre
    default: return 1;                        // world, pixel
    }
}

double EmfPlusPlayer::pageFactor() const
{
    // Kept above zero so that dividing by it in stroke and fontAt, and the determinant check in
    // prepare, never meet a zero scale.
    return std::max(1e-12, m_state.pageScale * unitScale(m_state.pageUnit));
}

QTransform EmfPlusPlayer::logicalToDevice() const
{
    const double s = pageFactor();
    // Points go through the world transform first, then the uniform page scale.
    return m_state.world * QTransform::fromScale(s, s);
}

void EmfPlusPlayer::applyClip()
{
    m_clipDirty = false;
    // The caller's clip is set back under m_base, the transform it was captured with.
    m_painter.setWorldTransform(m_base);
    if (m_callerClipping)
        m_painter.setClipPath(m_callerClip);
    else
        m_painter.setClipping(false);
    if (m_state.clip) {
        // The stored clip is in device coordinates, so it is set under the device-to-target and
        // caller transforms, intersected with the caller's clip when there is one.
        m_painter.setWorldTransform(m_deviceToTarget * m_base);
        m_painter.setClipPath(*m_state.clip, m_callerClipping ? Qt::IntersectClip : Qt::ReplaceClip);
    }
}

// The painter set to draw in world units; false when the transform is unusable.
bool EmfPlusPlayer::prepare(QTransform *full)
{
    *full = logicalToDevice() * m_deviceToTarget * m_base;
    // A degenerate or non-finite transform makes every drawing call return without drawing.
    if (!finite(*full) || full->determinant() == 0)
        return false;
    // The clip is applied before the world transform is set, because applyClip changes the
    // painter's transform.
    if (m_clipDirty)
        applyClip();
    m_painter.setWorldTransform(*full);
    return true;
}

// Combines a device-space path with the current clip: mode 0 replaces, 1 intersects, 2 unites, 3
// keeps what lies in one but not both, 4 removes the path, 5 keeps the path minus the clip.
void EmfPlusPlayer::combineClip(const QPainterPath &device, int mode)
{
    const QPainterPath current = m_state.clip ? *m_state.clip : everywhere();
    // Only combining modes are skipped when too large; a plain replacement always applies.
    if (mode != 0 && current.elementCount() + device.elementCount() > kMostClipElements)
        return;
    switch (mode) {
    case 0: m_state.clip = device; break;
    case 1: m_state.clip = current.intersected(device); break;
    // Uniting with no clip keeps the clip as everything.
    case 2: m_state.clip = m_state.clip ? current.united(device) : everywhere(); break;
    case 3: m_state.clip = current.subtracted(device).united(device.subtracted(current)); break;
    case 4: m_state.clip = current.subtracted(device); break;
    case 5: m_state.clip = device.subtracted(current); break;
    default: return;
    }
    m_clipDirty = true;
}

// With the colour-brush flag the id itself is an ARGB colour; otherwise it names a slot, and a
// missing or different object gives no brush, so the fill is skipped.
std::optional<plus::Brush> EmfPlusPlayer::brush(quint16 flags, quint32 id) const
{
    if (flags & plus::kColourBrush)
        return plus::Brush{QBrush(argb(id)), QColor()};
    if (id < m_objects.size())
        if (const auto *b = std::get_if<plus::Brush>(&m_objects[id]))
            return *b;
    return std::nullopt;
}

const plus::Pen *EmfPlusPlayer::pen(quint32 id) const
{
    return id < m_objects.size() ? std::get_if<plus::Pen>(&m_objects[id]) : nullptr;
}

void EmfPlusPlayer::fill(const QPainterPath &path, const std::optional<plus::Brush> &b)
{
    QTransform full;
    if (!b || path.isEmpty() || !prepare(&full))
        return;
    // A hatch brush has a valid background colour, painted first under the hatch.
    if (b->background.isValid())
        m_painter.fillPath(path, b->background);
    m_painter.fillPath(path, b->brush);
}

void EmfPlusPlayer::stroke(const QPainterPath &path, quint32 penId)
{
    const plus::Pen *p = pen(penId);
    QTransform full;
    if (!p || path.isEmpty() || !prepare(&full))
        return;
    // The width in world units; one in another unit is a size on the page, which the world
    // transform then scales like everything else.
    double width = p->unit == 0 ? p->width : p->width * unitScale(p->unit) / pageFactor();
    // Thinner than a pixel: a hairline; wider than any picture: no wider than that.
    width = std::min(width, kWidestPen / scaleOf(full));
    // A stroke under one target pixel wide becomes a cosmetic hairline of width 0.
    QPen qpen(p->brush, width * scaleOf(full) < 1 ? 0 : width);
    qpen.setCapStyle(p->cap);
    qpen.setJoinStyle(p->join);
    qpen.setMiterLimit(p->miterLimit);
    static const QList<qreal> styles[] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    // Styles 1 to 4 use the fixed patterns above, style 5 the pen's own dashes, and any other
    // value draws solid.
    QList<qreal> dashes = p->lineStyle == 5 ? p->dashes : p->lineStyle > 0 && p->lineStyle < 5 ? styles[p->lineStyle] : QList<qreal>{};
    // QPen needs dash and gap in pairs, so an odd list repeats its last entry: {3, 1, 1} becomes
    // {3, 1, 1, 1}.
    if (dashes.size() % 2)
        dashes << dashes.last();
    if (!dashes.isEmpty())
        qpen.setDashPattern(dashes);
    m_painter.strokePath(path, qpen);
}

// Picks a font at the size the glyphs reach on the target, and the factor k from font pixels back
// to world units. Example: an em of 10 world units under a scale of 2.5 gives 25 pixels, size 25
// and k 0.4, so scaling by k before full makes one font pixel one target pixel.
bool EmfPlusPlayer::fontAt(quint32 fontId, const QTransform &full, QFont *font, double *k) const
{
    const plus::Font *f = fontId < m_objects.size() ? std::get_if<plus::Font>(&m_objects[fontId]) : nullptr;
    if (!f)
        return false;
    // In world units, as for pens.
    const double em = f->unit == 0 ? f->emSize : f->emSize * unitScale(f->unit) / pageFactor();
    const double pixels = em * scaleOf(full);
    // Too small to see or too large to rasterise, including a large size along only one axis,
    // draws no text.
    if (!(pixels >= 0.5 && pixels <= kLargestGlyph && em * largestAxisScale(full) <= kLargestGlyph))
        return false;
    *font = QFont(f->family.isEmpty() ? QStringLiteral("Arial") : f->family);
    const int size = std::max(1, int(std::lround(pixels)));
    font->setPixelSize(size);
    font->setBold(f->style & 1);
    font->setItalic(f->style & 2);
    font->setUnderline(f->style & 4);
    font->setStrikeOut(f->style & 8);
    *k = em / size; // world units per font pixel
    return true;
}

void EmfPlusPlayer::drawString(quint32 fontId, const std::optional<plus::Brush> &b, const QString &text,
                               const QRectF &layout, quint32 formatId)
{
    QTransform full;
    QFont font;
    double k = 1;
    if (!b || !prepare(&full) || !fontAt(fontId, full, &font, &k))
        return;
    plus::StringFormat format;
    if (formatId < m_objects.size())
        if (const auto *f = std::get_if<plus::StringFormat>(&m_objects[formatId]))
            format = *f;
    // In font pixels; a rectangle without width or height places the text by its alignment
    // from its corner.
    constexpr double kWide = 1e6;
    // The layout rectangle is turned into font pixels, the units the painter uses once scaled by
    // k.
    QRectF r(layout.x() / k, layout.y() / k, layout.width() / k, layout.height() / k);
    const bool noWidth = !(r.width() > 0), noHeight = !(r.height() > 0);
    // A box 1e6 wide is placed so the alignment lands on x: centred text gets a box from x - 5e5
    // to x + 5e5, far-aligned text a box ending at x.
    if (noWidth)
        r = QRectF(r.x() - (format.align == 1 ? kWide / 2 : format.align == 2 ? kWide : 0), r.y(), kWide, r.height());
    if (noHeight)
        r = QRectF(r.x(), r.y() - (format.lineAlign == 1 ? kWide / 2 : format.lineAlign == 2 ? kWide : 0), r.width(), kWide);
    int flags = format.align == 1 ? Qt::AlignHCenter : format.align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    flags |= format.lineAlign == 1 ? Qt::AlignVCenter : format.lineAlign == 2 ? Qt::AlignBottom : Qt::AlignTop;
    // Flag 0x1000 turns wrapping off; without a width there is nothing to wrap to.
    if (!noWidth && !(format.flags & 0x1000)) // no-wrap
        flags |= Qt::TextWordWrap;
    // Each string is also recorded with its start point under the page and device-to-target
    // transforms, without the painter's own transform.
    m_textRuns.append({text, (logicalToDevice() * m_deviceToTarget).map(layout.topLeft())});
    m_painter.setWorldTransform(QTransform::fromScale(k, k) * full);
    m_painter.setFont(font);
    m_painter.setPen(QPen(b->brush, 0));
    m_painter.drawText(r, flags, text);
}

void EmfPlusPlayer::drawGlyphs(quint32 fontId, const std::optional<plus::Brush> &b, const QString &text,
                               const QPolygonF &positions, const QTransform &matrix)
{
    QTransform full;
    QFont font;
    double k = 1;
    // The glyph matrix applies before the world and page transforms, so the font is chosen for
    // their product.
    if (!b || text.isEmpty() || !prepare(&full) || !fontAt(fontId, matrix * full, &font, &k))
        return;
    full = matrix * full;
    m_textRuns.append({text, (matrix * logicalToDevice() * m_deviceToTarget).map(positions.value(0))});
    m_painter.setWorldTransform(QTransform::fromScale(k, k) * full);
    m_painter.setFont(font);
    m_painter.setPen(QPen(b->brush, 0));
    // With fewer positions than characters, as when only the first position is kept, the string is
    // drawn as one run from that point; otherwise each character goes to its own position.
    if (positions.size() < text.size()) {
        m_painter.drawText(positions.value(0) / k, text);
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        m_painter.drawText(positions[i] / k, QString(text[i]));
}

void EmfPlusPlayer::drawImage(quint32 id, const QRectF &source, const QTransform &place)
{
    const plus::Image *image = id < m_objects.size() ? std::get_if<plus::Image>(&m_objects[id]) : nullptr;
    QTransform full;
    if (!image || !prepare(&full))
        return;
    if (!image->bitmap.isNull()) {
        // Only the part of the source rectangle inside the bitmap is drawn; if none is, the whole
        // bitmap is.
        QRectF from = source.intersected(QRectF(image->bitmap.rect()));
        if (from.isEmpty())
            from = image->bitmap.rect();
        m_painter.setWorldTransform(place * full);
        m_painter.drawImage(from, image->bitmap, from);
        return;
    }
    // An embedded metafile, drawn whole into the place of its source rectangle; a few levels
    // and a few dozen times at most, so a file cannot multiply its own work.
    if (image->metafile.isEmpty() || t_nesting >= 2 || t_nestedLeft <= 0)
        return;
    // The budget is spent before parsing, so metafiles that fail to read also use it up.
    --t_nestedLeft;
    QString error;
    const auto picture = isEmf(image->metafile) ? readEmf(image->metafile, &error) : readWmf(image->metafile, &error);
    if (!picture)
        return;
    ++t_nesting;
    m_painter.save();
    m_painter.setWorldTransform(place * full);
    picture->render(m_painter, source);
    m_painter.restore();
    --t_nesting;
    // Marks the clip dirty so the next prepare sets it again from this player's state.
    m_clipDirty = true;
}

// Searches the stack from the top for the index; the match becomes the state and it and every
// entry above it are dropped. An unknown index changes nothing.
void EmfPlusPlayer::restoreTo(quint32 index)
{
    for (size_t i = m_saved.size(); i-- > 0;) {
        if (m_saved[i].first == index) {
            m_state = m_saved[i].second;
            m_saved.resize(i);
            m_clipDirty = true;
            return;
        }
    }
}

void EmfPlusPlayer::object(quint16 flags, const RecordView &d)
{
    // The low byte is the slot, bits 8 to 14 the object type.
    const size_t id = flags & 0xFF;
    const int type = (flags >> 8) & 0x7F;
    RecordView whole = d;
    // A piece starts with the whole object's size; pieces collect in the slot's buffer until they
    // reach that size.
    if (flags & 0x8000) { // one piece of a large object: its whole size, then the piece
        const quint32 total = d.u32(0);
        if (total > kLargestObject || d.size < 4) {
            m_partial[id].clear();
            return;
        }
        m_partialSize[id] = total;
        m_partial[id].append(d.data + 4, d.size - 4);
        if (quint32(m_partial[id].size()) < total)
            return;
    } else if (!m_partial[id].isEmpty()) { // the last piece
        m_partial[id].append(d.data, d.size);
    }
    if (!m_partial[id].isEmpty())
        whole = RecordView{m_partial[id].constData(), m_partial[id].size()};
    // The slot is replaced even when reading fails, leaving an empty object there.
    m_objects[id] = plus::readObject(type, whole);
    m_partial[id] = QByteArray();
}

void EmfPlusPlayer::record(quint16 type, quint16 flags, const RecordView &d)
{
    const bool small = flags & plus::kCompressed;
    const auto path = [&](quint32 id) -> const QPainterPath * {
        return id < m_objects.size() ? std::get_if<QPainterPath>(&m_objects[id]) : nullptr;
    };
    const auto oneRect = [&](qint64 at) { return plus::readRects(d, at, 1, small).value(0); };
    switch (type) {
    case Header:
        // Only DPI values from 10 to 10000 are taken; others keep the current value.
        if (d.u32(8) >= 10 && d.u32(8) <= 10000)
            m_dpi = d.u32(8);
        m_video = d.u32(4) & 1;
        break;
    case Object: object(flags, d); break;
    case Clear: {
        QTransform full;
        // prepare is used here only for its checks and clip; the colour then fills the whole
        // target under the caller's transform.
        if (prepare(&full)) {
            m_painter.setWorldTransform(m_base);
            m_painter.fillRect(m_target, argb(d.u32(0)));
        }
        break;
    }
    case FillRects:
    case DrawRects: {
        const bool filling = type == FillRects;
        QPainterPath shape;
        // FillRects has the brush at 0, the count at 4 and rectangles at 8; DrawRects has the
        // count at 0 and rectangles at 4, its pen in the flags.
        for (const QRectF &r : plus::readRects(d, filling ? 8 : 4, d.u32(filling ? 4 : 0), small))
            shape.addRect(r);
        filling ? fill(shape, brush(flags, d.u32(0))) : stroke(shape, flags & 0xFF);
        break;
    }
    case FillPolygon: {
        QPainterPath shape;
        shape.addPolygon(plus::readPoints(d, 8, d.u32(4), flags));
        shape.closeSubpath();
        fill(shape, brush(flags, d.u32(0)));
        break;
    }
    case DrawLines: {
        QPainterPath shape;
        shape.addPolygon(plus::readPoints(d, 4, d.u32(0), flags));
        // Flag 0x2000 closes the line back to its first point.
        if (flags & 0x2000)
            shape.closeSubpath();
        stroke(shape, flags & 0xFF);
        break;
    }
    case DrawBeziers: {
        const QPolygonF p = plus::readPoints(d, 4, d.u32(0), flags);
        if (p.isEmpty())
            break;
        QPainterPath shape(p[0]);
        // A start point and then three points per curve; leftovers are dropped, so 6 points make
        // one curve and 7 make two.
        for (qsizetype i = 1; i + 2 < p.size(); i += 3)
            shape.cubicTo(p[i], p[i + 1], p[i + 2]);
        stroke(shape, flags & 0xFF);
        break;
    }
    case FillEllipse:
    case DrawEllipse: {
        QPainterPath shape;
        shape.addEllipse(oneRect(type == FillEllipse ? 4 : 0));
        type == FillEllipse ? fill(shape, brush(flags, d.u32(0))) : stroke(shape, flags & 0xFF);
        break;
    }
    // Fill pie: start angle at 4, sweep at 8, rectangle at 12; draw pie and arc have them at 0, 4
    // and 8.
    case FillPie: fill(plus::arcPath(oneRect(12), d.f32(4), d.f32(8), true), brush(flags, d.u32(0))); break;
    case DrawPie:
    case DrawArc: stroke(plus::arcPath(oneRect(8), d.f32(0), d.f32(4), type == DrawPie), flags & 0xFF); break;
    case FillRegion:
        if (const auto *region = (flags & 0xFF) < m_objects.size() ? std::get_if<plus::Region>(&m_objects[flags & 0xFF]) : nullptr)
            fill(region->path, brush(flags, d.u32(0)));
        break;
    case FillPath:
        if (const QPainterPath *p = path(flags & 0xFF))
            fill(*p, brush(flags, d.u32(0)));
        break;
    case DrawPath:
        if (const QPainterPath *p = path(flags & 0xFF))
            stroke(*p, d.u32(0));
        break;
    case FillClosedCurve: {
        // Tension at 4, count at 8, points at 12; flag 0x2000 chooses the winding fill rule.
        QPainterPath shape = plus::cardinalSpline(plus::readPoints(d, 12, d.u32(8), flags), d.f32(4), true);
        shape.setFillRule(flags & 0x2000 ? Qt::WindingFill : Qt::OddEvenFill);
        fill(shape, brush(flags, d.u32(0)));
        break;
    }
    case DrawClosedCurve: stroke(plus::cardinalSpline(plus::readPoints(d, 8, d.u32(4), flags), d.f32(0), true), flags & 0xFF); break;
    case DrawCurve:
        // Tension at 0, then the first piece, the number of pieces and the point count, with
        // points at 16.
        stroke(plus::cardinalSpline(plus::readPoints(d, 16, d.u32(12), flags), d.f32(0), false, d.u32(4), d.u32(8)), flags & 0xFF);
        break;
    case DrawImage: {
        const QRectF source = plus::readRectF(d, 8), dest = oneRect(24);
        if (source.width() <= 0 || source.height() <= 0)
            break;
        // Maps the source rectangle onto the destination: with source (10, 10, 100, 50) and
        // destination (0, 0, 200, 100), the point (60, 35) goes to (50, 25) and then to (100, 50).
        drawImage(flags & 0xFF, source,
                  QTransform::fromTranslate(-source.x(), -source.y())
                      * QTransform::fromScale(dest.width() / source.width(), dest.height() / source.height())
                      * QTransform::fromTranslate(dest.x(), dest.y()));
        break;
    }
    case DrawImagePoints: {
        const QRectF source = plus::readRectF(d, 8);
        const QPolygonF p = plus::readPoints(d, 28, 3, flags);
        if (p.size() != 3 || source.width() <= 0 || source.height() <= 0)
            break;
        // The three points are where the source's top-left, top-right and bottom-left corners
        // land; u and v are the moves per source unit across and down, which gives a parallelogram
        // mapping.
        const QPointF u = (p[1] - p[0]) / source.width(), v = (p[2] - p[0]) / source.height();
        drawImage(flags & 0xFF, source,
                  QTransform::fromTranslate(-source.x(), -source.y()) * QTransform(u.x(), u.y(), v.x(), v.y(), p[0].x(), p[0].y()));
        break;
    }
    case DrawString: {
        const quint32 length = d.u32(8);
        // The count is at 8, the layout rectangle at 12 and the UTF-16 text at 28; text longer
        // than the limit or the record is skipped.
        if (length > kLongestText || !d.has(28, qint64(length) * 2))
            break;
        QString text(qsizetype(length), Qt::Uninitialized);
        for (quint32 i = 0; i < length; ++i)
            text[i] = QChar(d.u16(28 + qint64(i) * 2));
        drawString(flags & 0xFF, brush(flags, d.u32(0)), text, plus::readRectF(d, 12), d.u32(4));
        break;
    }
    case DrawDriverString: {
        const quint32 options = d.u32(4), count = d.u32(12);
        const qint64 positionsAt = 16 + qint64(count) * 2;
        // Option bit 1 marks the codes as characters; the codes start at 16 and a float pair for
        // each follows them.
        if (!(options & 1) || count == 0 || count > kLongestText || !d.has(positionsAt, qint64(count) * 8))
            break; // glyph numbers of a font we do not have
        QString text(qsizetype(count), Qt::Uninitialized);
        for (quint32 i = 0; i < count; ++i)
            text[i] = QChar(d.u16(16 + qint64(i) * 2));
        const QPolygonF positions = plus::readPoints(d, positionsAt, count, 0);
        // A nonzero value at 8 means a matrix follows the positions.
        const QTransform matrix = d.u32(8) ? plus::readMatrix(d, positionsAt + qint64(count) * 8) : QTransform();
        // With option bit 4 only the first position is used.
        drawGlyphs(flags & 0xFF, brush(flags, d.u32(0)), text, (options & 4) ? QPolygonF(positions.first(1)) : positions, matrix);
        break;
    }
    case Save:
    case BeginContainerNoParams:
        // Past kMostSaves entries further saves are not kept, so their restores change nothing
        // unless an older entry has the same index.
        if (m_saved.size() < kMostSaves)
            m_saved.emplace_back(d.u32(0), m_state);
        break;
    case BeginContainer: {
        if (m_saved.size() < kMostSaves)
            m_saved.emplace_back(d.u32(32), m_state);
        // Destination at 0, source at 16; the mapping from source to destination goes before the
        // current world transform.
        const QRectF dest = plus::readRectF(d, 0), source = plus::readRectF(d, 16);
        if (source.width() > 0 && source.height() > 0)
            m_state.world = QTransform::fromTranslate(-source.x(), -source.y())
                * QTransform::fromScale(dest.width() / source.width(), dest.height() / source.height())
                * QTransform::fromTranslate(dest.x(), dest.y()) * m_state.world;
        break;
    }
    case Restore:
    case EndContainer: restoreTo(d.u32(0)); break;
    case SetWorldTransform: m_state.world = plus::readMatrix(d, 0); break;
    case ResetWorldTransform: m_state.world = QTransform(); break;
    case MultiplyWorldTransform:
    case TranslateWorldTransform:
    case ScaleWorldTransform:
    case RotateWorldTransform: {
        QTransform m;
        if (type == MultiplyWorldTransform)
            m = plus::readMatrix(d, 0);
        else if (type == TranslateWorldTransform)
            m = QTransform::fromTranslate(d.f32(0), d.f32(4));
        else if (type == ScaleWorldTransform)
            m = QTransform::fromScale(d.f32(0), d.f32(4));
        else
            m.rotate(d.f32(0));
        if (!finite(m))
            break;
        // Flag 0x2000 applies the new matrix after the current world transform; without it the new
        // matrix applies first.
        m_state.world = (flags & 0x2000) ? m_state.world * m : m * m_state.world;
        break;
    }
    case SetPageTransform: {
        const double scale = d.f32(0);
        m_state.pageUnit = flags & 0xFF;
        // A scale that is not finite or lies outside (0, 1e6) falls back to 1.
        m_state.pageScale = std::isfinite(scale) && scale > 0 && scale < 1e6 ? scale : 1;
        break;
    }
    case ResetClip:
        m_state.clip.reset();
        m_clipDirty = true;
        break;
    case SetClipRect: {
        QPainterPath r;
        r.addRect(plus::readRectF(d, 0).normalized());
        // Clips are kept in device space, so the shape is mapped by the current transforms now and
        // keeps its place when they change later; the mode is in bits 8 to 11.
        combineClip(logicalToDevice().map(r), (flags >> 8) & 0x0F);
        break;
    }
    case SetClipPath:
        if (const QPainterPath *p = path(flags & 0xFF))
            combineClip(logicalToDevice().map(*p), (flags >> 8) & 0x0F);
        break;
    case SetClipRegion:
        if (const auto *region = (flags & 0xFF) < m_objects.size() ? std::get_if<plus::Region>(&m_objects[flags & 0xFF]) : nullptr)
            combineClip(logicalToDevice().map(region->path), (flags >> 8) & 0x0F);
        break;
    case OffsetClip:
        if (m_state.clip) {
            const QTransform t = logicalToDevice();
            // The offset is mapped as a vector, as the difference of two mapped points, so the
            // translation part of the transform cancels out.
            const QPointF shift = t.map(QPointF(d.f32(0), d.f32(4))) - t.map(QPointF());
            if (std::isfinite(shift.x()) && std::isfinite(shift.y())) {
                m_state.clip->translate(shift);
                m_clipDirty = true;
            }
        }
        break;
    default: break;
    }
}

} // namespace ecat::picture::metafile
