#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QtEndian>

// The record layer of EMF and WMF files: structure checks, a writer of each, and adding pen
// strokes to an existing file.
namespace ecat::picture {

inline constexpr quint32 kEmrHeader = 1;
inline constexpr quint32 kEmrEof = 14;
inline constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"
inline constexpr quint32 kWmfPlaceableKey = 0x9AC6CDD7;
inline constexpr int kLargestMetafileSide = 30000;

inline quint16 readU16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.constData() + at) : 0;
}
inline quint32 readU32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

bool checkEmfStructure(const QByteArray &data, QString *error);
bool checkWmfStructure(const QByteArray &data, QString *error);

// A stroke drawn over a picture, in natural pixels.
struct PenStroke {
    QList<QPoint> points;
    QColor colour = Qt::black;
    int width = 1;
};

// Writes a new EMF of the given size in pixels (96 per inch; logical units are pixels).
class EmfWriter {
public:
    explicit EmfWriter(QSize size);
    void polyline(const QList<QPoint> &points, QColor colour = Qt::black, int width = 1);
    void ellipse(const QRect &box, QColor colour = Qt::black, int width = 1);
    void rectangle(const QRect &box, QColor colour = Qt::black, int width = 1);
    void text(QPoint topLeft, const QString &text, int pixelHeight, bool bold = false, QColor colour = Qt::black);
    // Text hanging from `anchor`, which is its left end, centre or right end by `horizontal`;
    // `advances` (pixels, one per character) place the characters, else an average width does.
    void text(QPoint anchor, const QString &text, int pixelHeight, bool bold, QColor colour, Qt::Alignment horizontal,
              const QList<int> &advances = {});
    // A rectangle filled solid, or with one of GDI's six hatches (0 horizontal … 5 diagonal
    // cross), without an outline; a polyline in one of GDI's pen styles (1 dash, 2 dot, …); a pie
    // or chord filled solid with a black outline, from `start` counter-clockwise to `end`; text
    // on an opaque background.
    void filledRectangle(const QRect &box, QColor colour, int hatch = -1);
    void styledPolyline(const QList<QPoint> &points, QColor colour, int width, int penStyle);
    void pie(const QRect &box, QPoint start, QPoint end, QColor colour, bool chord = false);
    void opaqueText(QPoint topLeft, const QString &text, int pixelHeight, QColor colour, QColor background);
    // The world transform and a clipping rectangle for what follows, kept until restoreState.
    void setWorldTransform(const QTransform &transform);
    void intersectClip(const QRect &box);
    void saveState();
    void restoreState();
    QByteArray finish();

private:
    void record(quint32 type, const QByteArray &body);
    quint32 createPen(QColor colour, int width);
    quint32 createStyledPen(QColor colour, int width, quint32 style);
    quint32 createBrush(QColor colour, int hatch);
    bool m_opaqueText = false;
    void select(quint32 handle);
    void remove(quint32 handle);
    QByteArray m_records;
    quint32 m_count = 0;
    quint32 m_nextHandle = 1;
    quint32 m_handles = 1;
    QSize m_size;
};

// Writes a new placeable WMF of the given size in pixels (96 units per inch).
class WmfWriter {
public:
    explicit WmfWriter(QSize size);
    void polyline(const QList<QPoint> &points, QColor colour = Qt::black, int width = 1);
    void ellipse(const QRect &box, QColor colour = Qt::black, int width = 1);
    void rectangle(const QRect &box, QColor colour = Qt::black, int width = 1);
    void text(QPoint topLeft, const QString &text, int pixelHeight, bool bold = false, QColor colour = Qt::black);
    // Text hanging from `anchor`, which is its left end, centre or right end by `horizontal`.
    void text(QPoint anchor, const QString &text, int pixelHeight, bool bold, QColor colour, Qt::Alignment horizontal);
    // A rectangle filled solid, or with one of GDI's six hatches (0 horizontal … 5 diagonal
    // cross), without an outline; a polyline in one of GDI's pen styles (1 dash, 2 dot, …); a pie
    // or chord filled solid with a black outline, from `start` counter-clockwise to `end`; text
    // on an opaque background.
    void filledRectangle(const QRect &box, QColor colour, int hatch = -1);
    void styledPolyline(const QList<QPoint> &points, QColor colour, int width, int penStyle);
    void pie(const QRect &box, QPoint start, QPoint end, QColor colour, bool chord = false);
    void opaqueText(QPoint topLeft, const QString &text, int pixelHeight, QColor colour, QColor background);
    QByteArray finish();

private:
    void record(quint16 function, const QByteArray &params);
    int createPen(QColor colour, int width);
    int createStyledPen(QColor colour, int width, quint16 style);
    int createBrush(QColor colour, int hatch);
    bool m_opaqueText = false;
    int newObject();
    void select(int index);
    void remove(int index);
    QByteArray m_records;
    quint32 m_largestRecord = 0;
    int m_objects = 0;
    int m_peakObjects = 0;
    QSize m_size;
};

// Adds pen strokes (natural pixels) over an existing metafile and returns the new file; the
// original records are kept as they are. Empty with `error` set when the file is damaged or
// its coordinate system cannot be told.
QByteArray addStrokesToEmf(const QByteArray &emf, QSize naturalSize, const QList<PenStroke> &strokes, QString *error);
QByteArray addStrokesToWmf(const QByteArray &wmf, QSize naturalSize, const QList<PenStroke> &strokes, QString *error);

} // namespace ecat::picture
