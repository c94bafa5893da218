#pragma once

#include "report/pdf_outline.h"

#include <QString>

class QPDF;

// What the PDF outline and the splitting of a PDF share: both go through qpdf.
namespace ecat::report {

// Gives `pdf` the outline `entries` in place of any it had (none: no outline); the pages of the
// entries are pdf's. ReportError when an entry's page is not one of them.
void setPdfOutline(QPDF &pdf, const QList<PdfOutlineEntry> &entries);

// Writes `pdf` to `fileName` through a new file beside it, its page streams copied as they are.
void writeQpdf(QPDF &pdf, const QString &fileName);

} // namespace ecat::report
