#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The formats a prepared report can be written in, as the save dialogs offer them.
namespace ecat::report {

struct ExportFileFormat {
    QString filter;     // the save dialog's filter text
    QString extension;  // without the dot
    int code;           // the format code of ExportReport
    QString name;       // the command line's name of the format
};

// In the order of the save dialog's filter list.
const QVector<ExportFileFormat> &exportFormats();
QStringList exportFilters();
// The format of a filter text; the spreadsheet for any other text.
const ExportFileFormat &formatOfFilter(const QString &filter);
// The format of a command-line name (pdf, rtf, htm, xhtml, txt, xlsx, gif, jpg, bmp, emf, wmf)
// or of a file's extension (also html, xls, jpeg); nothing for an unknown one.
std::optional<ExportFileFormat> formatNamed(const QString &name);
std::optional<ExportFileFormat> formatOfFile(const QString &fileName);
// The target name for a chosen file: its extension, when it has one of the format's, replaced
// by the format's own ("a.xls" → "a.xlsx" for the spreadsheet).
QString targetFileName(const QString &chosen, const ExportFileFormat &format);

} // namespace ecat::report
