#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <vector>

// A drawing's dark pixels, and the connected pieces they form.
namespace ecat::autoplace {

struct DarkMap {
    int width = 0;
    int height = 0;
    std::vector<quint8> dark; // 1 dark, 0 ground; row after row
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && dark[size_t(y) * width + x]; }
};

// The grey level that parts ink from paper best (Otsu); an 8-bit grey image.
int inkThreshold(const QImage &grey);
DarkMap darkPixels(const QImage &grey, int threshold);

struct Piece {
    QRect box;
    int pixels = 0;
};
// 8-connected pieces; `labels`, when given, receives each pixel's piece index + 1 (0 ground).
QList<Piece> pieces(const DarkMap &map, std::vector<qint32> *labels = nullptr);

} // namespace ecat::autoplace
