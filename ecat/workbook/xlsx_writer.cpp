/*
 * Wraps libxlsxwriter behind a private Impl that holds the workbook handle, the sheet handles in
 * the order addSheet made them, and two date formats made once in the constructor. The constructor
 * reserves a hidden temporary file beside the target and points the library at it. The write
 * methods check sheet, row and column before each library call and turn library errors into a
 * WorkbookError that names the target path. save() closes the workbook, which writes the temporary
 * file, then syncs it to disk and renames it over the target. After that the workbook handle is
 * null, and library() and save() refuse to run again.
 */
#include "workbook/xlsx_writer.h"

#include "workbook/workbook_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ecat::workbook {

// Shared state of every public method. workbook is null only after save() has closed it, and that
// is how library() and save() recognise a spent writer.
struct XlsxWriter::Impl {
    QString path;
    QTemporaryFile temporary;
    lxw_workbook *workbook = nullptr;
    QList<lxw_worksheet *> sheets;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;

    // All errors of this writer pass through here, so each message begins with the target path
    // rather than the temporary file's name.
    [[noreturn]] void fail(const QString &problem) const
    {
        throw WorkbookError(QStringLiteral("%1: cannot be written (%2)").arg(path, problem));
    }
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }
    // Indices come from addSheet, which gives 0 to the first sheet. The message counts from 1, so
    // index 3 on a two-sheet workbook reports "there is no sheet 4".
    lxw_worksheet *sheet(int index) const
    {
        if (index < 0 || index >= sheets.size())
            fail(QStringLiteral("there is no sheet %1").arg(index + 1));
        return sheets[index];
    }
    // 1048576 rows and 16384 columns are the xlsx sheet limits. The check runs on the signed int
    // before the cast, so a negative row cannot wrap into a large unsigned one.
    lxw_row_t rowOf(int row) const
    {
        if (row < 0 || row >= 1048576)
            fail(QStringLiteral("row %1 is outside a sheet").arg(row + 1));
        return lxw_row_t(row);
    }
    lxw_col_t columnOf(int column) const
    {
        if (column < 0 || column >= 16384)
            fail(QStringLiteral("column %1 is outside a sheet").arg(column + 1));
        return lxw_col_t(column);
    }
};

XlsxWriter::XlsxWriter(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    const QFileInfo target(path);
    // The template ".name.XXXXXX" in the target's own folder keeps the temporary file hidden and
    // on the same file system, so the rename in save() can replace the target. For
    // "/data/out.xlsx" it gives a name like "/data/.out.xlsx.a1B2c3".
    d->temporary.setFileTemplate(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // Opening creates the file and fixes its unique name. It is closed again at once because the
    // library writes to the path itself. QTemporaryFile still deletes it on destruction unless
    // save() turned auto-removal off.
    if (!d->temporary.open())
        d->fail(d->temporary.errorString());
    d->temporary.close();
    // Never constant_memory: other readers see the inline strings of that mode as empty.
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    d->workbook = workbook_new_opt(QFile::encodeName(d->temporary.fileName()).constData(), &options);
    if (!d->workbook)
        d->fail(QStringLiteral("out of memory"));
    // Both formats belong to the workbook and are shared by every date and date-time cell, so each
    // is made once here rather than on each write.
    d->dateFormat = workbook_add_format(d->workbook);
    format_set_num_format(d->dateFormat, "yyyy-mm-dd");
    d->dateTimeFormat = workbook_add_format(d->workbook);
    format_set_num_format(d->dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
}

XlsxWriter::~XlsxWriter()
{
    if (d->workbook)
        lxw_workbook_free(d->workbook); // never saved: nothing is written
}

// The name is validated first so that a rejected name reports the library's own reason. The
// returned index is the sheet's position in d->sheets, counting from 0.
int XlsxWriter::addSheet(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    if (const lxw_error error = workbook_validate_sheet_name(d->workbook, utf8.constData()); error != LXW_NO_ERROR)
        d->fail(QStringLiteral("sheet name \"%1\": %2").arg(name, QString::fromUtf8(lxw_strerror(error))));
    lxw_worksheet *sheet = workbook_add_worksheet(d->workbook, utf8.constData());
    if (!sheet)
        d->fail(QStringLiteral("sheet \"%1\" cannot be added").arg(name));
    d->sheets.append(sheet);
    return int(d->sheets.size() - 1);
}

void XlsxWriter::writeText(int sheet, int row, int column, const QString &text)
{
    // The temporary UTF-8 array lives until the end of the full expression, so the pointer stays
    // valid for the whole call.
    d->check(worksheet_write_string(d->sheet(sheet), d->rowOf(row), d->columnOf(column), text.toUtf8().constData(), nullptr));
}

void XlsxWriter::writeNumber(int sheet, int row, int column, double value)
{
    d->check(worksheet_write_number(d->sheet(sheet), d->rowOf(row), d->columnOf(column), value, nullptr));
}

void XlsxWriter::writeDate(int sheet, int row, int column, const QDate &date)
{
    // With the time fields at zero the cell holds a whole day, shown through the yyyy-mm-dd
    // format.
    lxw_datetime value{date.year(), date.month(), date.day(), 0, 0, 0};
    d->check(worksheet_write_datetime(d->sheet(sheet), d->rowOf(row), d->columnOf(column), &value, d->dateFormat));
}

void XlsxWriter::writeDateTime(int sheet, int row, int column, const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Milliseconds become a fraction of the second, so 12:30:05.250 is written with seconds 5.25.
    // The wall-clock fields go in as they are, with no time-zone conversion.
    lxw_datetime value{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
    d->check(worksheet_write_datetime(d->sheet(sheet), d->rowOf(row), d->columnOf(column), &value, d->dateTimeFormat));
}

// Refused after save(), because closing the workbook has already freed the handle.
lxw_workbook *XlsxWriter::library()
{
    if (!d->workbook)
        d->fail(QStringLiteral("already saved"));
    return d->workbook;
}

lxw_worksheet *XlsxWriter::librarySheet(int sheet) { return d->sheet(sheet); }

void XlsxWriter::save()
{
    if (!d->workbook)
        d->fail(QStringLiteral("already saved"));
    // An empty writer still produces a file with one blank sheet named Sheet1.
    if (d->sheets.isEmpty())
        addSheet(QStringLiteral("Sheet1"));
    // workbook_close writes the file and frees the workbook whether or not it succeeds. The handle
    // is therefore cleared before any error is thrown, and the destructor frees nothing a second
    // time.
    const lxw_error error = workbook_close(d->workbook);
    d->workbook = nullptr;
    const QString temporary = d->temporary.fileName();
    if (error != LXW_NO_ERROR)
        d->fail(QString::fromUtf8(lxw_strerror(error))); // the temporary file goes with d->temporary
    // The fsync makes the new content reach the disk before the target name is switched to it.
    QFile written(temporary);
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        d->fail(written.errorString());
    written.close();
    // QTemporaryFile creates its file readable by the owner only. This gives the saved file
    // rw-r--r-- like an ordinary new file.
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(d->path).constData()) != 0)
        d->fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Auto-removal is turned off only after a successful rename. On any earlier failure the
    // destructor of d->temporary deletes the leftover file.
    d->temporary.setAutoRemove(false);
}

} // namespace ecat::workbook
