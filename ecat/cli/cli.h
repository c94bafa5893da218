#pragma once

#include <QStringList>
#include <QTextStream>

namespace ecat::cli {

// Runs one ecat-cli invocation (arguments without the program name). Results go to `out`,
// one record a line; messages and errors to `err`. Returns the exit code: 0 done, 1 refused
// or failed (nothing changed), 2 wrong usage.
int runCli(const QStringList &arguments, QTextStream &out, QTextStream &err);

QString usageText();

} // namespace ecat::cli
