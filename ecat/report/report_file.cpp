/*
 * Writes export files through QSaveFile and turns every failure into a ReportError that names the
 * file.
 */
#include "report/report_file.h"

#include "report/report_error.h"

#include <QCoreApplication>
#include <QDir>

namespace ecat::report {

namespace {

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason)
{
    throw ReportError(QCoreApplication::translate("ecat::report", "Cannot write %1: %2")
                          .arg(QDir::toNativeSeparators(fileName), reason));
}

} // namespace

void saveThrough(const QString &fileName, const std::function<bool(QSaveFile &)> &write)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, file.errorString());
    // When write fails, the device's own error is used if it has one, else a generic reason;
    // cancelWriting makes the temporary file be discarded instead of committed.
    if (!write(file)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        cannotWrite(fileName, reason.isEmpty() ? QCoreApplication::translate("ecat::report", "the data could not be encoded") : reason);
    }
    if (!file.commit())
        cannotWrite(fileName, file.errorString());
}

void saveBytes(const QString &fileName, const QByteArray &bytes)
{
    // Succeeds only when every byte is written; an empty array gives an empty file.
    saveThrough(fileName, [&](QSaveFile &file) { return file.write(bytes) == bytes.size(); });
}

} // namespace ecat::report
