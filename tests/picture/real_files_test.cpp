// Pictures made by other programs (../shared/realfiles beside the checkout, when it is there):
// each is read by the real ecat-cli in its own process, which must end in time with a rendering
// or a clear refusal, never a crash.

#include "cli_runner.h"
#include "temp_workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(RealFiles, EveryPictureIsReadOrRefusedWithoutACrashOrAHang)
{
    const QString root = QStringLiteral(ECAT_REALFILES_DIR);
    if (!QFileInfo(root).isDir())
        GTEST_SKIP() << "no folder " << root.toStdString();
    ecat::test::TempFolder out;
    int tried = 0;
    for (const QString &kind : {QStringLiteral("dxf"), QStringLiteral("emf"), QStringLiteral("pcx"),
                                QStringLiteral("raster"), QStringLiteral("wmf")}) {
        QDirIterator it(QDir(root).filePath(kind), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QProcess process;
            process.start(ecat::test::cliProgram(), {QStringLiteral("picture"), file, QStringLiteral("--out"),
                                                     out.file(QStringLiteral("r.png")), QStringLiteral("--max"),
                                                     QStringLiteral("800")});
            const ecat::test::CliRun run = ecat::test::finishCli(process, 60000);
            ++tried;
            EXPECT_TRUE(run.code == 0 || run.code == 1) << file.toStdString() << ": " << run.err.toStdString();
            if (run.code == 1)
                EXPECT_TRUE(run.err.startsWith(QStringLiteral("ecat-cli: "))) << file.toStdString();
        }
    }
    EXPECT_GT(tried, 0);
}

} // namespace
