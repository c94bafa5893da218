#pragma once

#include "report/pdf_outline.h"
#include "report/report_model.h"

#include <QList>
#include <QString>
#include <memory>

namespace ecat::report {

// Writes a run of PDF files whose pages are drawn one after the other (the numbered files of a
// book), each with its outline. The pages of several files go into one PDF, which a thread of its
// own cuts into the files while the next pages are drawn: the fonts are embedded once for the
// several files, and the outline is written with the file, not added by a rewrite. Each file
// appears whole or not at all. Failures are ReportErrors, thrown by a later call or finish().
class PdfFileSeries {
public:
    // `folder`: where the files go; the larger PDFs are kept in a hidden folder there until cut.
    PdfFileSeries(QString title, const QString &folder, int filesPerPart = 10);
    ~PdfFileSeries(); // drops what is not written yet
    PdfFileSeries(const PdfFileSeries &) = delete;
    PdfFileSeries &operator=(const PdfFileSeries &) = delete;

    void addPage(const Page &page);
    int pagesInFile() const { return m_filePages; }
    // Ends the file being drawn (it must hold a page): its name, and its outline with pages
    // counted from its first.
    void endFile(const QString &fileName, const QList<PdfOutlineEntry> &outline);
    // Waits until every file is written.
    void finish();

private:
    struct Parts;
    void endPart();

    std::unique_ptr<Parts> m_parts;
    int m_filePages = 0;
};

} // namespace ecat::report
