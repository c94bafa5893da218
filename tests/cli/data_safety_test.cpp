// What users and other programs feed a catalog: item keys that could merge two items, texts
// longer than their fields, files that are not listings, a full disk, a catalog that cannot be
// written and a price type deleted while an import reads its workbook. Each is refused or cut
// with a message, and nothing half-done stays.

#include "catalog/workspace.h"
#include "cli_runner.h"
#include "store/store.h"
#include "temp_workspace.h"
#include "workbook/xlsx_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace ecat;

namespace {

using test::CliRun;

// Feeds ecat-cli hostile input and checks that each case is either refused with a message or cut
// to its field, and that no partial change is left behind. The DataSafety fixture creates the
// catalog Кат and reads single values straight from the workspace database, opening a fresh store
// for each read. Tests run the refused command and then compare row counts, field lengths and
// folder contents with what was there before. Pictures of noise, a 1 MB tmpfs mount and a
// price-type delete from another program produce the disk-full and race cases. ReadOnlyWorkspace
// strips every write right from a demo workspace and expects each writing command to fail with one
// fixed message.
class DataSafety : public test::CliWorkspaceTest {
protected:
    QString newCatalog()
    {
        // Later queries name Tree001 directly, so they depend on this being the first catalog of
        // the workspace.
        return runOk({QStringLiteral("new"), QStringLiteral("Кат"), QString()});
    }
    // Opens a new store on every call and returns the first column of the first row, so each value
    // reflects whatever the commands run before it committed.
    QVariant value(const QString &sql, const store::Params &params = {})
    {
        store::Store store;
        store.connect(workspace.dataFolder());
        return store.scalar(sql, params);
    }
    int treeRows() { return value(QStringLiteral("SELECT count(*) FROM Tree001")).toInt(); }
    // Writes the bytes into the workspace and returns the full path, so the same name can be
    // overwritten for each case.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        workspace.write(name, bytes);
        return workspace.file(name);
    }
};

// Listings are built as code page 1251 bytes, so the import reads them the way it would read such
// a file from disk.
QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

TEST_F(DataSafety, AHashInANameOrDesignationIsRefusedWhereverItIsTyped)
{
    newCatalog();
    const QString top = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), QStringLiteral("Узел"),
                               QStringLiteral("1")});
    // "Гайка#1" with "X" and "Гайка" with "1#X" would both be the item "Гайка#1#X".
    const struct {
        QString name, designation;
    } added[] = {{QStringLiteral("Гайка#1"), QStringLiteral("X")},
                 {QStringLiteral("Гайка"), QStringLiteral("1#X")},
                 {QStringLiteral("#"), QString()}};
    // Each of the three entries must fail with exit code 1 and quote the sign, the last one being
    // a name made of the sign alone.
    for (const auto &item : added) {
        const CliRun refused = run({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--under"), top, item.name,
                                    item.designation});
        EXPECT_EQ(refused.code, 1) << item.name.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("\"#\""))) << refused.err.toStdString();
    }
    // Only the top node is left, so none of the refused adds wrote a row.
    EXPECT_EQ(treeRows(), 1);

    // Edits of either field obey the same rule, and the key of the top node must stay unchanged.
    for (const QString &option : {QStringLiteral("--name"), QStringLiteral("--designation")}) {
        const CliRun refused = run({QStringLiteral("edit"), QStringLiteral("Кат"), top, option, QStringLiteral("А#Б")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("\"#\""))) << refused.err.toStdString();
    }
    // FNN joins name and designation with the sign: Узел and 1 give Узел#1.
    EXPECT_EQ(value(QStringLiteral("SELECT FNN FROM Tree001")).toString(), QStringLiteral("Узел#1"));

    // The listing import names the line.
    const QString listing = writeFile(QStringLiteral("list.txt"),
                                      QStringLiteral("Группа\r\nGroup\r\n1  ДТ-1  Болт  2\r\nBolt\r\n2  ДТ#2  Гайка  1\r\nNut\r\n")
                                          .toUtf8());
    const CliRun imported = run({QStringLiteral("import-text"), QStringLiteral("Кат"), listing, QStringLiteral("--under"), top});
    EXPECT_EQ(imported.code, 1);
    EXPECT_TRUE(imported.err.contains(QStringLiteral("Строка 5 списка"))) << imported.err.toStdString();
    // The valid first item is not added either: the import applies as a whole or not at all.
    EXPECT_EQ(treeRows(), 1);
}

