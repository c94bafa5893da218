#include "report/export_writers.h"
#include "report/report_file.h"
#include "report/report_painter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace ecat::report {

namespace {

QPageLayout layoutOf(const PageSetup &setup)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

// Texts go into the PDF as text in embedded font subsets, so they can be searched and copied.
void writePdf(const Document &document, const QString &fileName)
{
    saveThrough(fileName, [&](QSaveFile &file) {
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("ecat"));
        writer.setResolution(1200);
        writer.setPageLayout(document.pages.isEmpty() ? layoutOf(PageSetup()) : layoutOf(document.pages.first().setup));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        for (int i = 0; i < document.pages.size(); ++i) {
            const Page &page = document.pages[i];
            if (i > 0) {
                writer.setPageLayout(layoutOf(page.setup));
                if (!writer.newPage())
                    return false;
            }
            painter.save();
            const double scale = writer.resolution() / kUnitsPerInch;
            painter.scale(scale, scale);
            paintPage(painter, page);
            painter.restore();
        }
        return painter.end() && file.error() == QFileDevice::NoError;
    });
}

} // namespace ecat::report
