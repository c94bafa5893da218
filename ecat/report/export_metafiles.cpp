#include "report/export_writers.h"
#include "report/report_export.h"
#include "report/report_file.h"

#include "picture/metafile_records.h"

#include <cmath>

namespace ecat::report {

namespace {

// Metafile pages count in pixels at 96 to the inch, as the picture kit reads them.
constexpr double kScale = 96.0 / kUnitsPerInch;

int px(double units) { return int(std::lround(units * kScale)); }
QPoint px(QPointF p) { return QPoint(px(p.x()), px(p.y())); }

template <typename Writer>
QByteArray pageMetafile(const Page &page)
{
    Writer writer(QSize(px(page.setup.pageWidth()), px(page.setup.pageHeight())));
    for (const PlacedBand &band : page.bands) {
        for (const LineItem &line : band.lines)
            writer.polyline({px(line.line.p1()), px(line.line.p2())}, line.colour, qMax(1, px(line.width)));
        for (const PlacedText &text : band.texts) {
            const int pixelHeight = int(std::lround(text.style.pointSize * 96.0 / 72.0));
            const Qt::Alignment align = text.style.alignment;
            double x = text.box.left();
            if (align & Qt::AlignHCenter)
                x = text.box.center().x();
            else if (align & Qt::AlignRight)
                x = text.box.right();
            for (int i = 0; i < text.lines.size(); ++i) {
                const double top = text.box.top() + i * text.lineHeight;
                if (text.lines[i].isEmpty() || top >= text.box.bottom())
                    continue;
                writer.text(px(QPointF(x, top)), text.lines[i], pixelHeight, text.style.bold, text.style.colour,
                            align & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight));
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
