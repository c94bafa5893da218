// The electronic edition published from a workspace: what it holds, what it leaves out, the
// replace question, whole-or-nothing, and the edition read from read-only media.

#include "catalog/startup.h"
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "publishing/electronic_export.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace ecat;
using test::CliRun;

namespace {

// Collects every non-NULL picture number from the three picture columns of a link table. The set
// counts a picture linked several times only once.
QSet<int> picturesOf(store::Store &store, const QString &links)
{
    QSet<int> numbers;
    QSqlQuery q = store.exec(QStringLiteral("SELECT NmRis, NmRisKat, NmRisUst FROM %1").arg(links));
    while (q.next())
        for (int i = 0; i < 3; ++i)
            if (!q.value(i).isNull())
                numbers.insert(q.value(i).toInt());
    return numbers;
}

// Gives the bare file name of a picture. For example, '..\Ris\R9001.jpg' becomes 'R9001.jpg' after
// backslashes are turned into slashes and the last segment is kept. An unknown number gives an
// empty string.
QString fileOf(store::Store &store, int number)
{
    QString path = store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = :n"), {{QStringLiteral("n"), number}}).toString();
    return path.replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

class ElectronicEdition : public ::testing::Test {
protected:
    void SetUp() override { samples::createDemoWorkspace(workspace); }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(workspace, arguments);
    }
    // The edition folder for the chosen language. The English and Russian editions resolve to
    // different roots.
    QString root(bool english = false) const
    {
        return publishing::editionRoot(workspace, english ? publishing::ExportLanguage::English : publishing::ExportLanguage::Russian);
    }

    test::TempFolder folder;
    // The initializer depends on folder, which must stay declared above it.
    QString workspace = folder.file(QStringLiteral("ws"));
};

TEST_F(ElectronicEdition, HoldsOnlyThePublishedCatalogsTheirPicturesOnceAndNoPriceTables)
{
    // Publishes two of the three demo catalogs. Stdout begins with the edition root followed by a
    // tab.
    const CliRun published = run({QStringLiteral("publish"), QStringLiteral("Tree001"), QStringLiteral("Tree003")});
    ASSERT_EQ(published.code, 0) << published.err.toStdString();
    EXPECT_TRUE(published.out.startsWith(root() + QLatin1Char('\t'))) << published.out.toStdString();
    EXPECT_TRUE(published.err.contains(QStringLiteral("Каталог экспортирован в папку"))) << published.err.toStdString();

    store::Store source;
    source.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
    // Shown holds the pictures of the published catalogs. OnlyEngine holds the pictures that only
    // Tree002 uses; it must not be empty, otherwise leaving pictures out could not be observed.
    const QSet<int> shown = picturesOf(source, QStringLiteral("RisDocLink001")) | picturesOf(source, QStringLiteral("RisDocLink003"));
    const QSet<int> onlyEngine = picturesOf(source, QStringLiteral("RisDocLink002")) - shown;
    ASSERT_FALSE(onlyEngine.isEmpty());
    // A picture that both catalogs show makes it possible to check that a shared file is copied
    // once.
    ASSERT_FALSE((picturesOf(source, QStringLiteral("RisDocLink001")) & picturesOf(source, QStringLiteral("RisDocLink003"))).isEmpty())
        << "the fixture needs a picture both catalogs show";

    const catalog::WorkspacePaths edition(root());
    // The edition has no Cat_Path.txt, but it does have a workspace database and the info page of
    // a published catalog. The page of the unpublished engine must be absent.
    EXPECT_FALSE(QFileInfo::exists(edition.catPathFile()));
    EXPECT_TRUE(QFileInfo(edition.workspaceDatabase()).isFile());
    EXPECT_TRUE(QFileInfo(QDir(root()).filePath(QStringLiteral("Info_VK4320.htm"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Info_D245.htm")))) << "the engine was not published";
    const QString database = QDir(edition.defaultDataFolder()).filePath(store::Store::databaseFileName());
    // No write-ahead log may sit beside the published database.
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-wal")));
    {
        store::Store copy;
        copy.connectFile(database); // as a plain file: connect() would switch it to a write-ahead log
        EXPECT_EQ(copy.journalMode(), QStringLiteral("delete"));
        QStringList registered;
        QSqlQuery modif = copy.exec(QStringLiteral("SELECT TreeLink FROM Modif ORDER BY rowid"));
        while (modif.next())
            registered << modif.value(0).toString();
        // The register of the copy lists exactly the published catalogs, in rowid order.
        EXPECT_EQ(registered, (QStringList{QStringLiteral("Tree001"), QStringLiteral("Tree003")}));
        // The unpublished tree, the price tables, NamePrice and TempSort are dropped, while the
        // position table of a published catalog stays.
        for (const QString &absent : {QStringLiteral("Tree002"), QStringLiteral("Price001"), QStringLiteral("Price003"),
                                      QStringLiteral("NamePrice"), QStringLiteral("TempSort")})
            EXPECT_FALSE(copy.tableExists(absent)) << absent.toStdString();
        EXPECT_TRUE(copy.tableExists(QStringLiteral("ListPoz003")));
        QSet<int> kept;
        QSqlQuery ris = copy.exec(QStringLiteral("SELECT NmRis FROM RisLink"));
        while (ris.next())
            kept.insert(ris.value(0).toInt());
        // RisLink in the copy keeps exactly the pictures that the published catalogs link.
        EXPECT_EQ(kept, shown);
    }
    QSet<QString> files;
    for (const QString &name : QDir(catalog::pictureFolderOf(edition.defaultDataFolder())).entryList(QDir::Files))
        files.insert(name);
    QSet<QString> expected;
    for (int number : shown)
        expected.insert(fileOf(source, number));
    // The picture folder holds exactly the files of the shown pictures, and none from the engine
    // alone.
    EXPECT_EQ(files, expected);
    for (int number : onlyEngine)
        EXPECT_FALSE(files.contains(fileOf(source, number)));
}

TEST_F(ElectronicEdition, AtMostFourCatalogsAndTheEnglishEditionHasItsOwnFolder)
{
    // Adds two empty catalogs so that five exist; each creation must exit with 0.
    for (const QString &name : {QStringLiteral("Четвёртый"), QStringLiteral("Пятый")})
        ASSERT_EQ(run({QStringLiteral("new"), name, QString()}).code, 0);
    const CliRun five = run({QStringLiteral("publish"), QStringLiteral("Tree001"), QStringLiteral("Tree002"), QStringLiteral("Tree003"),
                             QStringLiteral("Tree004"), QStringLiteral("Tree005")});
    // Five catalogs are refused with exit code 1 and a single message line. Not even the parent
    // folder of the edition root is created.
    EXPECT_EQ(five.code, 1);
    EXPECT_EQ(five.err, QStringLiteral("ecat-cli: Вы можете экспортировать не более четырех каталогов.\n"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(root()).path()));

    // Four catalogs are accepted with --english. Only the English root gets a workspace database,
    // and the Russian root stays absent.
    const CliRun four = run({QStringLiteral("publish"), QStringLiteral("Tree001"), QStringLiteral("Tree002"), QStringLiteral("Tree003"),
                             QStringLiteral("Tree004"), QStringLiteral("--english")});
    ASSERT_EQ(four.code, 0) << four.err.toStdString();
    EXPECT_TRUE(QFileInfo(catalog::WorkspacePaths(root(true)).workspaceDatabase()).isFile());
    EXPECT_FALSE(QFileInfo::exists(root()));
    // The marks stay in the workspace's register.
    store::Store source;
    source.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
    // The export marks are written to the source workspace's Modif table: four rows with Exprt =
    // 1.
    EXPECT_EQ(source.scalar(QStringLiteral("SELECT COUNT(*) FROM Modif WHERE Exprt = 1")).toInt(), 4);
    // Choosing zero catalogs yields the same text as the prompt to choose a catalog.
    EXPECT_EQ(publishing::exportChoiceProblem(0), publishing::chooseCatalogText());
}

TEST_F(ElectronicEdition, NoToTheReplaceQuestionKeepsTheEditionAndYesKeepsPagesPutBesideIt)
{
    // Makes a first edition, then plants a marker inside its data folder and a readme.txt beside
    // it at the edition root.
    ASSERT_EQ(run({QStringLiteral("publish"), QStringLiteral("Tree002")}).code, 0);
    const QString marker = QDir(catalog::WorkspacePaths(root()).defaultDataFolder()).filePath(QStringLiteral("marker"));
    QFile(marker).open(QIODevice::WriteOnly);
    QFile(QDir(root()).filePath(QStringLiteral("readme.txt"))).open(QIODevice::WriteOnly);

    // Without --replace the answer is no: the run exits with 0, reports that the edition exists,
    // and leaves the old data (marker kept, no Tree001 page).
    const CliRun no = run({QStringLiteral("publish"), QStringLiteral("Tree001")});
    EXPECT_EQ(no.code, 0);
    EXPECT_TRUE(no.err.contains(QStringLiteral("Электронный каталог уже существует."))) << no.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Info_VK4320.htm"))));

    // With --replace the data folder is rebuilt, so the marker is gone. Readme.txt at the root
    // survives, and the new catalog's page appears.
    const CliRun yes = run({QStringLiteral("publish"), QStringLiteral("Tree001"), QStringLiteral("--replace")});
    ASSERT_EQ(yes.code, 0) << yes.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("readme.txt"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Info_VK4320.htm"))));
    // Nothing of the work is left beside the edition.
    EXPECT_EQ(QDir(QFileInfo(root()).path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("Catalog")});
}

TEST_F(ElectronicEdition, ADataFolderOutsideTheDefaultIsPublishedFromWhereItIs)
{
    // The data folder and its picture folder moved elsewhere; Cat_Path.txt follows them.
    const QString moved = folder.file(QStringLiteral("elsewhere/Item"));
    // Moves the Item folder out of Baza into another place and makes sure that place's parent
    // exists first.
    QDir().mkpath(QFileInfo(moved).path());
    ASSERT_TRUE(QDir().rename(QDir(catalog::WorkspacePaths(workspace).bazaFolder()).filePath(QStringLiteral("Item")), moved));
    QFile cat(catalog::WorkspacePaths(workspace).catPathFile());
    ASSERT_TRUE(cat.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncates Cat_Path.txt and writes the moved Baza path followed by a newline, so the
    // workspace now points there.
    cat.write((QDir(moved).filePath(QStringLiteral("Baza")) + QLatin1Char('\n')).toUtf8());
    cat.close();

    const CliRun published = run({QStringLiteral("publish"), QStringLiteral("Tree002")});
    ASSERT_EQ(published.code, 0) << published.err.toStdString();
    // No message about a missing file may appear, and more than five pictures must be copied from
    // the moved folder.
    EXPECT_FALSE(published.err.contains(QStringLiteral("нет файла"))) << published.err.toStdString();
    const QStringList pictures = QDir(catalog::pictureFolderOf(catalog::WorkspacePaths(root()).defaultDataFolder())).entryList(QDir::Files);
    EXPECT_GT(pictures.size(), 5);
}

TEST_F(ElectronicEdition, AKillMidwayLeavesTheEarlierEditionWhole)
{
    // A baseline edition with Tree002 only. Its picture count serves as the yardstick for the old
    // edition.
    ASSERT_EQ(run({QStringLiteral("publish"), QStringLiteral("Tree002")}).code, 0);
    const QString engineDatabase = QDir(catalog::WorkspacePaths(root()).defaultDataFolder()).filePath(store::Store::databaseFileName());
    const int enginePictures = int(QDir(catalog::pictureFolderOf(catalog::WorkspacePaths(root()).defaultDataFolder())).entryList(QDir::Files).size());
    // The edition counts as whole when it is either the old one (one registered catalog, the same
    // pictures) or the new one (two catalogs, more pictures). A mix of the two fails.
    auto editionIsWhole = [&] {
        store::Store copy;
        copy.connectFile(engineDatabase);
        const int catalogs = copy.scalar(QStringLiteral("SELECT COUNT(*) FROM Modif")).toInt();
        const int pictures = int(QDir(catalog::pictureFolderOf(catalog::WorkspacePaths(root()).defaultDataFolder())).entryList(QDir::Files).size());
        return (catalogs == 1 && pictures == enginePictures) || (catalogs == 2 && pictures > enginePictures);
    };
    // Killed at several moments of a replacing run: the folder holds one whole edition.
    for (int delay : {5, 20, 40, 80, 160}) {
        QProcess process;
        process.start(test::cliProgram(), {QStringLiteral("--workspace"), workspace, QStringLiteral("publish"), QStringLiteral("Tree001"),
                                           QStringLiteral("Tree002"), QStringLiteral("--replace")});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delay);
        process.kill();
        // Waiting after kill() makes sure the process is gone before the folder is inspected.
        process.waitForFinished();
        EXPECT_TRUE(editionIsWhole()) << "killed after " << delay << " ms";
    }
    // The next run clears what the killed ones left beside it.
    ASSERT_EQ(run({QStringLiteral("publish"), QStringLiteral("Tree002"), QStringLiteral("--replace")}).code, 0);
    EXPECT_EQ(QDir(QFileInfo(root()).path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("Catalog")});
    EXPECT_TRUE(editionIsWhole());
}

TEST_F(ElectronicEdition, IsReadFromReadOnlyMediaAndRefusesEveryWrite)
{
    // The published edition is renamed to "cd" and stands in for read-only media.
    ASSERT_EQ(run({QStringLiteral("publish"), QStringLiteral("Tree001"), QStringLiteral("Tree002")}).code, 0);
    const QString media = folder.file(QStringLiteral("cd"));
    ASSERT_TRUE(QDir().rename(root(), media));
    // The list holds the media folder itself plus every entry below it, hidden ones included, so
    // every permission can be both removed and restored.
    QStringList everything{media};
    QDirIterator it(media, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << it.next();
    for (const QString &path : std::as_const(everything)) {
        // Permissions become read-only for everyone. Directories also keep execute, without which
        // they cannot be entered.
        QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (QFileInfo(path).isDir())
            read |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, read);
    }
    // Opens the temporary folder to others so that an unprivileged user can reach the media inside
    // it.
    QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFile::ExeOther | QFile::ReadOther);
    // On scope exit, Restore gives write permission back to the owner, including after a failed
    // assertion, so the temporary folder can be deleted.
    struct Restore {
        QStringList paths;
        ~Restore()
        {
            for (const QString &path : std::as_const(paths))
                QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        }
    } restore{everything};
    // Root writes whatever the rights say: the edition is read as a user without rights.
    QStringList runner{test::cliProgram()};
    // When running as root, the tool is started through setpriv as uid and gid 65534 with no
    // supplementary groups. Without setpriv the test is skipped.
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv (util-linux) is needed to read as an unprivileged user";
        runner = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                  test::cliProgram()};
    }
    auto runOnMedia = [&](const QStringList &arguments) {
        QProcess process;
        process.start(runner.first(), runner.mid(1) + QStringList{QStringLiteral("--workspace"), media} + arguments);
        // Closing stdin means that any question the tool asks reads end of input instead of
        // waiting.
        process.closeWriteChannel();
        return test::finishCli(process);
    };
    const CliRun catalogs = runOnMedia({QStringLiteral("catalogs")});
    ASSERT_EQ(catalogs.code, 0) << catalogs.err.toStdString();
    // One line per published catalog, and nothing on stderr, because a missing Cat_Path.txt is not
    // reported.
    EXPECT_EQ(catalogs.out.count(u'\n'), 2);
    EXPECT_TRUE(catalogs.err.isEmpty()) << "no Cat_Path.txt is expected on the media: " << catalogs.err.toStdString();
    const CliRun tree = runOnMedia({QStringLiteral("tree"), QStringLiteral("Tree002")});
    EXPECT_EQ(tree.code, 0) << tree.err.toStdString();
    const CliRun check = runOnMedia({QStringLiteral("check"), QStringLiteral("Tree001"), QStringLiteral("Tree002")});
    // Checking needs only reads, so it succeeds. Each of the three writing commands then gets exit
    // code 1 and the read-only message.
    EXPECT_EQ(check.code, 0) << "every picture is there and reads: " << check.out.toStdString();
    for (const QStringList &write : QList<QStringList>{{QStringLiteral("new"), QStringLiteral("Новый"), QString()},
                                                      {QStringLiteral("mark"), QStringLiteral("Tree001"), QStringLiteral("1")},
                                                      {QStringLiteral("check-pictures"), QStringLiteral("--yes")}}) {
        const CliRun refused = runOnMedia(write);
        EXPECT_EQ(refused.code, 1) << write.join(u' ').toStdString();
        EXPECT_EQ(refused.err, QStringLiteral("ecat-cli: Каталог открыт только для чтения: изменения не сохраняются.\n"))
            << write.join(u' ').toStdString();
    }
}

TEST_F(ElectronicEdition, StartsFromAReadOnlyFileSystemWithoutTellingOfTheMissingCatPath)
{
    // A read-only file system refuses root as well: the nearest thing to a CD.
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only file system is mounted only as root";
    ASSERT_EQ(run({QStringLiteral("publish"), QStringLiteral("Tree001"), QStringLiteral("Tree002")}).code, 0);
    const QString media = folder.file(QStringLiteral("cd"));
    QDir().mkpath(media);
    const QByteArray mountPoint = media.toLocal8Bit();
    // Mounts a 256 MB tmpfs on the media folder, or skips if mounting is not allowed. Unmount
    // detaches it lazily when the scope ends, even after a failed assertion.
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256m") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    QProcess copy;
    // "root/." copies the contents of the edition, hidden entries included, and -a keeps their
    // modes.
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), root() + QStringLiteral("/."), media});
    ASSERT_TRUE(copy.waitForFinished() && copy.exitCode() == 0);
    // Remounting read-only makes the file system refuse writes from root as well.
    ASSERT_EQ(mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    store::Store store;
    // Startup must find the workspace, mark it read-only, see rows in the register, give no
    // data-folder notice, and settle on the default data folder.
    const catalog::StartupOutcome outcome = catalog::startWorkspace(store, media);
    EXPECT_TRUE(outcome.workspaceFound) << outcome.problem.detail.toStdString();
    EXPECT_TRUE(outcome.readOnly);
    EXPECT_TRUE(outcome.registerHasRows);
    EXPECT_TRUE(outcome.dataFolderNotice.isEmpty());
    EXPECT_EQ(outcome.dataFolder, catalog::WorkspacePaths(media).defaultDataFolder());
    catalog::shutdownWorkspace(store);
}

} // namespace
