/*
 * Dispatches an export by its format code to the writer of that format, and names the per-page
 * files of image exports.
 */
#include "report/report_export.h"

#include "report/export_writers.h"

#include <QFileInfo>

namespace ecat::report {

QString pageFileName(const QString &fileName, int number)
{
    // The extension is what follows the last dot of the file's own name, not of a folder.
    const int slash = int(qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))));
    // lastIndexOf gives -1 when there is no separator or no dot.
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    const QString n = QString::number(number);
    // "out/a.bmp" and 2 give "out/a2.bmp"; "dir.v1/report" gives "dir.v1/report2" since its dot
    // lies before the slash; ".hidden" gives ".hidden2".
    if (dot <= slash + 1) // no extension, or a name that only starts with a dot
        return fileName + n;
    return fileName.left(dot) + n + fileName.mid(dot);
}

QStringList ExportReport(const Document &document, int formatCode, const QString &fileName)
{
    // Single-file formats break out to return the one name; image and metafile formats return
    // their writers' lists; an unknown code returns an empty list and writes nothing.
    switch (formatCode) {
    case int(ExportFormat::Pdf): writePdf(document, fileName); break;
    case int(ExportFormat::Html): writeHtml(document, fileName, false); break;
    case int(ExportFormat::Xhtml): writeHtml(document, fileName, true); break;
    case int(ExportFormat::Rtf): writeRtf(document, fileName); break;
    case int(ExportFormat::Spreadsheet): writeSpreadsheet(document, fileName); break;
    case int(ExportFormat::Text): writeText(document, fileName); break;
    case int(ExportFormat::Gif): return writePageImages(document, fileName, PageImageKind::Gif);
    case int(ExportFormat::Jpeg): return writePageImages(document, fileName, PageImageKind::Jpeg);
    case int(ExportFormat::Bmp): return writePageImages(document, fileName, PageImageKind::Bmp);
    case int(ExportFormat::Emf): return writePageMetafiles(document, fileName, MetafileKind::Emf);
    case int(ExportFormat::Wmf): return writePageMetafiles(document, fileName, MetafileKind::Wmf);
    default: return {};
    }
    return {fileName};
}

} // namespace ecat::report
