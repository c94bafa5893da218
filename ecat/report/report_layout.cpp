/*
 * Lays a composite out by passing each report's detail bands through one PageFlow, whose callback
 * appends each page it gets to the document. The document's titles and language come from the
 * first report.
 */
#include "report/report_layout.h"

#include "report/page_flow.h"

namespace ecat::report {

Document layoutReport(const CompositeReport &composite)
{
    Document document;
    if (!composite.reports.isEmpty()) {
        const Report &first = composite.reports.first();
        document.previewTitle = first.previewTitle;
        document.title = first.documentTitle.isEmpty() ? first.previewTitle : first.documentTitle;
        document.language = first.language;
    }
    PageFlow flow([&document](Page &&page) { document.pages << std::move(page); });
    int lastNumber = 0;
    for (int i = 0; i < composite.reports.size(); ++i) {
        const Report &report = composite.reports[i];
        // With ContinuePrevious, a report following one whose last page was 3 starts at 4;
        // otherwise it starts at 1.
        const int first = report.numbering == Numbering::ContinuePrevious ? lastNumber + 1 : 1;
        flow.beginReport(report, i, first);
        for (const Band &detail : report.details)
            flow.add(detail);
        flow.endReport();
        lastNumber = flow.lastNumber();
    }
    return document;
}

} // namespace ecat::report
