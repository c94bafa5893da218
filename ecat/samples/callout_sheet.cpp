/*
 * Generates test sheets of numbered or lettered callouts, writes them as DXF, EMF or WMF, and
 * simulates scans of them. layOut puts one part and one callout in each cell of a grid, appends
 * them to the sheet and returns the part shapes and text boxes. drawSheet renders these through a
 * SheetPen; DxfPen and MetafilePen pass the strokes to the file writers. writeCalloutSheet lays
 * out a cleared copy again from the same seed and maps the callout positions into the loaded
 * picture's natural pixels. scanCalloutSheet renders the EMF at a resolution, turns it by a skew
 * and adds noise and JPEG loss.
 */
#include "samples/callout_sheet.h"

#include "picture/dxf_drawing.h"
#include "picture/dxf_writer.h"
#include "picture/metafile_records.h"
#include "picture/picture.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <cmath>
#include <type_traits>

namespace ecat::samples {

namespace {

// What a sheet is drawn with; sheet pixels, y down.
class SheetPen {
public:
    virtual ~SheetPen() = default;
    virtual void line(QPointF a, QPointF b, int width) = 0;
    virtual void outline(const QPolygonF &points, int width) = 0; // closed
    virtual void circle(QPointF centre, double radius, int width) = 0;
    virtual void dot(QPointF centre, double radius) = 0;          // filled
    virtual void text(QPointF centre, int height, const QString &text, bool bold) = 0;
};

QPointF unit(QPointF v)
{
    const double n = std::hypot(v.x(), v.y());
    return n > 0 ? v / n : QPointF(1, 0);
}

// Where the ray from the box's centre towards `to` leaves the box.
QPointF leaveBox(const QRectF &box, QPointF to)
{
    // t shrinks until the point stays within the half-width and half-height, and never exceeds 1,
    // so a target inside the box is returned unchanged. For a 100 × 20 box at the origin and a
    // target at (100, 10), t = min(1, 0.5, 1) = 0.5, giving (50, 5) on the right edge.
    const QPointF c = box.center();
    const QPointF d = to - c;
    double t = 1;
    if (std::abs(d.x()) > 1e-9)
        t = std::min(t, box.width() / 2 / std::abs(d.x()));
    if (std::abs(d.y()) > 1e-9)
        t = std::min(t, box.height() / 2 / std::abs(d.y()));
    return c + d * t;
}

QString designation(QRandomGenerator &random, int i)
{
    // Two random letters from the string, a hyphen and 10 + i, and in half the cases a dot and a
    // digit 1–9: for i = 3 the suffix is "-13" or, say, "-13.5".
    static const QString letters = QStringLiteral("БГДЖИЛПФЦШЭЮЯАКМТ");
    QString code;
    code += letters[int(random.bounded(int(letters.size())))];
    code += letters[int(random.bounded(int(letters.size())))];
    code += QLatin1Char('-') + QString::number(10 + i);
    if (random.bounded(2))
        code += QLatin1Char('.') + QString::number(random.bounded(1, 10));
    return code;
}

// radius and kind are chosen per cell in layOut; kind is 0, 1 or 2.
struct Part {
    QPointF centre;
    double radius;
    int kind;
};

// Both lists run parallel to sheet.callouts, one entry per index.
struct Layout {
    QList<Part> parts;
    QList<QRectF> textBoxes;
};

// It modifies the sheet: it may lower textHeight and appends to callouts and otherTexts, so a
// caller laying out again must clear those lists first.
Layout layOut(CalloutSheet &sheet, int count, bool designations)
{
    QRandomGenerator random(quint32(sheet.seed) * 2654435761u + 11u);
    const double w = sheet.size.width(), h = sheet.size.height();
    // A 40 px margin all round, with 3.5 text heights more kept free at the bottom for the title
    // strip.
    const QRectF grid(40, 40, w - 80, h - 80 - 3.5 * sheet.textHeight);
    // Columns follow the grid's shape so that cells come out near square: 20 callouts on a 1000 ×
    // 700 grid give ceil(√28.6) = 6 columns and 4 rows, cells 166.7 × 175.
    const int cols = std::max(1, int(std::ceil(std::sqrt(count * grid.width() / grid.height()))));
    const int rows = std::max(1, (count + cols - 1) / cols);
    const double cw = grid.width() / cols, ch = grid.height() / rows;
    // Many callouts on a small sheet get smaller numbers, so that leaders keep their length.
    sheet.textHeight = std::min(sheet.textHeight, std::max(8, int(std::min(cw, ch) / 6)));
    const double th = sheet.textHeight;
    Layout layout;
    for (int i = 0; i < count; ++i) {
        const QRectF cell(grid.left() + (i % cols) * cw, grid.top() + (i / cols) * ch, cw, ch);
        const QString label = designations ? designation(random, i) : QString::number(i + 1);
        // An estimate of 0.58 text heights per character, since no font is measured here.
        const double tw = label.size() * 0.58 * th;
        Part part;
        // Radius 14–20% of the smaller cell side; the centre moves up to 6% of the cell from its
        // middle.
        part.radius = std::min(cw, ch) * (0.14 + random.bounded(0.06));
        part.centre = cell.center() + QPointF((random.bounded(1.0) - 0.5) * cw * 0.12, (random.bounded(1.0) - 0.5) * ch * 0.12);
        part.kind = int(random.bounded(3));
        SheetCallout callout;
        callout.label = label;
        // Callouts 7, 17, 27, … get no leader.
        callout.leader = i % 10 != 7;
        if (callout.leader) {
            // The text in a corner of the cell, the leader from beside it to a place on the part.
            const int corner = int(random.bounded(4));
            // Half a text height from the cell's edge: neighbouring callouts stand a text height apart.
            const double x = corner % 2 ? cell.right() - tw / 2 - th / 2 : cell.left() + tw / 2 + th / 2;
            const double y = corner / 2 ? cell.bottom() - th / 2 - th / 2 : cell.top() + th / 2 + th / 2;
            callout.textCentre = QPointF(x, y);
            // On the part's far half, so that the leader crosses to it.
            const QPointF away = part.centre - callout.textCentre;
            // The direction from the text to the part, turned by up to ±54°; the point lies 0.55
            // radius past the centre that way.
            const double angle = std::atan2(away.y(), away.x()) + (random.bounded(1.0) - 0.5) * M_PI * 0.6;
            callout.pointed = part.centre + QPointF(std::cos(angle), std::sin(angle)) * part.radius * 0.55;
        } else {
            // A number standing on its part, without a leader.
            callout.textCentre = part.centre;
            callout.pointed = part.centre;
        }
        // The ink of the text: capitals and digits are about three quarters of the font's size.
        layout.textBoxes << QRectF(callout.textCentre.x() - tw / 2, callout.textCentre.y() - 0.375 * th, tw, 0.75 * th);
        layout.parts << part;
        sheet.callouts << callout;
    }
    const double right = w - 40;
    const double bottom = h - 40;
    // Title texts sit one text height above the bottom 40 px margin.
    sheet.otherTexts << qMakePair(QPointF(right - 9 * th, bottom - th), QStringLiteral("СБОРОЧНЫЙ ЧЕРТЕЖ"));
    sheet.otherTexts << qMakePair(QPointF(right - 2 * th, bottom - th), QStringLiteral("М1:2"));
    sheet.otherTexts << qMakePair(QPointF(grid.left() + 3 * th, bottom - th), QStringLiteral("ЛИСТ 1"));
    if (count < 999)
        sheet.otherTexts << qMakePair(QPointF(grid.left() + 9 * th, bottom - th), QStringLiteral("999"));
    return layout;
}

void drawSheet(const CalloutSheet &sheet, const Layout &layout, SheetPen &pen)
{
    const double w = sheet.size.width(), h = sheet.size.height();
    const double th = sheet.textHeight;
    pen.outline(QPolygonF(QRectF(0.5, 0.5, w - 1, h - 1)), 1);
    pen.outline(QPolygonF(QRectF(20, 20, w - 40, h - 40)), 2);
    // The line across the sheet, 2 text heights above the bottom margin, separates the title
    // strip.
    pen.line(QPointF(20, h - 40 - 2 * th), QPointF(w - 20, h - 40 - 2 * th), 2);
    for (qsizetype i = 0; i < layout.parts.size(); ++i) {
        const Part &part = layout.parts[i];
        const QPointF c = part.centre;
        const double r = part.radius;
        switch (part.kind) {
        case 0:
            pen.circle(c, r, 2);
            pen.circle(c, r * 0.4, 1);
            break;
        case 1:
            pen.outline(QPolygonF(QRectF(c.x() - r, c.y() - r * 0.7, 2 * r, 1.4 * r)), 2);
            break;
        default: {
            QPolygonF hexagon;
            for (int k = 0; k < 6; ++k)
                hexagon << c + QPointF(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3)) * r;
            pen.outline(hexagon, 2);
            break;
        }
        }
        const SheetCallout &callout = sheet.callouts[i];
        if (callout.leader) {
            const QRectF box = layout.textBoxes[i];
            // The leader starts where it leaves the text box enlarged by 0.3 text heights, so it
            // stops short of the ink.
            const QPointF start = leaveBox(box.adjusted(-0.3 * th, -0.3 * th, 0.3 * th, 0.3 * th), callout.pointed);
            pen.line(start, callout.pointed, 1);
            // The dot radius is 0.12 text heights, never under 1.5 px.
            pen.dot(callout.pointed, std::max(1.5, th * 0.12));
        }
        pen.text(callout.textCentre, int(th), callout.label, true);
    }
    for (const auto &[at, text] : sheet.otherTexts)
        pen.text(at, int(th), text, false);
}

// DXF y runs upward, so each point is flipped about the sheet height; widths and bold are not
// passed on.
class DxfPen : public SheetPen {
public:
    DxfPen(picture::DxfWriter &writer, double height) : m_writer(writer), m_height(height) {}
    void line(QPointF a, QPointF b, int) override { m_writer.line(flip(a), flip(b)); }
    void outline(const QPolygonF &points, int) override
    {
        QList<QPointF> flipped;
        for (QPointF p : points)
            flipped << flip(p);
        m_writer.polyline(flipped, true);
    }
    void circle(QPointF centre, double radius, int) override { m_writer.circle(flip(centre), radius); }
    void dot(QPointF c, double r) override
    {
        // The four corners in Z order (two upper, then two lower in sheet pixels), the corner
        // order a DXF SOLID uses for a quadrilateral.
        m_writer.solid(flip(c + QPointF(-r, -r)), flip(c + QPointF(r, -r)), flip(c + QPointF(-r, r)), flip(c + QPointF(r, r)));
    }
    void text(QPointF centre, int height, const QString &text, bool) override
    {
        // Drawn at 0.7 of the pixel height, centred on the point both ways.
        m_writer.text(flip(centre), height * 0.7, text, 0, picture::DxfWriter::HAlign::Centre, picture::DxfWriter::VAlign::Middle);
    }

private:
    QPointF flip(QPointF p) const { return {p.x(), m_height - p.y()}; }
    picture::DxfWriter &m_writer;
    double m_height;
};

// Writes to an EmfWriter or WmfWriter in integer pixels; coordinates are rounded by toPoint.
template <typename Writer>
class MetafilePen : public SheetPen {
public:
    explicit MetafilePen(Writer &writer) : m_writer(writer) {}
    void line(QPointF a, QPointF b, int width) override { m_writer.polyline({a.toPoint(), b.toPoint()}, Qt::black, width); }
    void outline(const QPolygonF &points, int width) override
    {
        QList<QPoint> closed;
        for (QPointF p : points)
            closed << p.toPoint();
        // A QPolygonF made from a QRectF already repeats its first corner, so only the hexagon
        // gains a seventh point here.
        if (!closed.isEmpty() && closed.first() != closed.last())
            closed << closed.first();
        m_writer.polyline(closed, Qt::black, width);
    }
    void circle(QPointF c, double r, int width) override
    {
        m_writer.ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toRect(), Qt::black, width);
    }
    void dot(QPointF c, double r) override
    {
        // The rectangle is 2r + 1 wide so that small dots still cover whole pixels.
        m_writer.filledRectangle(QRectF(c.x() - r, c.y() - r, 2 * r + 1, 2 * r + 1).toRect(), Qt::black);
    }
    void text(QPointF centre, int height, const QString &text, bool bold) override
    {
        // Horizontally centred on x; the anchor is placed 0.55 height above the centre point.
        const QPoint anchor(int(std::lround(centre.x())), int(std::lround(centre.y() - height * 0.55)));
        // Only EMF text carries per-character advances, measured in Arial at the same size and
        // weight.
        if constexpr (std::is_same_v<Writer, picture::EmfWriter>) {
            // The widths of the font the text names, as a program writing EMF gives them.
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(height);
            font.setBold(bold);
            const QFontMetrics metrics(font);
            QList<int> advances;
            for (QChar c : text)
                advances << metrics.horizontalAdvance(c);
            m_writer.text(anchor, text, height, bold, Qt::black, Qt::AlignHCenter, advances);
        } else {
            m_writer.text(anchor, text, height, bold, Qt::black, Qt::AlignHCenter);
        }
    }

private:
    Writer &m_writer;
};

} // namespace

