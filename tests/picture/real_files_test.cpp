// Pictures made by other programs (../shared/realfiles beside the checkout, when it is there):
// each is read by the real ecat-cli in its own process, which must end in time with a rendering
// or a clear refusal, never a crash.

#include "cli_runner.h"
#include "temp_workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Files that are refused, each for its reason: damaged on purpose, not a picture, or a drawing
// with nothing in its model space.
bool refusedOnPurpose(const QString &name)
{
    static const QStringList prefixes = {
        QStringLiteral("emf-corrupted__"), // damaged on purpose
        QStringLiteral("pcx_overrun"),     // damaged on purpose
        QStringLiteral("ossfuzz-"),        // a fuzzer's finding
    };
    static const QStringList names = {
        QStringLiteral("01r_00.pcx"),                  // 88 pixels wide in 12 bytes a line
        QStringLiteral("libwmf__Readme.wmf"),          // a text file
        QStringLiteral("dxfparser__blocks.dxf"),       // blocks that nothing inserts
        QStringLiteral("ezdxf__Minimal_DXF_AC1009.dxf"), // an empty drawing
    };
    return names.contains(name) || std::any_of(prefixes.begin(), prefixes.end(),
                                               [&](const QString &p) { return name.startsWith(p); });
}

bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

TEST(RealFiles, EveryPictureIsReadAndDrawnOrRefusedWithoutACrashOrAHang)
{
    const QString root = QStringLiteral(ECAT_REALFILES_DIR);
    if (!QFileInfo(root).isDir())
        GTEST_SKIP() << "no folder " << root.toStdString();
    ecat::test::TempFolder out;
    const QString rendering = out.file(QStringLiteral("r.png"));
    int tried = 0;
    for (const QString &kind : {QStringLiteral("dxf"), QStringLiteral("emf"), QStringLiteral("pcx"),
                                QStringLiteral("raster"), QStringLiteral("wmf")}) {
        QDirIterator it(QDir(root).filePath(kind), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString name = QFileInfo(file).fileName();
            QFile::remove(rendering);
            QProcess process;
            process.start(ecat::test::cliProgram(), {QStringLiteral("picture"), file, QStringLiteral("--out"), rendering,
                                                     QStringLiteral("--max"), QStringLiteral("800")});
            const ecat::test::CliRun run = ecat::test::finishCli(process, 60000);
            ++tried;
            ASSERT_TRUE(run.code == 0 || run.code == 1) << name.toStdString() << ": " << run.err.toStdString();
            if (refusedOnPurpose(name))
                continue; // read as far as it is sound, or refused: either way no crash
            EXPECT_EQ(run.code, 0) << name.toStdString() << ": " << run.err.toStdString();
            // This one only selects stock objects: white is its true picture.
            if (run.code == 0 && name != QLatin1String("emf__test-030.emf")) {
                EXPECT_FALSE(blank(QImage(rendering))) << name.toStdString() << " is drawn blank";
            }
        }
    }
    EXPECT_GT(tried, 0);
}

} // namespace
