#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <functional>

// Writing export files: a file appears under its name only when it is complete.
namespace ecat::report {

// Writes `bytes` to `fileName` through a temporary file; ReportError when that fails.
void saveBytes(const QString &fileName, const QByteArray &bytes);

// Opens a QSaveFile on `fileName`, lets `write` fill it, and commits it; ReportError when the
// file cannot be opened, `write` returns false or the commit fails.
void saveThrough(const QString &fileName, const std::function<bool(QSaveFile &)> &write);

} // namespace ecat::report
