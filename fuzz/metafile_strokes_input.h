#pragma once

#include "picture/metafile_records.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <cstddef>
#include <cstdint>

// The stroke fuzzers' input: the metafile, then a trailer of kStrokeTrailer bytes giving the
// natural size and up to two strokes. make_corpus writes seeds in this layout.
namespace ecat::fuzz {

inline constexpr qsizetype kStrokeTrailer = 32;

struct StrokeInput {
    QByteArray file;
    QSize natural;
    QList<ecat::picture::PenStroke> strokes;
};

inline StrokeInput splitStrokeInput(const uint8_t *data, size_t size)
{
    StrokeInput input;
    const qsizetype fileSize = qMax<qsizetype>(0, qsizetype(size) - kStrokeTrailer);
    // No copy of the file: a read past it lands outside libFuzzer's buffer and is caught.
    input.file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), fileSize);
    QByteArray trailer(reinterpret_cast<const char *>(data) + fileSize, qsizetype(size) - fileSize);
    trailer.resize(kStrokeTrailer, '\0');
    auto i16 = [&](int at) { return int(qint16(ecat::picture::readU16(trailer, at))); };
    input.natural = QSize(ecat::picture::readU16(trailer, 0), ecat::picture::readU16(trailer, 2));
    ecat::picture::PenStroke first;
    ecat::picture::PenStroke second;
    for (int p = 0; p < 7; ++p) {
        const QPoint point(i16(4 + p * 4), i16(6 + p * 4));
        (p < 4 ? first : second).points << point;
    }
    first.width = 1 + (trailer[4] & 0x0F);
    first.colour = QColor::fromRgb(quint8(trailer[5]), quint8(trailer[6]), quint8(trailer[7]));
    second.width = 1 + (trailer[20] & 0x3F);
    input.strokes << first << second;
    return input;
}

} // namespace ecat::fuzz
