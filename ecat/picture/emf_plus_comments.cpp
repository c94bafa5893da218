#include "picture/emf_plus_comments.h"

namespace ecat::picture::metafile {

namespace {

constexpr quint32 kEmrComment = 70;
constexpr quint32 kEmfPlusId = 0x2B464D45; // "EMF+"
// The EMF+ records that tell how a file draws: its header, and GetDC handing drawing to GDI.
constexpr quint16 kPlusHeader = 0x4001, kPlusGetDc = 0x4004;

// EMF records that put something on the page.
bool drawsSomething(quint32 type)
{
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: // polybezier … polypolygon
    case 15: case 41: case 42: case 43: case 44: case 45: case 46: case 47: // pixel, arcs, shapes
    case 54: case 55: case 56: case 62: case 63: case 64: // lines, paths
    case 71: case 72: case 73: case 74: // regions
    case 76: case 77: case 78: case 79: case 80: case 81: // bitmaps
    case 83: case 84: case 96: case 97: case 108: // texts
    case 85: case 86: case 87: case 88: case 89: case 90: case 91: case 92: // 16-bit shapes
    case 114: case 116: case 118: // alpha blend, transparent blit, gradient fill
        return true;
    default: return false;
    }
}

} // namespace

RecordView emfPlusData(const RecordView &comment)
{
    if (comment.u32(0) != kEmrComment || comment.size < 16 || comment.u32(12) != kEmfPlusId)
        return {};
    const qint64 length = qint64(comment.u32(8)) - 4;
    if (length <= 0 || !comment.has(16, length))
        return {};
    return RecordView{comment.data + 16, qsizetype(length)};
}

bool drawsOnlyEmfPlus(const QByteArray &emf)
{
    const RecordView whole{emf.constData(), emf.size()};
    bool header = false, gdi = false;
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 type = whole.u32(at), size = whole.u32(at + 4);
        if (size < 8 || qint64(size) > emf.size() - at)
            break;
        const RecordView plus = emfPlusData(RecordView{emf.constData() + at, qsizetype(size)});
        if (plus.size > 0) {
            gdi = false;
            for (qint64 p = 0; p + 12 <= plus.size;) {
                const quint16 t = plus.u16(p);
                const quint32 s = plus.u32(p + 4);
                header = header || t == kPlusHeader;
                gdi = gdi || t == kPlusGetDc;
                if (s < 12 || s > plus.size - p)
                    break;
                p += s;
            }
        } else if (drawsSomething(type) && !gdi) {
            return false;
        }
        at += size;
        if (type == 14) // EMR_EOF
            break;
    }
    return header;
}

} // namespace ecat::picture::metafile
