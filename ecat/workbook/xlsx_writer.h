#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;

namespace ecat::workbook {

// Writes an xlsx workbook with libxlsxwriter. Everything is kept in memory until save(), which
// writes a temporary file beside the target and renames it over the target, so a failure leaves
// no half-written file. Errors are WorkbookErrors naming the file.
class XlsxWriter {
public:
    explicit XlsxWriter(const QString &path);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Adds a sheet and returns its index.
    int addSheet(const QString &name);
    // Rows and columns from 0.
    void writeText(int sheet, int row, int column, const QString &text);
    void writeNumber(int sheet, int row, int column, double value);
    void writeDate(int sheet, int row, int column, const QDate &date);
    void writeDateTime(int sheet, int row, int column, const QDateTime &moment);
    void save();

    // The library's own objects, for a writer that formats its sheets itself (formats, widths,
    // page set-up). They stay owned by this writer; save() still writes and places the file.
    lxw_workbook *library();
    lxw_worksheet *librarySheet(int sheet);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ecat::workbook
