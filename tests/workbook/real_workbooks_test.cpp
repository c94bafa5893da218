// Workbooks made by other programs (../shared/realfiles/workbooks beside the checkout, when it is
// there): every sheet is read by the real ecat-cli in its own process, which must end in time.
// Sound files are read; damaged, hostile, encrypted and unsupported ones are refused with a
// message naming the file.

#include "cli_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

enum class Expect { Read, Refused, Either };

Expect expectation(const QString &name)
{
    // Fuzzer findings may hold a readable part.
    if (name.contains(QLatin1String("clusterfuzz-testcase")) && name.endsWith(QLatin1String(".xls")))
        return Expect::Either;
    static const char *refused[] = {
        "too_small", "EmptyZipFile", "oleloop", "clusterfuzz-testcase", "poc-xmlbomb", "password",
        "_dos.ods", ".xlsb",
    };
    for (const char *part : refused) {
        if (name.contains(QLatin1String(part)))
            return Expect::Refused;
    }
    return Expect::Read;
}

ecat::test::CliRun readSheet(const QString &file, int sheet)
{
    QProcess process;
    process.start(ecat::test::cliProgram(), {QStringLiteral("workbook"), file, QStringLiteral("--sheet"), QString::number(sheet)});
    return ecat::test::finishCli(process, 60000);
}

TEST(RealWorkbooks, SoundFilesAreReadAndTheOthersRefusedWithoutACrashOrAHang)
{
    const QString folder = QStringLiteral(ECAT_REALFILES_DIR "/workbooks");
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "no folder " << folder.toStdString();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    int read = 0;
    for (const QFileInfo &info : files) {
        if (info.fileName().startsWith(QLatin1String("README")))
            continue;
        const QString file = info.filePath();
        const Expect expect = expectation(info.fileName());
        const ecat::test::CliRun first = readSheet(file, 1);
        ASSERT_TRUE(first.code == 0 || first.code == 1) << file.toStdString() << ": " << first.err.toStdString();
        if (first.code == 1) {
            EXPECT_NE(expect, Expect::Read) << file.toStdString() << ": " << first.err.toStdString();
            EXPECT_TRUE(first.err.startsWith(QStringLiteral("ecat-cli: ") + file)) << first.err.toStdString();
            continue;
        }
        EXPECT_NE(expect, Expect::Refused) << file.toStdString() << " was read";
        ++read;
        // The other sheets, until the one that does not exist.
        for (int sheet = 2; sheet < 100; ++sheet) {
            const ecat::test::CliRun run = readSheet(file, sheet);
            ASSERT_TRUE(run.code == 0 || run.code == 1) << file.toStdString() << " sheet " << sheet << ": " << run.err.toStdString();
            if (run.code == 1) {
                EXPECT_TRUE(run.err.contains(QLatin1String("there is no sheet"))) << file.toStdString() << ": " << run.err.toStdString();
                break;
            }
        }
    }
    EXPECT_GT(read, 0);
}

} // namespace