TEST_F(DataSafety, AWorkbookRowWithAHashReachesNoItemOfAnotherKey)
{
    newCatalog();
    // An item of an older catalog whose designation holds the sign.
    {
        store::Store store;
        store.connect(workspace.dataFolder());
        // Written directly because the program refuses the sign. Its key Гайка#1#X is the same key
        // a workbook row with Гайка#1 and X would build.
        store.exec(QStringLiteral("INSERT INTO Tree001 (Child, Parent, NameSys, Obozn, FNN, Kol) "
                                  "VALUES (0, -1, 'Гайка', '1#X', 'Гайка#1#X', '1')"));
    }
    const QString book = workspace.file(QStringLiteral("lkn.xlsx"));
    {
        workbook::XlsxWriter writer(book);
        const int sheet = writer.addSheet(QStringLiteral("Sheet1"));
        // Headings go in row 0 and the one data row in row 1.
        const QStringList heading{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("LKN")};
        for (int column = 0; column < 3; ++column)
            writer.writeText(sheet, 0, column, heading[column]);
        writer.writeText(sheet, 1, 0, QStringLiteral("Гайка#1"));
        writer.writeText(sheet, 1, 1, QStringLiteral("X"));
        writer.writeText(sheet, 1, 2, QStringLiteral("123456"));
        writer.save();
    }
    // The import still exits with 0 but sets no LKN. The row's name holds the sign, so it must not
    // reach the stored item, and the reason goes to ImportLKN.txt.
    const CliRun imported = run({QStringLiteral("lkn-import"), QStringLiteral("Кат"), book});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(LKN, '') FROM Tree001")).toString(), QString());
    QFile journal(workspace.file(QStringLiteral("ImportLKN.txt")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(journal.readAll()).contains(QStringLiteral("\"#\"")));

    // Nor is such an item copied into another catalog, where its key could be another item's.
    runOk({QStringLiteral("new"), QStringLiteral("Другой"), QString()});
    // Item 0 is the row inserted above, so the branch being copied holds the designation with the
    // sign.
    const CliRun copied = run({QStringLiteral("copy-branch"), QStringLiteral("Кат"), QStringLiteral("0"), QStringLiteral("Другой")});
    EXPECT_EQ(copied.code, 1);
    EXPECT_TRUE(copied.err.contains(QStringLiteral("\"#\""))) << copied.err.toStdString();
    // Tree002 belongs to Другой, which must stay empty.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Tree002")).toInt(), 0);
}

TEST_F(DataSafety, TextsAreCutToTheirFieldsAndAKeyThatWouldNotFitIsRefused)
{
    newCatalog();
    // 10000 characters, far beyond the 255 each field holds.
    const QString huge(10000, QChar(u'Ж'));
    const QString top = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), QStringLiteral("Узел"),
                               QStringLiteral("1"), QStringLiteral("--qty"), huge, QStringLiteral("--en"), huge, huge});
    // Quantity and both English texts are cut rather than refused, so each stored length is 255.
    EXPECT_EQ(value(QStringLiteral("SELECT length(Kol) || ' ' || length(NameSysEn) || ' ' || length(OboznEn) FROM Tree001"))
                  .toString(),
              QStringLiteral("255 255 255"));

    // Name and designation make up the key, so a value too long for them is refused instead of
    // cut. This is tried both for an add at the top and for an edit of the designation.
    for (const QStringList &tooLong :
         {QStringList{QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), huge, QString()},
          QStringList{QStringLiteral("edit"), QStringLiteral("Кат"), top, QStringLiteral("--designation"), huge}}) {
        const CliRun refused = run(tooLong);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("длиннее"))) << refused.err.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT FNN FROM Tree001")).toString(), QStringLiteral("Узел#1"));

    // The new characteristic's name and English name are stored in Har, and its unit in EdIzm.
    // Each is cut to 255, and the newest row by key is the one checked.
    runOk({QStringLiteral("har-new"), huge, huge, QStringLiteral("--en"), huge});
    EXPECT_EQ(value(QStringLiteral("SELECT length(NameHar) || ' ' || length(NameHarEn) FROM Har ORDER BY HHar DESC LIMIT 1"))
                  .toString(),
              QStringLiteral("255 255"));
    EXPECT_EQ(value(QStringLiteral("SELECT length(NameEdIzm) FROM EdIzm ORDER BY IndxEdIzmE DESC LIMIT 1")).toInt(), 255);
    // Values set on an item are cut the same way in Parts.
    runOk({QStringLiteral("har"), QStringLiteral("Кат"), top, QStringLiteral("Цена"), huge, QStringLiteral("--value-en"), huge});
    EXPECT_EQ(value(QStringLiteral("SELECT length(Znach) || ' ' || length(ZnachEn) FROM Parts")).toString(),
              QStringLiteral("255 255"));

    // A drawing's English caption is the English name and designation: 511 characters here.
    QImage drawing(40, 30, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    ASSERT_TRUE(drawing.save(workspace.file(QStringLiteral("d.png"))));
    // The caption is built from the 255-character English texts set above, yet it is stored cut to
    // 255.
    runOk({QStringLiteral("attach"), QStringLiteral("Кат"), top, workspace.file(QStringLiteral("d.png"))});
    EXPECT_EQ(value(QStringLiteral("SELECT length(NameRisEn) FROM RisDocLink001")).toInt(), 255);
}

