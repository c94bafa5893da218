#pragma once

#include "report/report_error.h"
#include "report/report_model.h"

#include <QStringList>

namespace ecat::report {

// The formats of ExportReport, by their codes.
enum class ExportFormat {
    Pdf = 0, Html = 1, Xhtml = 2, Rtf = 3, Spreadsheet = 4, Text = 5,
    Gif = 6, Jpeg = 7, Bmp = 8, Emf = 9, Wmf = 10,
};

// Writes a laid-out document to `fileName` in the format `formatCode` and returns the files
// written. Document formats write one file; image formats write one file per page, the page
// number put in front of the extension ("a.bmp" gives "a1.bmp", "a2.bmp", …). Codes outside
// 0–10 write nothing. Each file is written whole or not at all; failures are ReportErrors.
QStringList ExportReport(const Document &document, int formatCode, const QString &fileName);

// The file of page `number` of an image export to `fileName`.
QString pageFileName(const QString &fileName, int number);

} // namespace ecat::report