// The starting text height is the smaller side / 59, rounded, but at least 12: 1180 px gives 20.
// layOut may lower it afterwards.
CalloutSheet makeCalloutSheet(int count, int seed, QSize size, bool designations)
{
    CalloutSheet sheet;
    sheet.size = size;
    sheet.seed = seed;
    sheet.designations = designations;
    sheet.textHeight = std::max(12, int(std::lround(std::min(size.width(), size.height()) / 59.0)));
    layOut(sheet, count, designations);
    return sheet;
}

WrittenSheet writeCalloutSheet(const CalloutSheet &sheet, SheetFormat format)
{
    // The lists are cleared because layOut appends to them; the copy also receives any change
    // layOut makes to textHeight.
    CalloutSheet copy = sheet;
    copy.callouts.clear();
    copy.otherTexts.clear();
    const Layout layout = layOut(copy, int(sheet.callouts.size()), sheet.designations);
    WrittenSheet written;
    if (format == SheetFormat::Dxf) {
        picture::DxfWriter writer;
        writer.setColour(7);
        DxfPen pen(writer, sheet.size.height());
        drawSheet(copy, layout, pen);
        written.file = writer.toDxf();
        // The file is read back to learn its extents and natural size; if that fails, the file is
        // returned without callouts.
        const std::optional<picture::DxfDrawing> drawing = picture::readDxf(written.file);
        if (!drawing)
            return written;
        // Sheet pixels to natural pixels by the mapping the painter uses.
        const QRectF extents = drawing->extents();
        const QRectF area = picture::dxfDrawingArea(QRectF(QPointF(0, 0), QSizeF(drawing->naturalSize())));
        // A uniform scale that fits the extents into the drawing area.
        const double scale = std::min(area.width() / extents.width(), area.height() / extents.height());
        // Flips the sheet's y into DXF y, moves it about the extents' centre, scales, and flips
        // again into y-down natural pixels.
        const auto toNatural = [&](QPointF p) {
            return QPointF(area.center().x() + (p.x() - extents.center().x()) * scale,
                           area.center().y() - ((sheet.size.height() - p.y()) - extents.center().y()) * scale);
        };
        for (SheetCallout c : copy.callouts) {
            c.pointed = toNatural(c.pointed);
            c.textCentre = toNatural(c.textCentre);
            written.callouts << c;
        }
        return written;
    }
    if (format == SheetFormat::Emf) {
        picture::EmfWriter writer(sheet.size);
        MetafilePen<picture::EmfWriter> pen(writer);
        drawSheet(copy, layout, pen);
        written.file = writer.finish();
    } else {
        picture::WmfWriter writer(sheet.size);
        MetafilePen<picture::WmfWriter> pen(writer);
        drawSheet(copy, layout, pen);
        written.file = writer.finish();
    }
    const picture::LoadedPicture loaded = picture::loadPictureData(written.file);
    // If the picture cannot be loaded, the sheet's own size is used, so the scale is 1.
    const QSizeF natural = loaded ? QSizeF(loaded.picture->naturalSize()) : QSizeF(sheet.size);
    const double sx = natural.width() / sheet.size.width(), sy = natural.height() / sheet.size.height();
    for (SheetCallout c : copy.callouts) {
        c.pointed = QPointF(c.pointed.x() * sx, c.pointed.y() * sy);
        c.textCentre = QPointF(c.textCentre.x() * sx, c.textCentre.y() * sy);
        written.callouts << c;
    }
    return written;
}

