#pragma once

#include "temp_workspace.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QProcess;

namespace ecat::test {

// What one run of the real ecat-cli program gave.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &arguments);
// The same on a workspace: "--workspace WORKSPACE" before the arguments.
CliRun runCliOn(const QString &workspace, const QStringList &arguments);

// The path of the real ecat-cli program, for tests that start several at once.
QString cliProgram();
// Waits for a started ecat-cli and collects what it gave.
CliRun finishCli(QProcess &process, int timeoutMs = 120000);

// A fresh workspace driven through ecat-cli.
class CliWorkspaceTest : public ::testing::Test {
protected:
    CliRun run(const QStringList &arguments) { return runCliOn(workspace.path(), arguments); }
    // The output of a run that has to succeed, trimmed.
    QString runOk(const QStringList &arguments);

    TempWorkspace workspace;
};

} // namespace ecat::test
