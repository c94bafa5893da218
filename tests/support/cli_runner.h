#pragma once

#include <QString>
#include <QStringList>

namespace ecat::test {

// What one run of the real ecat-cli program gave.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &arguments);

} // namespace ecat::test
