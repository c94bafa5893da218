#pragma once

#include "browser/windows/main.h"
#include "demo_workspace_suite.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace ecat::test {

// A main window of the case's own on a workspace: the workspace is the current folder while the
// case runs (as at the program's start), messages are collected, the open command picks a named
// catalog and the window keeps its form sizes in a folder of the case.
class MainWindowTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Enters the folder; the folder current before the first call comes back at the end.
    void enterFolder(const QString &folder);
    // Makes the window on `programFolder` (program and form folders filled into `options`),
    // closing one made before.
    browser::TfmMain &makeWindow(const QString &programFolder, browser::TfmMain::Options options = {},
                                 const QString &catalog = QStringLiteral("Tree001"));
    // Shows the window at a fixed size, optionally waiting until it is active (for key
    // events), and opens the catalog by the window's own command.
    void showAndOpenCatalog(bool waitActive = false);

    store::Store store;
    TempFolder config;
    std::unique_ptr<browser::TfmMain> window;
    QStringList messages;

private:
    QString m_previous;
};

// The same on the demo workspace, made once for all cases of the suite.
class DemoWindowTest : public WithDemoWorkspace<MainWindowTest> {
protected:
    void SetUp() override { enterFolder(demoFolder()); }
    browser::TfmMain &makeDemoWindow(const browser::TfmMain::Options &options = {})
    {
        return makeWindow(demoFolder(), options);
    }
};

} // namespace ecat::test
