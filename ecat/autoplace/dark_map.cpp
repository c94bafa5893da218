/*
 * Turns an 8-bit grey image into ink and its connected pieces. inkThreshold picks a grey level by
 * Otsu's method, darkPixels marks every pixel at or below it, and pieces groups the marked pixels
 * into 8-connected components with their boxes and pixel counts.
 */
#include "autoplace/dark_map.h"

#include <array>
#include <numeric>

namespace ecat::autoplace {

int inkThreshold(const QImage &grey)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    double sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += double(i) * histogram[i];
    double sumBelow = 0, best = -1;
    qint64 below = 0;
    int threshold = 128;
    // Each t splits the pixels into those ≤ t and those > t and scores below·above·(mean
    // difference)²; the first t with the top score wins. For an image that is half 0 and half 255,
    // every t from 0 to 254 scores the same, so 0 is chosen.
    for (int t = 0; t < 256; ++t) {
        below += histogram[t];
        // Levels before the first used one are skipped, and at the last used one `above` reaches 0
        // and the loop ends. A single-level or empty image therefore never scores and keeps 128.
        if (below == 0)
            continue;
        const qint64 above = total - below;
        if (above == 0)
            break;
        sumBelow += double(t) * histogram[t];
        const double meanBelow = sumBelow / below;
        const double meanAbove = (sum - sumBelow) / above;
        const double between = double(below) * double(above) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    // A blank page has no ink: keep the threshold well below paper white.
    return std::min(threshold, 200);
}

DarkMap darkPixels(const QImage &grey, int threshold)
{
    DarkMap map;
    map.width = grey.width();
    map.height = grey.height();
    map.dark.assign(size_t(map.width) * map.height, 0);
    for (int y = 0; y < map.height; ++y) {
        const uchar *row = grey.constScanLine(y);
        quint8 *out = map.dark.data() + size_t(y) * map.width;
        for (int x = 0; x < map.width; ++x)
            out[x] = row[x] <= threshold;
    }
    return map;
}

QList<Piece> pieces(const DarkMap &map, std::vector<qint32> *labelsOut)
{
    // Two passes with union-find over provisional labels.
    std::vector<qint32> labels(size_t(map.width) * map.height, 0);
    // Label 0 means ground, so parent[0] is reserved and provisional labels start at 1.
    std::vector<qint32> parent{0};
    const auto find = [&parent](qint32 a) {
        while (parent[a] != a) {
            // Path halving: each step points a node at its grandparent, shortening chains for
            // later finds.
            parent[a] = parent[parent[a]];
            a = parent[a];
        }
        return a;
    };
    const auto join = [&](qint32 a, qint32 b) {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    };
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const size_t i = size_t(y) * map.width + x;
            if (!map.dark[i])
                continue;
            qint32 label = 0;
            const auto look = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= map.width)
                    return;
                const qint32 other = labels[size_t(ny) * map.width + nx];
                if (!other)
                    return;
                if (!label)
                    label = other;
                else
                    join(label, other);
            };
            // In raster order only the west and three upper neighbours have been visited. A pixel
            // that sees two labelled neighbours joins them, as at the bottom of a V whose arms
            // began as separate labels.
            look(x - 1, y);
            look(x - 1, y - 1);
            look(x, y - 1);
            look(x + 1, y - 1);
            if (!label) {
                label = qint32(parent.size());
                parent.push_back(label);
            }
            labels[i] = label;
        }
    }
    struct Extent {
        int x0, y0, x1, y1, pixels;
    };
    // Roots are numbered densely in the order their first pixel appears, so pieces come out in
    // raster order of their topmost-leftmost pixel.
    std::vector<qint32> index(parent.size(), -1);
    std::vector<Extent> extents;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const size_t i = size_t(y) * map.width + x;
            if (!labels[i])
                continue;
            const qint32 root = find(labels[i]);
            if (index[root] < 0) {
                index[root] = qint32(extents.size());
                extents.push_back({x, y, x, y, 0});
            }
            Extent &e = extents[size_t(index[root])];
            e.x0 = std::min(e.x0, x);
            e.x1 = std::max(e.x1, x);
            // Rows arrive in order, so the first pixel already fixed y0 and the current row is the
            // lowest so far.
            e.y1 = y;
            ++e.pixels;
            // Labels are rewritten to index + 1, matching the order of the returned list.
            labels[i] = index[root] + 1;
        }
    }
    QList<Piece> result;
    result.reserve(qsizetype(extents.size()));
    for (const Extent &e : extents)
        result << Piece{QRect(QPoint(e.x0, e.y0), QPoint(e.x1, e.y1)), e.pixels};
    if (labelsOut)
        *labelsOut = std::move(labels);
    return result;
}

} // namespace ecat::autoplace
