/*
 * Prepares the save dialog for order exports and turns the chosen name into the file to write. The
 * dialog's default suffix follows whichever filter is selected. exportFileName strips a recognised
 * export extension before report::targetFileName applies the format's own.
 */
#include "orders/windows/export_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ecat::orders {

void prepareExportDialog(QFileDialog &dialog)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The folder is set as such: given to the constructor, a folder that is missing lands in the name box.
    dialog.setDirectory(folder);
    dialog.selectFile(QString());
    dialog.setNameFilters(report::exportFilters());
    dialog.selectNameFilter(report::exportFilters().first());
    // The default suffix is set for the first filter now and reset on each filter change, so a
    // name typed without an extension gets the one of the filter in use.
    dialog.setDefaultSuffix(report::formatOfFilter(dialog.selectedNameFilter()).extension);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(report::formatOfFilter(filter).extension); });
}

QString exportFileName(const QString &chosen, const report::ExportFileFormat &format)
{
    QString name = chosen;
    const QString suffix = QFileInfo(chosen).suffix();
    // Only an extension formatOfFile recognises is chopped, together with its dot: "order1.xlsx"
    // becomes "order1", while "order.v2" is passed on whole.
    if (report::formatOfFile(chosen))
        name.chop(suffix.size() + 1);
    return report::targetFileName(name, format);
}

} // namespace ecat::orders
