#include "autoplace/raster_callouts.h"

#include "autoplace/dark_map.h"
#include "autoplace/leader_trace.h"
#include "autoplace/ocr_reader.h"

#include <QPainter>
#include <cmath>
#include <map>

namespace ecat::autoplace {

namespace {

bool characterShaped(const Piece &p)
{
    const int w = p.box.width(), h = p.box.height();
    const double density = double(p.pixels) / (double(w) * h);
    return h >= 7 && h >= w * 1.1 && h <= w * 8 && density > 0.08 && density < 0.7;
}

} // namespace

double characterHeight(const QImage &grey, int threshold)
{
    // Large pictures are measured at a reduced size: the count is what matters.
    const int longest = std::max(grey.width(), grey.height());
    const double reduce = longest > 3000 ? 3000.0 / longest : 1.0;
    const QImage measured = reduce < 1 ? grey.scaled(int(grey.width() * reduce), int(grey.height() * reduce),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       : grey;
    const DarkMap map = darkPixels(measured, threshold);
    std::map<int, int> bins; // heights in steps of about 8 %
    QList<int> heights;
    for (const Piece &p : pieces(map)) {
        if (!characterShaped(p))
            continue;
        heights << p.box.height();
        ++bins[int(std::lround(std::log(double(p.box.height())) / std::log(1.08)))];
    }
    if (bins.empty())
        return 0;
    int bestBin = 0, bestCount = -1;
    for (const auto &[bin, count] : bins) {
        const int around = count + (bins.count(bin - 1) ? bins[bin - 1] : 0) + (bins.count(bin + 1) ? bins[bin + 1] : 0);
        if (around > bestCount) {
            bestCount = around;
            bestBin = bin;
        }
    }
    return std::pow(1.08, bestBin) / reduce;
}

QList<FoundText> rasterCallouts(const QImage &image, QString *error, const WantedText &wanted)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (image.hasAlphaChannel()) {
        // Transparent ground reads as paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        grey = flat.convertToFormat(QImage::Format_Grayscale8);
    }
    if (grey.isNull())
        return {};
    const int threshold = inkThreshold(grey);
    const double height = characterHeight(grey, threshold);
    if (height <= 0)
        return {};
    const double scale = std::clamp(kReadingHeight / height, 0.2, 3.0);
    const QImage work = std::abs(scale - 1) < 0.05
        ? grey
        : grey.scaled(std::max(1, int(std::lround(grey.width() * scale))), std::max(1, int(std::lround(grey.height() * scale))),
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int workThreshold = inkThreshold(work);
    const DarkMap map = darkPixels(work, workThreshold);
    // Leaders are thin and come out of a scan light grey in places: they are followed on a
    // lighter threshold than the characters are read at.
    const DarkMap lines = darkPixels(work, std::min(230, workThreshold + (255 - workThreshold) / 3));

    // Only pieces the size of characters are read: part outlines, leaders, frames and balloons
    // round the numbers go, and with them most of what could be misread.
    std::vector<qint32> labels;
    const QList<Piece> all = pieces(map, &labels);
    const double h = kReadingHeight;
    std::vector<char> keep(size_t(all.size()) + 1, 0);
    QList<int> kept;
    for (int i = 0; i < all.size(); ++i) {
        const QRect b = all[i].box;
        if (b.height() <= 1.8 * h && b.width() <= 3.2 * h && all[i].pixels >= 4) {
            keep[size_t(i) + 1] = 1;
            kept << i;
        }
    }
    QImage clean(work.size(), QImage::Format_Grayscale8);
    clean.fill(255);
    for (int y = 0; y < map.height; ++y) {
        uchar *row = clean.scanLine(y);
        const qint32 *l = labels.data() + size_t(y) * map.width;
        for (int x = 0; x < map.width; ++x)
            if (l[x] && keep[size_t(l[x])])
                row[x] = 0;
    }

    // Pieces side by side on one line, less than 0.7 of a height apart, make a word; a word needs
    // a piece of a character's height ("-" and "." alone are not words).
    std::sort(kept.begin(), kept.end(), [&all](int a, int b) { return all[a].box.left() < all[b].box.left(); });
    QList<QRect> words;
    QList<bool> tall;
    for (int i : std::as_const(kept)) {
        const QRect b = all[i].box;
        const bool isTall = b.height() >= 0.55 * h;
        const double mid = b.center().y();
        int joined = -1;
        for (int w = int(words.size()) - 1; w >= 0 && joined < 0; --w) {
            const QRect &word = words[w];
            if (b.left() - word.right() > 0.7 * h)
                continue;
            if (b.left() - word.right() < -0.3 * h || word.left() > b.left())
                continue;
            // On the same line: sharing most of the height, or a small mark inside the word's span.
            const int overlap = std::min(word.bottom(), b.bottom()) - std::max(word.top(), b.top());
            const bool sameLine = isTall && tall[w] ? overlap > 0.5 * std::min(word.height(), b.height())
                                                    : mid > word.top() - 0.1 * h && mid < word.bottom() + 0.1 * h;
            if (sameLine && (tall[w] || isTall))
                joined = w;
        }
        if (joined >= 0) {
            words[joined] = words[joined].united(b);
            tall[joined] = tall[joined] || isTall;
        } else {
            words << b;
            tall << isTall;
        }
    }
    QList<QRect> boxes, inked;
    for (int w = 0; w < words.size(); ++w) {
        if (tall[w] && words[w].height() <= 1.8 * h && words[w].width() <= 14 * h) {
            inked << words[w];
            boxes << words[w].adjusted(-int(0.25 * h), -int(0.25 * h), int(0.25 * h), int(0.25 * h));
        }
    }
    const QList<OcrWord> read = readWords(clean, boxes, error, wanted);

    QList<FoundText> found;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const OcrWord &word = read[i];
        if (word.text.isEmpty())
            continue;
        FoundText f;
        f.text = word.text;
        f.source = CalloutSource::Ocr;
        const QRectF box(inked[i]); // the pieces' own box, without the margin
        f.box = QRectF(box.topLeft() / scale, box.size() / scale);
        f.pointed = f.attach = f.box.center();
        if (const std::optional<TracedLeader> leader = traceLeader(lines, box, box.height())) {
            f.hasLeader = true;
            f.attach = leader->attach / scale;
            f.pointed = leader->end / scale;
        }
        f.score = std::clamp(word.confidence / 100.0, 0.0, 1.0) * (f.hasLeader ? 1.0 : 0.8);
        found << f;
    }
    return found;
}

} // namespace ecat::autoplace