TEST_F(DataSafety, AFileThatIsNotAListingIsRefusedWithItsLineAndUtf16IsRead)
{
    newCatalog();
    const QString top = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), QStringLiteral("Узел"),
                               QStringLiteral("1")});
    // 3 MiB of random bytes from a fixed seed, so every run sees the same noise.
    QByteArray noise(3 << 20, '\0');
    QRandomGenerator random(11);
    for (char &c : noise)
        c = char(random.bounded(256));
    const QByteArray group = cp1251(QStringLiteral("Группа\r\nGroup\r\n"));
    const struct {
        const char *what;
        QByteArray bytes;
        QString line; // in the message
    } refused[] = {
        {"random bytes", noise, QString()},
        {"NUL", group + "1  A-1  Bolt" + '\0' + "  2\r\nBolt\r\n", QStringLiteral("Строка 3 ")},
        {"form feed", group + "Nut\r\nNu\x0Ct\r\n", QStringLiteral("Строка 4 ")},
        // 0x98 is no character of code page 1251.
        {"not 1251", group + "1  A-1  Bo\x98lt  2\r\nBolt\r\n", QStringLiteral("Строка 3 ")},
        {"50 MB line", group + QByteArray(50 << 20, 'x') + "\r\nx\r\n", QStringLiteral("Строка 3 ")},
    };
    for (const auto &c : refused) {
        const CliRun result = run({QStringLiteral("import-text"), QStringLiteral("Кат"),
                                   writeFile(QStringLiteral("bad.txt"), c.bytes), QStringLiteral("--under"), top});
        EXPECT_EQ(result.code, 1) << c.what;
        EXPECT_TRUE(result.err.contains(QStringLiteral("списка:"))) << c.what << ": " << result.err.left(300).toStdString();
        EXPECT_TRUE(result.err.contains(c.line)) << c.what << ": " << result.err.left(300).toStdString();
    }
    // Nothing from any of the refused files is stored; only the top row remains.
    EXPECT_EQ(treeRows(), 1);

    const QString text = QStringLiteral("Группа\r\nGroup\r\n1  ДТ-1  Болт М8  2\r\nBolt\r\n");
    // Both byte orders are written with a byte-order mark. Each import adds one Болт М8, which
    // gives the count of 2 below.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(text);
        runOk({QStringLiteral("import-text"), QStringLiteral("Кат"), writeFile(QStringLiteral("utf16.txt"), bytes),
               QStringLiteral("--under"), top});
    }
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Tree001 WHERE NameSys = 'Болт М8' AND Obozn = 'ДТ-1' "
                                   "AND NameSysEn = 'Bolt'"))
                  .toInt(),
              2);
}

