#pragma once

#include "report/export_formats.h"

#include <QString>

class QFileDialog;

namespace ecat::orders {

// Sets up the export's save dialog: the documents folder (the home folder when there is none)
// with an empty name box, and the extension that follows the chosen filter.
void prepareExportDialog(QFileDialog &dialog);

// The file an export writes for a name chosen with a filter: a known export extension is replaced
// by the format's own ("order1.xlsx" with PDF gives "order1.pdf"), a name without one gets it.
QString exportFileName(const QString &chosen, const report::ExportFileFormat &format);

} // namespace ecat::orders
