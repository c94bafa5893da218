#pragma once

#include <QByteArray>
#include <QString>

namespace ecat::legacy {

// Texts of the old tables are in code page 1251 whatever language driver their header names
// (the old program forced a Western one), so they are converted by this table, not by the header.
QString fromCp1251(const char *bytes, qsizetype size);
inline QString fromCp1251(const QByteArray &bytes) { return fromCp1251(bytes.constData(), bytes.size()); }
// Characters 1251 lacks become '?'.
QByteArray toCp1251(const QString &text);

} // namespace ecat::legacy