TEST_F(DataSafety, APriceTypeNameIsCutAndATypeDeletedDuringItsImportIsSaidSo)
{
    newCatalog();
    const QString huge(10000, QChar(u'Ц'));
    // The type name is cut to 255 when added, and deleting it by the full 10000-character name
    // still succeeds.
    runOk({QStringLiteral("price-type"), QStringLiteral("add"), QStringLiteral("Кат"), huge});
    EXPECT_EQ(value(QStringLiteral("SELECT length(NmPrc) FROM NamePrice")).toInt(), 255);
    runOk({QStringLiteral("price-type"), QStringLiteral("delete"), QStringLiteral("Кат"), huge});

    // A workbook long enough that another program can delete the type while it is read.
    const QString book = workspace.file(QStringLiteral("prices.xlsx"));
    {
        workbook::XlsxWriter writer(book);
        const int sheet = writer.addSheet(QStringLiteral("Sheet1"));
        // 60000 data rows starting at row 1, with no heading row, so the import runs long enough
        // for a delete to land during it.
        for (int row = 1; row <= 60000; ++row) {
            writer.writeText(sheet, row, 0, QStringLiteral("Болт %1").arg(row));
            writer.writeText(sheet, row, 1, QStringLiteral("ДТ-%1").arg(row));
            writer.writeNumber(sheet, row, 2, row);
        }
        writer.save();
    }
    const QStringList import{QStringLiteral("--workspace"), workspace.path(), QStringLiteral("price-import"), QStringLiteral("Кат"),
                             QStringLiteral("Опт"), book};
    runOk({QStringLiteral("price-type"), QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("Опт")});
    QElapsedTimer clock;
    clock.start();
    // One full import measures the usual time that the sleeps below are based on.
    ASSERT_EQ(test::runCli(import).code, 0);
    const qint64 usual = clock.elapsed();

    int saidDeleted = 0;
    // Eight rounds, each with Опт created anew, then deleted from 10% to 80% of the usual import
    // time, in steps of usual*point/10.
    for (int point = 1; point <= 8; ++point) {
        runOk({QStringLiteral("price-type"), QStringLiteral("delete"), QStringLiteral("Кат"), QStringLiteral("Опт")});
        runOk({QStringLiteral("price-type"), QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("Опт")});
        QProcess importing;
        importing.start(test::cliProgram(), import);
        importing.waitForStarted();
        QThread::msleep(usual * point / 10);
        runOk({QStringLiteral("price-type"), QStringLiteral("delete"), QStringLiteral("Кат"), QStringLiteral("Опт")});
        const CliRun result = test::finishCli(importing);
        // Whatever the timing, SQLite's missing-column text must never reach the user.
        EXPECT_FALSE(result.err.contains(QStringLiteral("no such column"))) << result.err.toStdString();
        // Counts the rounds in which the import reported that another program deleted the type;
        // the bool adds as 0 or 1.
        saidDeleted += result.err.contains(QStringLiteral("удалён другой программой"));
        // Re-added so that the delete at the start of the next round succeeds.
        runOk({QStringLiteral("price-type"), QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("Опт")});
    }
    // At least one of the eight rounds must fall in the window between look-up and write, or the
    // path that prints the message went untested.
    EXPECT_GT(saidDeleted, 0) << "no delete fell between the type's look-up and the import's write";
}

