#pragma once

#include "report/pdf_outline.h"

#include <QList>
#include <QString>

// Cutting a PDF into files of consecutive pages.
namespace ecat::report {

struct PdfPart {
    QString fileName;
    int firstPage = 1;                 // 1-based page of the source
    int pageCount = 0;
    QList<PdfOutlineEntry> outline;    // pages counted in the part, from 1
};

// Writes each part of the PDF `source` as a file of its own with the source's document
// properties and its own outline. The parts share the source's fonts and pictures as they are:
// nothing is decoded, drawn or compressed again. ReportError when the source cannot be read, a
// part's pages are not in it, or a file cannot be written (the parts written before it stay).
void splitPdf(const QString &source, const QList<PdfPart> &parts);

} // namespace ecat::report
