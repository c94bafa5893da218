/*
 * Keeps one static table of the report's file formats in the save dialog's order and answers
 * lookups on it by filter text, by command-line name or file extension, and by file name.
 * targetFileName then combines a lookup by the chosen file's extension with the format's own
 * extension to name the file that gets written.
 */
#include "report/export_formats.h"

#include <QFileInfo>

namespace ecat::report {

const QVector<ExportFileFormat> &exportFormats()
{
    // A function-local static, built once on the first call. The HTML and XHTML rows share the
    // extension htm and differ only in code and name.
    static const QVector<ExportFileFormat> formats = {
        {QStringLiteral("Microsoft Excel Worksheet (*.xlsx)"), QStringLiteral("xlsx"), 4, QStringLiteral("xlsx")},
        {QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf"), 3, QStringLiteral("rtf")},
        {QStringLiteral("Adobe Acrobat Document (*.pdf)"), QStringLiteral("pdf"), 0, QStringLiteral("pdf")},
        {QStringLiteral("HTML Document (*.htm)"), QStringLiteral("htm"), 1, QStringLiteral("htm")},
        {QStringLiteral("XHTML Document (*.htm)"), QStringLiteral("htm"), 2, QStringLiteral("xhtml")},
        {QStringLiteral("Text Document (*.txt)"), QStringLiteral("txt"), 5, QStringLiteral("txt")},
        {QStringLiteral("GIF Image File (*.gif)"), QStringLiteral("gif"), 6, QStringLiteral("gif")},
        {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("jpg"), 7, QStringLiteral("jpg")},
        {QStringLiteral("Bitmap File (*.bmp)"), QStringLiteral("bmp"), 8, QStringLiteral("bmp")},
        {QStringLiteral("Enhanced Metafile (*.emf)"), QStringLiteral("emf"), 9, QStringLiteral("emf")},
        {QStringLiteral("Windows Metafile (*.wmf)"), QStringLiteral("wmf"), 10, QStringLiteral("wmf")},
    };
    return formats;
}

QStringList exportFilters()
{
    QStringList filters;
    // Filters come out in table order, so a filter's index in the list is its row in the table.
    for (const ExportFileFormat &format : exportFormats())
        filters << format.filter;
    return filters;
}

const ExportFileFormat &formatOfFilter(const QString &filter)
{
    for (const ExportFileFormat &format : exportFormats())
        if (format.filter == filter)
            return format;
    // Any text that matches no filter, the empty one included, falls back to the first row, the
    // spreadsheet.
    return exportFormats().first();
}

std::optional<ExportFileFormat> formatNamed(const QString &name)
{
    // Lowercased because every name in the table is lowercase, so "PDF" finds the pdf row.
    const QString wanted = name.toLower();
    for (const ExportFileFormat &format : exportFormats())
        if (format.name == wanted)
            return format;
    // Each alias maps to a name in the table, so the recursion always ends after one more lookup.
    if (wanted == QLatin1String("html"))
        return formatNamed(QStringLiteral("htm"));
    if (wanted == QLatin1String("xls"))
        return formatNamed(QStringLiteral("xlsx"));
    if (wanted == QLatin1String("jpeg"))
        return formatNamed(QStringLiteral("jpg"));
    return std::nullopt;
}

std::optional<ExportFileFormat> formatOfFile(const QString &fileName)
{
    // Only the part after the last dot counts: "report" gives nothing, and "a.tar.gz" looks up
    // "gz" and finds nothing.
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? std::nullopt : formatNamed(suffix);
}

QString targetFileName(const QString &chosen, const ExportFileFormat &format)
{
    const QFileInfo info(chosen);
    // Traces: "a.xls" with the spreadsheet names xlsx (code 4), so it becomes "a.xlsx"; "a.htm"
    // with XHTML names HTML (code 1, not 2) but equals XHTML's extension, so it stays "a.htm";
    // "a.txt" with PDF matches neither and becomes "a.txt.pdf".
    const QString suffix = info.suffix().toLower();
    QString base = chosen;
    const std::optional<ExportFileFormat> named = formatNamed(suffix);
    if (!suffix.isEmpty() && named && named->code == format.code)
        base.chop(suffix.size() + 1);
    else if (!suffix.isEmpty() && suffix == format.extension)
        base.chop(suffix.size() + 1);
    return base + QLatin1Char('.') + format.extension;
}

} // namespace ecat::report
