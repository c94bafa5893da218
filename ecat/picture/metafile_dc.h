#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

// The device context that EMF and WMF records act on, drawn with QPainter: mapping, world
// transform, the selected pen, brush and font, text and background settings, clipping, the
// object table, the save stack and the path under construction.
namespace ecat::picture::metafile {

// Values of the GDI enumerations the players share.
enum MapMode { MmText = 1, MmLoMetric, MmHiMetric, MmLoEnglish, MmHiEnglish, MmTwips, MmIsotropic, MmAnisotropic };
enum PenStyle { PsSolid = 0, PsDash, PsDot, PsDashDot, PsDashDotDot, PsNull, PsInsideFrame, PsUserStyle, PsAlternate };
enum BrushStyle { BsSolid = 0, BsNull = 1, BsHatched = 2, BsPattern = 3, BsDibPattern = 5, BsDibPatternPt = 6 };
enum TextAlign : quint32 { TaUpdateCp = 1, TaRight = 2, TaCenter = 6, TaBottom = 8, TaBaseline = 24 };

struct PenSpec {
    int style = PsSolid;       // low four bits of the GDI style
    double width = 0;          // logical units; 0 draws one device pixel
    bool cosmetic = true;
    QColor colour = Qt::black;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    QList<qreal> dashes;       // user style, logical units
};

struct BrushSpec {
    int style = BsSolid;
    QColor colour = Qt::white;
    int hatch = 0;
    QImage pattern;
    // A 1-bit pattern (black for 0, white for 1) painted in the text colour for its 0-bits and
    // the background colour for its 1-bits, as they are when it is used.
    bool monochrome = false;
};

struct FontSpec {
    int height = -16;          // logical units: negative is the character height, positive the cell
    int width = 0;
    int escapement = 0;        // tenths of a degree
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QString face = QStringLiteral("Arial");
};

struct Region {
    QPainterPath path;         // logical units of the record that made it
};

// A palette or bitmap: it takes its place in the table but draws nothing.
struct OtherObject {};

using GdiObject = std::variant<std::monostate, PenSpec, BrushSpec, FontSpec, Region, OtherObject>;

struct DcState {
    int mapMode = MmText;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    QColor textColour = Qt::black;
    QColor bkColour = Qt::white;
    bool opaque = true;
    quint32 textAlign = 0;
    bool winding = false;
    int rop2 = 13; // R2_COPYPEN
    bool clockwise = false;
    std::optional<QPainterPath> clip; // device units
    QPointF current;
};

// Text kept for tests: the decoded string of every text record drawn.
struct TextRun {
    QString text;
    QPointF position; // in the target's coordinates
};

// A record's bytes, read little-endian; reads outside the record give 0.
struct RecordView {
    const char *data = nullptr;
    qsizetype size = 0;
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at <= size && length <= size - at; }
    quint8 u8(qint64 at) const { return has(at, 1) ? quint8(data[at]) : 0; }
    quint16 u16(qint64 at) const { return has(at, 2) ? qFromLittleEndian<quint16>(data + at) : 0; }
    qint16 i16(qint64 at) const { return qint16(u16(at)); }
    quint32 u32(qint64 at) const { return has(at, 4) ? qFromLittleEndian<quint32>(data + at) : 0; }
    qint32 i32(qint64 at) const { return qint32(u32(at)); }
    float f32(qint64 at) const
    {
        const quint32 bits = u32(at);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    QByteArrayView bytes(qint64 at, qint64 length) const { return has(at, length) ? QByteArrayView(data + at, length) : QByteArrayView(); }
};

inline QColor colourRef(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// A colour whose high byte is none of GDI's three kinds is refused by GDI: the setting stays.
inline bool validColourRef(quint32 c) { return (c >> 24) <= 2; }

// Code page of a font character set; cp1252 for the ones not listed.
const char *codePageOfCharset(int charset);
QString decodeText(const QByteArray &bytes, int charset);

class MetafileDc {
public:
    // `deviceToTarget` maps the metafile's device units into the painter's coordinates;
    // `pixelsPerMm` is the device's resolution, for the metric mapping modes.
    MetafileDc(QPainter &painter, const QTransform &deviceToTarget, QSizeF pixelsPerMm, size_t objectSlots);
    ~MetafileDc();

    DcState &state() { return m_state; }
    const DcState &state() const { return m_state; }

    void setMapMode(int mode);
    void setWindowOrg(QPointF p) { m_state.windowOrg = p; }
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p) { m_state.viewportOrg = p; }
    void setViewportExt(QSizeF s);
    void scaleWindowExt(double xNum, double xDen, double yNum, double yDen);
    void scaleViewportExt(double xNum, double xDen, double yNum, double yDen);
    bool viewportExtSet() const { return m_viewportExtSet; }

    void save();
    void restore(int relative);

    // Object table. Handles outside the table are ignored.
    bool putObject(size_t index, GdiObject object);
    size_t firstFreeSlot() const; // WMF objects take the lowest free slot
    void deleteObject(size_t index);
    void selectObject(size_t index);
    void selectStockObject(quint32 index);
    const GdiObject *object(size_t index) const;

    QTransform pageTransform() const;  // page (after world) to device
    QTransform logicalToDevice() const { return m_state.world * pageTransform(); }
    QTransform logicalToTarget() const { return logicalToDevice() * m_deviceToTarget; }

    // Drawing in logical units.
    void drawShape(const QPainterPath &path, bool fill, bool stroke);
    void strokeOnly(const QPainterPath &path) { drawShape(path, false, true); }
    void fillWith(const QPainterPath &path, const BrushSpec &brush);
    void fillRectDevice(const QRectF &logical, const QColor &colour);
    void drawText(QPointF reference, const QString &text, const QList<double> &dx, quint32 options,
                  const std::optional<QRectF> &rect);
    void drawImage(const QRectF &logicalTarget, const QImage &image, const QRectF &source, quint32 rop);
    void setPixel(QPointF p, QColor colour);

    // Clipping, in logical units of the current transform.
    void intersectClipRect(const QRectF &logical);
    void excludeClipRect(const QRectF &logical);
    void setClipRegion(const QPainterPath *deviceOrNull, int mode);
    void offsetClip(QPointF logicalOffset);
    QPainterPath toDevice(const QPainterPath &logical) const { return logicalToDevice().map(logical); }

    // Path under construction (BeginPath … EndPath); shapes go into it while it is open.
    void beginPath();
    void endPath() { m_pathOpen = false; }
    void abortPath();
    bool pathOpen() const { return m_pathOpen; }
    QPainterPath &path() { return m_path; }
    void closeFigure();
    void fillPath() { usePath(true, false); }
    void strokePath() { usePath(false, true); }
    void strokeAndFillPath() { usePath(true, true); }
    void selectClipPath(int mode);

    // Adds the shape to the open path, or draws it.
    void shape(const QPainterPath &path, bool fill, bool stroke);
    // Lines from the current position (LineTo, PolylineTo, PolyBezierTo).
    void lineTo(QPointF p);
    void moveTo(QPointF p);

    QPainterPath arcPath(const QRectF &box, QPointF start, QPointF end, int kind) const; // 0 arc, 1 chord, 2 pie

    QList<TextRun> textRuns() const { return m_textRuns; }
    // The painter's clipping was changed by other drawing: set it again before the next.
    void touchClip() { m_clipDirty = true; }
    bool stopped() const { return m_stopped; }
    void stop() { m_stopped = true; }

private:
    void applyClip();
    QPen makePen(const QTransform &toTarget) const;
    QBrush makeBrush(const BrushSpec &brush) const;
    void usePath(bool fill, bool stroke);
    void setPainterTransform(const QTransform &toTarget);

    QPainter &m_painter;
    QTransform m_base;
    QTransform m_deviceToTarget;
    QSizeF m_pixelsPerMm;
    bool m_baseClipping = false;
    QPainterPath m_baseClip;
    std::optional<QRect> m_baseRect; // the device's own rectangle, set by us, in device pixels
    DcState m_state;
    std::vector<DcState> m_stack;
    std::vector<GdiObject> m_objects;
    bool m_clipDirty = true;
    bool m_viewportExtSet = false;
    bool m_pathOpen = false;
    bool m_stopped = false;
    QPainterPath m_path;
    QList<TextRun> m_textRuns;
};

} // namespace ecat::picture::metafile
