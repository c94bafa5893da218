#pragma once

#include <QByteArray>
#include <QString>

namespace ecat::platform {

// Text files written by older editions are in code page 1251; ours are UTF-8.
// Valid UTF-8 is taken as such, anything else is read as 1251.
QString decodeLegacyText(const QByteArray &bytes);

// Reads the first line of a text file. Returns false when the file cannot be opened or read.
bool readFirstLine(const QString &path, QString *line);

// Writes `text` as the file's whole content, atomically. Returns false on failure.
bool writeTextFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace ecat::platform
