/*
 * Writes each page of a document as an EMF or WMF metafile, one file per page. pageMetafile is a
 * template over the writer type: it draws every band line as a two-point polyline and every
 * visible text line at its anchor point, all converted from page units to 96-dpi pixels. Only the
 * EMF writer also receives the per-character advances that advancesOf computes.
 */
#include "report/export_writers.h"
#include "report/report_export.h"
#include "report/report_file.h"
#include "report/report_text.h"

#include "picture/metafile_records.h"

#include <QFontMetricsF>
#include <cmath>
#include <type_traits>

namespace ecat::report {

namespace {

// Metafile pages count in pixels at 96 to the inch, as the picture kit reads them.
constexpr double kScale = 96.0 / kUnitsPerInch;

int px(double units) { return int(std::lround(units * kScale)); }
QPoint px(QPointF p) { return QPoint(px(p.x()), px(p.y())); }

// Where each character of an EMF text goes: the widths of the report font at the text's pixel
// size, rounded so that their sum stays true to the whole line.
QList<int> advancesOf(const QString &line, int pixelHeight, bool bold)
{
    // Advances are the steps between running sums that are rounded as they go. Example: widths
    // 6.4, 6.4, 6.4 give sums 6.4, 12.8 and 19.2, which round to 6, 13 and 19, so the advances are
    // 6, 7 and 6 (19 in all), where rounding each width alone would give 18.
    QFont font(reportFontFamily());
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    // Without hinting, the widths are the font's scaled design widths rather than grid-fitted
    // ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    QList<int> advances;
    double sum = 0;
    long placed = 0;
    for (const QChar c : line) {
        sum += metrics.horizontalAdvance(c);
        advances << int(std::lround(sum) - placed);
        placed = std::lround(sum);
    }
    return advances;
}

template <typename Writer>
QByteArray pageMetafile(const Page &page)
{
    Writer writer(QSize(px(page.setup.pageWidth()), px(page.setup.pageHeight())));
    for (const PlacedBand &band : page.bands) {
        for (const LineItem &line : band.lines)
            writer.polyline({px(line.line.p1()), px(line.line.p2())}, line.colour, qMax(1, px(line.width)));
        for (const PlacedText &text : band.texts) {
            // Points to pixels at 96 dpi: 10pt gives 13.33, rounded to 13.
            const int pixelHeight = int(std::lround(text.style.pointSize * 96.0 / 72.0));
            const Qt::Alignment align = text.style.alignment;
            // The anchor is the box's left edge, centre or right edge to suit the alignment; the
            // writer also gets the horizontal alignment so it can place the text relative to that
            // point.
            double x = text.box.left();
            if (align & Qt::AlignHCenter)
                x = text.box.center().x();
            else if (align & Qt::AlignRight)
                x = text.box.right();
            for (int i = 0; i < text.lines.size(); ++i) {
                const double top = text.box.top() + i * text.lineHeight;
                // Empty lines are skipped, and a line whose top reaches the box's bottom is left
                // out whole.
                if (text.lines[i].isEmpty() || top >= text.box.bottom())
                    continue;
                const Qt::Alignment horizontal = align & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight);
                // if constexpr keeps the EMF-only call out of the WMF instantiation.
                if constexpr (std::is_same_v<Writer, picture::EmfWriter>)
                    writer.text(px(QPointF(x, top)), text.lines[i], pixelHeight, text.style.bold, text.style.colour, horizontal,
                                advancesOf(text.lines[i], pixelHeight, text.style.bold));
                else
                    writer.text(px(QPointF(x, top)), text.lines[i], pixelHeight, text.style.bold, text.style.colour, horizontal);
            }
        }
    }
    return writer.finish();
}

} // namespace

QStringList writePageMetafiles(const Document &document, const QString &fileName, MetafileKind kind)
{
    QStringList written;
    for (int i = 0; i < document.pages.size(); ++i) {
        const QString name = pageFileName(fileName, i + 1);
        const Page &page = document.pages[i];
        saveBytes(name, kind == MetafileKind::Emf ? pageMetafile<picture::EmfWriter>(page)
                                                  : pageMetafile<picture::WmfWriter>(page));
        written << name;
    }
    return written;
}

} // namespace ecat::report
