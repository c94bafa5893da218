/*
 * Sends a Document's pages to a QPrinter: it narrows to the printer's page range, sets A4 and
 * full-page drawing, gives each page its own orientation and scales a painter from page units to
 * printer dots for paintPage.
 */
#include "report/windows/report_print.h"

#include "report/report_painter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace ecat::report {

namespace {

QPageLayout::Orientation orientationOf(const Page &page)
{
    return page.setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

bool printDocument(const Document &document, QPrinter &printer)
{
    int first = 1;
    int last = int(document.pages.size());
    // Page numbers count from 1; a chosen range is clipped to the document and a zero end means
    // the last page. Example: 10 pages, range 3 to 15 prints 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(first, printer.fromPage());
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    // An empty range, an empty document included, counts as success with nothing printed.
    if (first > last)
        return true;
    // The layout keeps its own margins; the sheet is drawn from its corner.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The first orientation is set before begin; later ones are set just before newPage so they
    // apply to the coming page.
    printer.setPageOrientation(orientationOf(document.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int n = first; n <= last; ++n) {
        const Page &page = document.pages[n - 1];
        if (n > first) {
            printer.setPageOrientation(orientationOf(page));
            if (!printer.newPage())
                return false;
        }
        painter.save();
        const double scale = printer.resolution() / kUnitsPerInch;
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

} // namespace ecat::report
