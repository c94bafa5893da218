#pragma once

#include "samples/demo_workspace.h"
#include "temp_workspace.h"

#include <QDir>
#include <gtest/gtest.h>

namespace ecat::test {

// A fixture whose suite shares one demo workspace, made before its first case (the demo is slow
// to make); its cases leave the workspace as they found it.
template <typename Base>
class WithDemoWorkspace : public Base {
public:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        samples::createDemoWorkspace(demoFolder());
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

protected:
    static QString demoFolder() { return s_folder->file(QStringLiteral("demo")); }
    // A file of the demo workspace by its path inside it.
    static QString demoFile(const QString &relative) { return QDir(demoFolder()).filePath(relative); }

private:
    static inline TempFolder *s_folder = nullptr;
};

using DemoWorkspaceTest = WithDemoWorkspace<::testing::Test>;

} // namespace ecat::test
