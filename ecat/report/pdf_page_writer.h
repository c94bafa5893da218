#pragma once

#include "report/report_model.h"

#include <QString>
#include <memory>

namespace ecat::report {

// A PDF written one page at a time: each page is drawn and may be dropped before the next one
// is laid out. The file appears under its name only when finish() succeeds; a writer destroyed
// before that leaves no file. Texts go in as text (embedded font subsets), so they can be
// searched and copied. Failures are ReportErrors.
class PdfPageWriter {
public:
    PdfPageWriter(const QString &fileName, const QString &title);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter &) = delete;
    PdfPageWriter &operator=(const PdfPageWriter &) = delete;

    void addPage(const Page &page);
    void finish();
    int pageCount() const { return m_pages; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    QString m_fileName;
    int m_pages = 0;
};

} // namespace ecat::report