// A picture file of noise, so that it is about as large stored as chosen.
void writeNoisePicture(const QString &path, int seed)
{
    // 400×400 pixels saved as BMP, whose stored size follows the pixel count rather than the
    // content.
    QImage image(400, 400, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    ASSERT_TRUE(image.save(path, "BMP"));
}

TEST_F(DataSafety, OneSourceFileIsStoredOnceAndAFullDiskIsSaidSo)
{
    newCatalog();
    const QString top = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), QStringLiteral("Узел"),
                               QStringLiteral("1")});
    const QString pictures = catalog::pictureFolderOf(workspace.dataFolder());
    const QString sources = workspace.file(QStringLiteral("sources"));
    QDir().mkpath(sources);
    writeNoisePicture(QDir(sources).filePath(QStringLiteral("1.bmp")), 1);
    // Every other picture number shows the same file.
    QByteArray listing = cp1251(QStringLiteral("Группа\r\nGroup\r\n"));
    // Pictures 2 to 40 are symbolic links to 1.bmp, so all forty item numbers in the listing
    // resolve to one source file.
    for (int number = 1; number <= 40; ++number) {
        if (number > 1) {
            ASSERT_TRUE(QFile::link(QDir(sources).filePath(QStringLiteral("1.bmp")),
                                    QDir(sources).filePath(QStringLiteral("%1.bmp").arg(number))));
        }
        listing += cp1251(QStringLiteral("%1  ДТ-%1  Болт  1\r\nBolt\r\n").arg(number));
    }
    const QString file = writeFile(QStringLiteral("list.txt"), listing);
    runOk({QStringLiteral("import-text"), QStringLiteral("Кат"), file, QStringLiteral("--under"), top, QStringLiteral("--pictures"),
           sources});
    // One stored file serves all 40 rows: 1 distinct name and 40 links.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT NmRis) || ' ' || count(*) FROM RisDocLink001")).toString(),
              QStringLiteral("1 40"));

    // A picture folder on a disk of 1 MB cannot take three pictures of 480 KB.
    if (geteuid() != 0)
        GTEST_SKIP() << "a small disk is mounted only as root";
    // The 1 MB tmpfs is mounted over the picture folder and hides the one stored picture while it
    // is mounted.
    if (mount("tmpfs", pictures.toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // The guard unmounts when the test leaves scope, including after a failed assertion.
    struct Unmount {
        QString path;
        ~Unmount() { umount(path.toLocal8Bit().constData()); }
    } unmount{pictures};
    const QString distinct = workspace.file(QStringLiteral("distinct"));
    QDir().mkpath(distinct);
    QByteArray three = cp1251(QStringLiteral("Группа\r\nGroup\r\n"));
    for (int number = 1; number <= 3; ++number) {
        // Three different seeds give three distinct pictures, so none of them can be stored once
        // for the others.
        writeNoisePicture(QDir(distinct).filePath(QStringLiteral("%1.bmp").arg(number)), number);
        three += cp1251(QStringLiteral("%1  ДТ-%1  Гайка  1\r\nNut\r\n").arg(number));
    }
    const int rowsBefore = treeRows();
    const QStringList import{QStringLiteral("import-text"), QStringLiteral("Кат"), writeFile(QStringLiteral("three.txt"), three),
                             QStringLiteral("--under"), top, QStringLiteral("--pictures"), distinct};
    // The same import runs first in Russian and then, with --lang en, in English; both must report
    // a full disk.
    const CliRun russian = run(import);
    EXPECT_EQ(russian.code, 1);
    EXPECT_TRUE(russian.err.contains(QStringLiteral("Диск заполнен"))) << russian.err.toStdString();
    const CliRun english = run(QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + import);
    EXPECT_TRUE(english.err.contains(QStringLiteral("The disk is full"))) << english.err.toStdString();
    // No row is added and no file, hidden or not, is left in the picture folder by the failed
    // copy.
    EXPECT_EQ(treeRows(), rowsBefore);
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // An attached drawing the same.
    const CliRun attached = run({QStringLiteral("attach"), QStringLiteral("Кат"), top,
                                 QDir(distinct).filePath(QStringLiteral("1.bmp")), QStringLiteral("--kind"), QStringLiteral("G")});
    EXPECT_EQ(attached.code, 1);
    EXPECT_TRUE(attached.err.contains(QStringLiteral("Диск заполнен"))) << attached.err.toStdString();
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// A workspace as demo leaves it (write-ahead log) on media nobody may write, read as a user
// without rights: root writes whatever the rights say.
class ReadOnlyWorkspace : public ::testing::Test {
protected:
    test::TempFolder folder;
    // Initialised from folder, so folder has to stay declared above this member.
    QString workspace = folder.file(QStringLiteral("cd"));
    // The executable followed by its leading arguments; run starts the first entry with the rest.
    QStringList runner;
    // Every path that lost its write rights, kept so that TearDown can give them back.
    QStringList everything;
    QString illustrated; // a row with a drawing

    void SetUp() override
    {
        ASSERT_EQ(test::runCli({QStringLiteral("--workspace"), workspace, QStringLiteral("demo")}).code, 0);
        // Written before the rights are removed, so import-text has a file to read; it holds only
        // a group.
        folder.write(QStringLiteral("cd/list.txt"), "Group one\r\nGroup\r\n");
        store::Store store;
        store.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
        // The database must be in write-ahead-log mode, the case this fixture exists to test.
        ASSERT_EQ(store.journalMode(), QStringLiteral("wal"));
        // ChildD of a row that has a picture, used as the target for attach and burn.
        illustrated = store.scalar(QStringLiteral("SELECT ChildD FROM RisDocLink001 WHERE NmRis IS NOT NULL LIMIT 1")).toString();
        // Disconnected before the rights change, so the test holds no connection open.
        store.disconnect();
        everything << folder.path();
        // Hidden entries are included, so any side files of the database lose write rights as
        // well.
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            everything << it.next();
        for (const QString &path : std::as_const(everything)) {
            QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
            if (QFileInfo(path).isDir())
                read |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            QFile::setPermissions(path, read);
        }
        // Under root the program runs through setpriv as user and group 65534 with no
        // supplementary groups, so the permission bits apply. Without setpriv the test is skipped.
        if (geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                GTEST_SKIP() << "setpriv (util-linux) is needed to read as an unprivileged user";
            runner = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                      test::cliProgram()};
        } else {
            runner = {test::cliProgram()};
        }
    }
    // Owner write is given back to every path so the temporary folder can be removed.
    void TearDown() override
    {
        for (const QString &path : std::as_const(everything))
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    }
    // Starts through runner, so root runs drop their privileges. Input is closed so no command
    // waits for it.
    CliRun run(const QStringList &arguments)
    {
        QProcess process;
        process.start(runner.first(), runner.mid(1) + QStringList{QStringLiteral("--workspace"), workspace} + arguments);
        process.closeWriteChannel();
        return test::finishCli(process);
    }
};

TEST_F(ReadOnlyWorkspace, IsReadAndSearchedAndEveryWriteSaysOnceThatItIsReadOnly)
{
    const CliRun catalogs = run({QStringLiteral("catalogs")});
    ASSERT_EQ(catalogs.code, 0) << catalogs.err.toStdString();
    // One line for each of demo's three catalogs.
    EXPECT_EQ(catalogs.out.count(u'\n'), 3);
    const CliRun tree = run({QStringLiteral("tree"), QStringLiteral("Tree001")});
    EXPECT_EQ(tree.code, 0) << tree.err.toStdString();
    EXPECT_GT(tree.out.count(u'\n'), 50);

    // The found rows are marked for the run and printed.
    const CliRun found = run({QStringLiteral("search"), QStringLiteral("Tree001"), QStringLiteral("Наименование|содержит|болт")});
    EXPECT_EQ(found.code, 0) << found.err.toStdString();
    // The last output line is read as the number of rows found, and it must be positive.
    EXPECT_GT(found.out.split(u'\n', Qt::SkipEmptyParts).last().toInt(), 0) << found.out.toStdString();

    // The first stored R*.jpg picture, used as the source for attach and as the path given to
    // lkn-import.
    const QString picture = QDir(catalog::pictureFolderOf(catalog::WorkspacePaths(workspace).defaultDataFolder()))
                                .entryInfoList({QStringLiteral("R*.jpg")}, QDir::Files)
                                .value(0)
                                .absoluteFilePath();
    // Tree output is tab-separated with the item key in the second column; the line at index 0 is
    // not used.
    const QString first = tree.out.section(u'\n', 1, 1).section(u'\t', 1, 1);
    // Two siblings under it.
    const QString second = tree.out.section(u'\n', 2, 2).section(u'\t', 1, 1);
    const QString third = tree.out.section(u'\n', 3, 3).section(u'\t', 1, 1);
    const QString listing = QDir(workspace).filePath(QStringLiteral("list.txt"));
    // One command of each writing kind. Each must fail with code 1 and print exactly the single
    // read-only line, with no other error text before or after it.
    const QList<QStringList> writes{
        {QStringLiteral("new"), QStringLiteral("Новый"), QString()},
        {QStringLiteral("delete"), QStringLiteral("Tree002"), QStringLiteral("--yes")},
        {QStringLiteral("add"), QStringLiteral("Tree001"), QStringLiteral("--top"), QStringLiteral("А"), QStringLiteral("1")},
        {QStringLiteral("edit"), QStringLiteral("Tree001"), first, QStringLiteral("--name"), QStringLiteral("Б")},
        {QStringLiteral("remove"), QStringLiteral("Tree001"), first, QStringLiteral("--yes")},
        {QStringLiteral("har-new"), QStringLiteral("Шаг"), QStringLiteral("мм")},
        {QStringLiteral("mark"), QStringLiteral("Tree001"), first},
        {QStringLiteral("clear-order"), QStringLiteral("Tree001")},
        {QStringLiteral("attach"), QStringLiteral("Tree001"), illustrated, picture, QStringLiteral("--kind"), QStringLiteral("G"),
         QStringLiteral("--replace")},
        {QStringLiteral("burn"), QStringLiteral("Tree001"), illustrated},
        {QStringLiteral("lkn-import"), QStringLiteral("Tree001"), picture},
        {QStringLiteral("price-type"), QStringLiteral("add"), QStringLiteral("Tree001"), QStringLiteral("Опт")},
        {QStringLiteral("import-text"), QStringLiteral("Tree001"), listing, QStringLiteral("--under"), first},
        {QStringLiteral("move"), QStringLiteral("Tree001"), third, QStringLiteral("--before"), second},
    };
    for (const QStringList &write : writes) {
        const CliRun refused = run(write);
        EXPECT_EQ(refused.code, 1) << write.join(u' ').toStdString();
        EXPECT_EQ(refused.err, QStringLiteral("ecat-cli: Каталог открыт только для чтения: изменения не сохраняются.\n"))
            << write.join(u' ').toStdString();
    }
    // The same refusal must give the English message under --lang en.
    const CliRun english = run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("mark"), QStringLiteral("Tree001"), first});
    EXPECT_EQ(english.err, QStringLiteral("ecat-cli: The catalog is open read-only: changes cannot be saved.\n"));
}

} // namespace
