#pragma once

#include "workbook/cell.h"
#include "workbook/workbook_error.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace ecat::workbook {

class SheetSource;

enum class WorkbookFormat { Xlsx, Ods, Xls, Csv };

// A workbook opened read-only: xlsx (and xlsm), ods, xls (BIFF2 to BIFF8) or csv, told apart by
// their content (csv by the file name). Every error is a WorkbookError naming the file.
class Workbook {
public:
    static Workbook open(const QString &path);
    // The same from bytes in memory; `name` is used for csv detection and messages.
    static Workbook fromBytes(const QByteArray &bytes, const QString &name);

    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    WorkbookFormat format() const { return m_format; }
    QStringList sheetNames() const;
    int sheetCount() const { return int(sheetNames().size()); }
    // The cells of sheet `index` (from 0, in tab order).
    SheetGrid sheet(int index) const;

private:
    Workbook(WorkbookFormat format, std::unique_ptr<SheetSource> source, QString name);
    WorkbookFormat m_format;
    std::unique_ptr<SheetSource> m_source;
    QString m_name;
};

// The largest workbook file that is read.
inline constexpr qint64 maxWorkbookFileBytes = 256LL * 1024 * 1024;

} // namespace ecat::workbook
