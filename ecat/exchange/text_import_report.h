#pragma once

#include "resources/ui_text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The report of a structure import, "ReportImport.txt" in the program folder.
namespace ecat::exchange {

inline const QString kImportReportFile = QStringLiteral("ReportImport.txt");

// The question asked before the report is written, and what is told after either answer.
inline const QString kReportOverwriteQuestion = QStringLiteral("Перезаписать существующий файл отчета?");
QString reportReplacedText(const QString &reportPath);
QString reportAppendedText(const QString &reportPath);

// The report block of one import: an empty line, the time (the date written as the interface's
// language writes it, the local time), the file, the start node's name, the heading, an empty
// line and the lines of the picture steps.
QStringList importReportBlock(const QDateTime &moment, const QString &listingPath, const QString &startName,
                              const QStringList &lines, resources::UiLanguage language = resources::UiLanguage::Russian);

// What is told when an import has finished, with the rows added and the pictures stored.
QString importFinishedText(int rows, int pictures, resources::UiLanguage language);

// Appends the block to the report (creating it), or writes the report anew with `replace`.
// UTF-8 with CR LF line ends. Throws StoreError when the file cannot be written.
void writeImportReport(const QString &reportPath, const QStringList &block, bool replace);

} // namespace ecat::exchange
