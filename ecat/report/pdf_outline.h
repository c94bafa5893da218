#pragma once

#include <QList>
#include <QString>

// Bookmarks for a PDF that the report engine (Qt's PDF writer) has written; that writer has none.
//
// Usage:
//     writePdf(document, file);                       // or ExportReport(..., 0, file)
//     QList<PdfOutlineEntry> outline;
//     PdfOutlineEntry group{QStringLiteral("1 Двигатель"), 3, {}};
//     group.children.append({QStringLiteral("1.1 Блок цилиндров"), 4, {}});
//     outline.append(group);
//     addPdfOutline(file, outline);                   // ReportError when it fails
namespace ecat::report {

struct PdfOutlineEntry {
    QString title;                     // any script; stored as UTF-16 when PDFDocEncoding cannot hold it
    int page = 1;                      // 1-based page of the file the entry opens
    QList<PdfOutlineEntry> children;   // shown nested under the entry, closed until opened
};

// Gives the PDF file `fileName` the outline `entries` in place of any outline it had. The file is
// rewritten through a new file beside it and renamed over it, so it is either the old file or the
// complete new one. ReportError (a message for the user) when the file cannot be read or written,
// or when an entry's page is not a page of the file.
void addPdfOutline(const QString &fileName, const QList<PdfOutlineEntry> &entries);

} // namespace ecat::report
