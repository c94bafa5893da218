/*
 * Runs the command-line import-text action against a freshly generated demo workspace, then checks
 * what it wrote to the Tree002 table, the RisLink table, the picture folder and the report file.
 * SetUp builds the workspace and a folder of pictures. listing() encodes one fixed listing in a
 * chosen legacy code page, and run() starts the tool on it. count() opens a new store for every
 * query, so each count reads what the separate process committed. The second test runs calls that
 * must fail, checks each exit code, and checks that the row count is unchanged.
 */
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// ecat-cli import-text on the demo workspace, with listings in both legacy code pages.
class TextImportCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The workspace sits in the "demo" subfolder, which run() passes to the tool and count()
        // opens.
        samples::createDemoWorkspace(folder.file(QStringLiteral("demo")));
        QDir().mkpath(folder.file(QStringLiteral("pictures")));
        // One image is saved under three names. The listing refers to pictures 5, 6 and 7, so
        // 5.jpg and 6.png are found, and picture 7 has no file and is reported as not connected.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(folder.file(QStringLiteral("pictures/5.jpg")), "JPG"));
        ASSERT_TRUE(image.save(folder.file(QStringLiteral("pictures/6.png")), "PNG"));
        ASSERT_TRUE(image.save(folder.file(QStringLiteral("pictures/56.png")), "PNG"));
    }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(folder.file(QStringLiteral("demo")), arguments);
    }
    QString listing(const QString &name, const char *codec)
    {
        // Record lines and English lines alternate, ended by CRLF: one group line, then four parts
        // with picture numbers 5, 5, 6 and 7. The washer's quantity is "*".
        const QString text = QStringLiteral("Блок цилиндров в сборе\r\nCylinder block\r\n"
                                            "5  ДТ-001  Болт М8  4\r\nBolt\r\n"
                                            "5  ДТ-002  Шайба  *\r\nWasher\r\n"
                                            "6  ДТ-003  Прокладка  1\r\nGasket\r\n"
                                            "7  ДТ-004  Пробка  1\r\nPlug\r\n");
        // The codec name picks the code page, so the same Russian text reaches the tool as IBM866
        // or windows-1251 bytes.
        QStringEncoder encoder(codec);
        folder.write(name, encoder.encode(text));
        return folder.file(name);
    }
    qint64 count(const QString &sql)
    {
        // A new Store per call opens the demo workspace's default data folder, so the count
        // reflects the data after the CLI process has finished.
        store::Store store;
        store.connect(catalog::WorkspacePaths(folder.file(QStringLiteral("demo"))).defaultDataFolder());
        return store.scalar(sql).toLongLong();
    }

    test::TempFolder folder;
};

TEST_F(TextImportCliTest, ListingsInBothCodePagesImportWithPicturesAndReport)
{
    // Both values are read before any import so the checks after the loop can predict the NmRis
    // numbers the new pictures get.
    const qint64 risBefore = count(QStringLiteral("SELECT COUNT(*) FROM RisLink"));
    const qint64 maxRis = count(QStringLiteral("SELECT MAX(NmRis) FROM RisLink"));
    int imported = 0;
    // The same listing is imported once per code page. imported goes 1 then 2, so the Bolt and
    // Washer counts prove that both encodings decode to the same text.
    for (const char *codec : {"IBM866", "windows-1251"}) {
        const qint64 rowsBefore = count(QStringLiteral("SELECT COUNT(*) FROM Tree002"));
        // --under 0 puts the group under node 0, --pictures names the folder searched for picture
        // files, and --report turns on the report file.
        const CliRun result = run({QStringLiteral("import-text"), QStringLiteral("Tree002"),
                                   listing(QStringLiteral("listing-%1.txt").arg(QLatin1String(codec)), codec),
                                   QStringLiteral("--under"), QStringLiteral("0"), QStringLiteral("--pictures"),
                                   folder.file(QStringLiteral("pictures")), QStringLiteral("--report")});
        // On a nonzero exit the tool's stderr is shown with the failure.
        ASSERT_EQ(result.code, 0) << result.err.toStdString();
        // Picture 7 has no file in the folder: its line says so.
        EXPECT_EQ(result.out, QStringLiteral("5\n"
                                             "Блок цилиндров в сборе  рис.5,  файл - 5.jpg\n"
                                             "Блок цилиндров в сборе  рис.6,  файл - 6.png\n"
                                             "Блок цилиндров в сборе  рис.7,  файл - рисунок не подключен\n"))
            << codec;
        // One group plus four parts gives 5 new rows per pass, matching the leading "5" of the
        // tool's output.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree002")), rowsBefore + 5);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree002 WHERE NameSys = 'Болт М8' AND Obozn = 'ДТ-001' "
                                       "AND NameSysEn = 'Bolt' AND Kol = '4'")),
                  ++imported);
        // The "*" quantity is stored as "0".
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree002 WHERE NameSys = 'Шайба' AND Kol = '0'")), imported);
    }
    // Each pass stores pictures 5 and 6 but not the missing 7, so two passes add 4 RisLink rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RisLink")), risBefore + 4);
    const QString ris = catalog::pictureFolderOf(catalog::WorkspacePaths(folder.file(QStringLiteral("demo"))).defaultDataFolder());
    // New files are named R<NmRis> and numbered on from maxRis. The parity test picks the
    // extension because picture 5 (jpg) and picture 6 (png) alternate. For example, with maxRis 10
    // the files are R11.jpg, R12.png, R13.jpg and R14.png.
    for (qint64 n = maxRis + 1; n <= maxRis + 4; ++n)
        EXPECT_TRUE(QFile::exists(QDir(ris).filePath(QStringLiteral("R%1.%2").arg(n).arg(n % 2 == (maxRis + 1) % 2 ? "jpg" : "png"))))
            << n;
    // The report lands in the demo folder, is read as UTF-8, and has CRLF line ends. Each heading
    // and picture line appears twice, once per pass.
    QFile report(folder.file(QStringLiteral("demo/ReportImport.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_EQ(text.count(QStringLiteral("Для изделия: Двигатель Д-245.7\r\n")), 2);
    EXPECT_EQ(text.count(QStringLiteral("рис.6,  файл - 6.png\r\n")), 2);
}

TEST_F(TextImportCliTest, RefusalsChangeNothing)
{
    const QString file = listing(QStringLiteral("l.txt"), "windows-1251");
    const qint64 rows = count(QStringLiteral("SELECT COUNT(*) FROM Tree002"));
    // Each case pairs a command line with the exit code it must give.
    const struct {
        QStringList arguments;
        int code;
    } cases[] = {
        {{QStringLiteral("import-text"), QStringLiteral("Tree002"), file}, 1}, // rows there, no --under
        {{QStringLiteral("import-text"), QStringLiteral("Tree002"), file, QStringLiteral("--under"), QStringLiteral("9999")}, 1},
        {{QStringLiteral("import-text"), QStringLiteral("Tree002"), folder.file(QStringLiteral("none.txt")),
          QStringLiteral("--under"), QStringLiteral("0")},
         1},
        {{QStringLiteral("import-text"), QStringLiteral("Нет такого"), file}, 1},
        {{QStringLiteral("import-text"), QStringLiteral("Tree002"), file, QStringLiteral("--under"), QStringLiteral("x")}, 2},
        {{QStringLiteral("import-text"), QStringLiteral("Tree002")}, 2},
    };
    // All cases run against the same workspace, and the row count is checked only once at the end,
    // so a row written by any case would show.
    for (const auto &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments.join(u' ').toStdString() << result.err.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tree002")), rows);
}

} // namespace