ScannedSheet scanCalloutSheet(const CalloutSheet &sheet, const ScanSettings &settings, int seed)
{
    // Drawn from the EMF: its lines grow with the resolution, as a plotter's pens do.
    const WrittenSheet emf = writeCalloutSheet(sheet, SheetFormat::Emf);
    const picture::LoadedPicture loaded = picture::loadPictureData(emf.file);
    ScannedSheet scan;
    if (!loaded)
        return scan;
    // 96 dpi maps to one sheet pixel: at 300 dpi k = 3.125, and a 1000 × 700 picture becomes 3125
    // × 2188. sx and sy come from the rounded size, so the callouts match it.
    const double k = settings.dpi / 96.0;
    const QSizeF natural(loaded.picture->naturalSize());
    const QSize size(int(std::lround(natural.width() * k)), int(std::lround(natural.height() * k)));
    const double sx = size.width() / natural.width(), sy = size.height() / natural.height();
    scan.image = QImage(size, QImage::Format_RGB32);
    scan.image.fill(Qt::white);
    // Turns about the image centre; the callouts get the same transform below so they stay on
    // their ink.
    QTransform turn;
    turn.translate(size.width() / 2.0, size.height() / 2.0);
    turn.rotate(settings.skewDegrees);
    turn.translate(-size.width() / 2.0, -size.height() / 2.0);
    {
        // The painter lives in its own block so it ends before the pixels are changed below.
        QPainter painter(&scan.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setTransform(turn);
        loaded.picture->render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    for (SheetCallout c : emf.callouts) {
        c.pointed = turn.map(QPointF(c.pointed.x() * sx, c.pointed.y() * sy));
        c.textCentre = turn.map(QPointF(c.textCentre.x() * sx, c.textCentre.y() * sy));
        scan.callouts << c;
    }
    if (settings.noise > 0) {
        QRandomGenerator random(quint32(seed) * 40503u + 7u);
        // Noise is a fraction of the pixel count: 0.01 on 3125 × 2188 sets 68375 random pixels to
        // random greys, and the same pixel may be hit twice.
        const qint64 flips = qint64(settings.noise * size.width() * size.height());
        for (qint64 i = 0; i < flips; ++i) {
            const int g = int(random.bounded(256));
            scan.image.setPixel(int(random.bounded(size.width())), int(random.bounded(size.height())), qRgb(g, g, g));
        }
    }
    // A negative quality skips the JPEG step. Otherwise the image is encoded and decoded again, so
    // it carries compression artefacts.
    if (settings.jpegQuality >= 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        scan.image.save(&buffer, "JPEG", settings.jpegQuality);
        scan.image = QImage::fromData(bytes, "JPEG");
    }
    return scan;
}

} // namespace ecat::samples
