/*
 * Tests the installer's steps against FakeSetupPlatform and RecordingDialogs. Files are really
 * copied in a temporary folder, while special folders, the run-time check, the code-page table and
 * the restart come from the fake's members and are read back from its call log. started() builds a
 * new SetupInstaller and calls start(target) before any install. An install checks the name and
 * then replaces or keeps an earlier copy. It copies the catalog, makes the two shortcuts and only
 * then reaches the code-page step; close() carries out any restart the install asked for.
 */
#include "fake_setup_platform.h"
#include "setup_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace installer::test {
namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    // Parent folders are made first; the ASSERT only returns from this helper, so a failed open
    // marks the test failed without stopping the caller.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, which differs from any expected
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A distribution medium with a small catalog folder, its texts and a target folder beside it.
class SetupInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        medium = dir.filePath(QStringLiteral("medium"));
        target = dir.filePath(QStringLiteral("target"));
        // The catalog holds 300 + 150 + 50 = 500 bytes, the figure behind the 1 KB and progress
        // checks.
        writeFile(medium + QStringLiteral("/Catalog/Lumen"), QByteArray(300, 'p'));
        writeFile(medium + QStringLiteral("/Catalog/Baza/Item/Baza/VegaCom.sqlite"), QByteArray(150, 'd'));
        writeFile(medium + QStringLiteral("/Catalog/Baza/Item/Ris/R1.jpg"), QByteArray(50, 'r'));
        writeFile(medium + QStringLiteral("/Strings.dll"),
                  "# installer texts\n"
                  "0\tReplace the installed catalog?\n"
                  "1\tThe folder name holds a forbidden character.\n"
                  "2\tLumen catalog\n"
                  "3\tThe computer restarts now.\\nSave your work.\n"
                  "4\tRestart\n"
                  "100\tEN replace?\n101\tEN forbidden\n102\tLumen (EN)\n103\tEN restart\n104\tEN caption\n");
        // Both special folders exist; a test clears a member to make that folder unavailable.
        platform.programs = dir.filePath(QStringLiteral("home/applications"));
        platform.desktop = dir.filePath(QStringLiteral("home/Desktop"));
        QDir().mkpath(platform.programs);
        QDir().mkpath(platform.desktop);
        QDir().mkpath(target);
    }

    SetupInstaller &started()
    {
        // Each call replaces the previous installer, so repeat installs in one test start with a
        // new installer but share the fake's log, table and the files on disk.
        installer = std::make_unique<SetupInstaller>(platform, dialogs, medium, QString(medium + QStringLiteral("/Setup")));
        installer->start(target);
        return *installer;
    }

    QString installed() const { return target + QStringLiteral("/Catalog/Catalog"); }

    QTemporaryDir dir;
    QString medium;
    QString target;
    FakeSetupPlatform platform;
    RecordingDialogs dialogs;
    std::unique_ptr<SetupInstaller> installer;
};

TEST(SetupSpace, RequiredKilobytesRoundTheTotal)
{
    const struct {
        qint64 bytes;
        qint64 kb;
    } cases[] = {{0, 0}, {1, 1}, {500, 1}, {1023, 1}, {1024, 1}, {1535, 1}, {1537, 2}, {10 * 1024, 10}, {1024 * 1024 * 5 + 100, 5120}};
    for (const auto &c : cases)
        EXPECT_EQ(requiredKilobytes(c.bytes), c.kb) << c.bytes;
}

TEST_F(SetupInstallerTest, CatalogOf500BytesRequiresOneKilobyte)
{
    SetupInstaller &setup = started();
    // The 500-byte catalog is under a kilobyte yet counts as 1.
    EXPECT_EQ(setup.requiredKilobytes(), 1);
    EXPECT_EQ(setup.requiredLabel(), QStringLiteral("Требуется: 1 KB"));
    EXPECT_TRUE(setup.freeLabel().startsWith(QStringLiteral("Свободно: ")));
    EXPECT_TRUE(setup.freeLabel().endsWith(QStringLiteral(" KB")));
    // Free space is the real disk's, so only its form and sign are checked.
    EXPECT_GT(setup.freeKilobytes(), 0);
    // A start whose texts load tells the user nothing.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

TEST_F(SetupInstallerTest, EmptyCatalogFolderRequiresNothing)
{
    QDir(medium + QStringLiteral("/Catalog")).removeRecursively();
    // Only an empty Baza folder remains, so the total is 0.
    QDir().mkpath(medium + QStringLiteral("/Catalog/Baza"));
    EXPECT_EQ(started().requiredLabel(), QStringLiteral("Требуется: 0 KB"));
}

TEST_F(SetupInstallerTest, InstallsIntoTargetCatalogCatalogWithShortcutsAndNoRestart)
{
    SetupInstaller &setup = started();
    // A trailing slash on the target gives the same Catalog/Catalog folder as none.
    ASSERT_EQ(setup.install(target + u'/'), InstallOutcome::Installed) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(readFile(installed() + QStringLiteral("/Lumen")), QByteArray(300, 'p'));
    EXPECT_EQ(readFile(installed() + QStringLiteral("/Baza/Item/Ris/R1.jpg")), QByteArray(50, 'r'));
    EXPECT_EQ(SetupInstaller::installedProgram(target + u'/'), installed() + QStringLiteral("/Lumen"));
    // The last progress call reports all 500 of 500 bytes.
    EXPECT_EQ(dialogs.lastDone, 500);
    EXPECT_EQ(dialogs.lastTotal, 500);
    // The shortcuts: program menu first, then desktop, each named by text 2 and starting the program there.
    EXPECT_EQ(platform.calls(QStringLiteral("shortcut")),
              QStringList({QStringLiteral("shortcut ") + platform.programs, QStringLiteral("shortcut ") + platform.desktop}));
    // Each shortcut is a desktop entry named by text 2. It quotes the program in Exec, gives the
    // install folder with a trailing slash as Path, and is executable.
    for (const QString &folder : {platform.programs, platform.desktop}) {
        const QByteArray entry = readFile(folder + QStringLiteral("/Lumen catalog.desktop"));
        EXPECT_TRUE(entry.contains("Name=Lumen catalog\n")) << entry.constData();
        EXPECT_TRUE(entry.contains(QByteArray("Exec=\"" + installed().toUtf8() + "/Lumen\"\n"))) << entry.constData();
        EXPECT_TRUE(entry.contains(QByteArray("Path=" + installed().toUtf8() + "/\n"))) << entry.constData();
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Lumen catalog.desktop")).isExecutable());
    }
    // The run-time libraries are there, so their installer is not started; the table is not touched.
    EXPECT_TRUE(platform.calls(QStringLiteral("startRuntimeInstaller")).isEmpty());
    EXPECT_TRUE(platform.calls(QStringLiteral("codePage")).isEmpty());
    // With no restart kind, closing makes no platform call.
    EXPECT_EQ(setup.restartKind(), RestartKind::None);
    setup.close();
    EXPECT_TRUE(platform.calls(QStringLiteral("restart")).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

TEST_F(SetupInstallerTest, MissingRuntimeStartsTheMediumsInstallerAndGoesOn)
{
    platform.runtimePresent = false;
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    // The check is made on the copied program, not on the medium's.
    EXPECT_EQ(platform.calls(QStringLiteral("runtimeInstalled")),
              QStringList{QStringLiteral("runtimeInstalled ") + installed() + QStringLiteral("/Lumen")});
    // The run-time installer is started from the medium's Bde5 folder, and the install goes on to
    // both shortcuts.
    EXPECT_EQ(platform.calls(QStringLiteral("startRuntimeInstaller")),
              QStringList{QStringLiteral("startRuntimeInstaller ") + medium + QStringLiteral("/Bde5")});
    EXPECT_EQ(platform.calls(QStringLiteral("shortcut")).size(), 2);
}

TEST_F(SetupInstallerTest, ForbiddenCharacterIsRefusedBeforeAnythingIsWrittenOrRemoved)
{
    // An earlier installation under a name with the character must survive the refusal too.
    for (const QString &bad : {QStringLiteral("?"), QStringLiteral("*"), QStringLiteral("<"), QStringLiteral(">"),
                              QStringLiteral("|"), QStringLiteral("\"")}) {
        // Each bad character gets its own target already holding an earlier install's file.
        const QString badTarget = dir.filePath(QStringLiteral("in") + bad + QStringLiteral("side"));
        writeFile(badTarget + QStringLiteral("/Catalog/Catalog/old.txt"), "old");
        // Log and dialogs are cleared per character so each refusal is judged alone.
        platform.log.clear();
        dialogs.shown.clear();
        EXPECT_EQ(started().install(badTarget), InstallOutcome::Refused) << bad.toStdString();
        EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("message: The folder name holds a forbidden character.")});
        // An empty log means no folder was made or removed and nothing was copied or linked.
        EXPECT_TRUE(platform.log.isEmpty()) << platform.log.join(u'|').toStdString();
        EXPECT_EQ(readFile(badTarget + QStringLiteral("/Catalog/Catalog/old.txt")), "old");
        EXPECT_EQ(QDir(badTarget + QStringLiteral("/Catalog")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{QStringLiteral("Catalog")});
    }
}

TEST_F(SetupInstallerTest, InstallingTwiceWithOkGivesACleanCopy)
{
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    // A stray file and a program left read-only test that a yes answer removes the old tree whole,
    // even files it cannot write.
    writeFile(installed() + QStringLiteral("/Baza/left-over.txt"), "stale");
    QFile::setPermissions(installed() + QStringLiteral("/Lumen"), QFileDevice::ReadOwner); // as copied from a CD
    dialogs.answer = true;
    platform.log.clear();
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    EXPECT_EQ(dialogs.shown.filter(QStringLiteral("confirm")), QStringList{QStringLiteral("confirm: Replace the installed catalog?")});
    EXPECT_FALSE(QFileInfo::exists(installed() + QStringLiteral("/Baza/left-over.txt")));
    EXPECT_EQ(QDir(target + QStringLiteral("/Catalog")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("Catalog")});
    EXPECT_EQ(readFile(installed() + QStringLiteral("/Lumen")), QByteArray(300, 'p'));
    // The removal of target/Catalog is the second install's first logged platform call, before any
    // copying.
    EXPECT_EQ(platform.log.first(), QStringLiteral("removeTree ") + target + QStringLiteral("/Catalog"));
}

TEST_F(SetupInstallerTest, InstallingTwiceWithNoKeepsTheOldCopyAndRenamesTheNewOne)
{
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    writeFile(installed() + QStringLiteral("/Baza/mine.txt"), "user's");
    // Answering no twice sends the second and third installs to Catalog (2) and Catalog (3) while
    // the first copy and the user's file stay.
    dialogs.answer = false;
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    EXPECT_TRUE(platform.calls(QStringLiteral("removeTree")).isEmpty());
    EXPECT_EQ(readFile(installed() + QStringLiteral("/Baza/mine.txt")), "user's");
    EXPECT_EQ(QDir(target + QStringLiteral("/Catalog")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
              QStringList({QStringLiteral("Catalog"), QStringLiteral("Catalog (2)"), QStringLiteral("Catalog (3)")}));
    EXPECT_EQ(readFile(target + QStringLiteral("/Catalog/Catalog (2)/Lumen")), QByteArray(300, 'p'));
    // The new copy comes from the medium, not from the kept one.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Catalog/Catalog (2)/Baza/mine.txt")));
}

TEST_F(SetupInstallerTest, ReadOnlyFilesOfTheMediumAreWritableOnceInstalled)
{
    const QString picture = medium + QStringLiteral("/Catalog/Baza/Item/Ris/R1.jpg");
    // Owner and group may only read the picture on the medium.
    QFile::setPermissions(picture, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    EXPECT_TRUE(QFileInfo(installed() + QStringLiteral("/Baza/Item/Ris/R1.jpg")).isWritable());
}

TEST_F(SetupInstallerTest, MissingStringsFileShowsBadDllLoadAndLeavesTextsEmpty)
{
    QFile::remove(medium + QStringLiteral("/Strings.dll"));
    SetupInstaller &setup = started();
    // Without the text file, start shows "Bad Dll Load" and every text is empty.
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("message: Bad Dll Load")});
    for (SetupText t : {SetupText::ReplaceQuestion, SetupText::ForbiddenCharacter, SetupText::ShortcutName,
                        SetupText::RestartText, SetupText::RestartCaption})
        EXPECT_TRUE(setup.text(t).isEmpty());
    dialogs.shown.clear();
    // The refusal still happens; only its message is empty.
    EXPECT_EQ(setup.install(target + QStringLiteral("/x?")), InstallOutcome::Refused);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("message: ")});
    // The shortcut's name is empty; it still lands inside its folder.
    ASSERT_EQ(setup.install(target), InstallOutcome::Installed);
    // With an empty name the shortcut file is just ".desktop" inside the program menu folder.
    EXPECT_TRUE(QFileInfo::exists(platform.programs + QStringLiteral("/.desktop")));
}

TEST_F(SetupInstallerTest, ShortcutNameCannotLeadOutOfItsFolder)
{
    // The text file now holds only text 2, a name with parent-folder steps.
    writeFile(medium + QStringLiteral("/Strings.dll"), "2\t../../escaped\n");
    ASSERT_EQ(started().install(target), InstallOutcome::Installed);
    // Each slash in the name becomes a dash, so the file stays in the program menu folder.
    EXPECT_TRUE(QFileInfo::exists(platform.programs + QStringLiteral("/..-..-escaped.desktop")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escaped.desktop"))));
}

TEST_F(SetupInstallerTest, EnglishLocaleReadsTheTextsFrom100)
{
    installer = std::make_unique<SetupInstaller>(platform, dialogs, medium, QString(medium + QStringLiteral("/Setup")));
    installer->setLocale(Locale::English);
    installer->start(target);
    EXPECT_EQ(installer->text(SetupText::ReplaceQuestion), QStringLiteral("EN replace?"));
    EXPECT_EQ(installer->text(SetupText::RestartCaption), QStringLiteral("EN caption"));
    EXPECT_EQ(installer->requiredLabel(), QStringLiteral("Required: 1 KB"));
    // Switching back reads texts 0 to 4, and the written-out line break in text 3 becomes a real
    // one.
    installer->switchLanguage(Locale::Russian);
    EXPECT_EQ(installer->text(SetupText::RestartText), QStringLiteral("The computer restarts now.\nSave your work."));
}

TEST_F(SetupInstallerTest, MissingSpecialFolderEndsTheInstallationAtTheShortcuts)
{
    // Without a desktop folder the install fails at the second shortcut.
    platform.desktop.clear();
    EXPECT_EQ(started().install(target), InstallOutcome::Failed);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Invalid CSIDLTarget argument.")});
    // The program menu's shortcut came first; the copy stays; the code page is not reached.
    EXPECT_EQ(platform.calls(QStringLiteral("shortcut")).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(installed() + QStringLiteral("/Lumen")));
    // 1250 is changed so the code-page step would write if it were reached; with no program menu
    // folder the install fails at the first shortcut instead.
    platform.codePage.insert(QStringLiteral("1250"), QStringLiteral("c_1252.nls"));
    platform.programs.clear();
    dialogs.shown.clear();
    EXPECT_EQ(started().install(target), InstallOutcome::Failed);
    EXPECT_TRUE(platform.calls(QStringLiteral("codePage")).isEmpty());
    EXPECT_EQ(installer->restartKind(), RestartKind::None);
}

TEST_F(SetupInstallerTest, CodePageStepAndTheRestartItAsks)
{
    const struct {
        const char *name;
        QString value1250;
        QString value1251;
        bool privilege;
        bool restartWorks;
        RestartKind kind;
        QStringList written;    // the code-page calls
        QStringList closing;    // the platform calls when the window closes
        QStringList told;       // what the user is told when it closes
    } cases[] = {
        {"already adjusted, long name", QStringLiteral("CP_1251.NLS"), QStringLiteral("cp_1251.nls"), true, true,
         RestartKind::None, {}, {}, {}},
        {"already adjusted, short name in lower case", QStringLiteral("c_1251.nls"), QStringLiteral("c_1251.nls"), true,
         true, RestartKind::None, {}, {}, {}},
        {"kind A: an 11-character 1251 table", QStringLiteral("c_1252.nls"), QStringLiteral("cp_1251.nls"), false, true,
         RestartKind::A, {QStringLiteral("codePage 1250=cp_1251.nls"), QStringLiteral("codePage 1252=cp_1251.nls")},
         {QStringLiteral("restart")},
         {QStringLiteral("warning: Restart: The computer restarts now.\nSave your work.")}},
        {"kind B: privileges granted", QStringLiteral("c_1250.nls"), QStringLiteral("c_1251.nls"), true, true,
         RestartKind::B, {QStringLiteral("codePage 1250=c_1251.nls"), QStringLiteral("codePage 1252=c_1251.nls")},
         {QStringLiteral("privilege"), QStringLiteral("shutdownParameters 1279 1"), QStringLiteral("restart")},
         {QStringLiteral("warning: Restart: The computer restarts now.\nSave your work.")}},
        {"kind B: privilege refused", QStringLiteral("c_1250.nls"), QStringLiteral("c_1251.nls"), false, true,
         RestartKind::B, {QStringLiteral("codePage 1250=c_1251.nls"), QStringLiteral("codePage 1252=c_1251.nls")},
         {QStringLiteral("privilege")},
         {QStringLiteral("warning: Restart: The computer restarts now.\nSave your work."), QStringLiteral("error: Access denied")}},
        {"kind B: restart fails", QStringLiteral("c_1250.nls"), QStringLiteral("c_1251.nls"), true, false,
         RestartKind::B, {QStringLiteral("codePage 1250=c_1251.nls"), QStringLiteral("codePage 1252=c_1251.nls")},
         {QStringLiteral("privilege"), QStringLiteral("shutdownParameters 1279 1"), QStringLiteral("restart")},
         {QStringLiteral("warning: Restart: The computer restarts now.\nSave your work."), QStringLiteral("error: Shutdown failed")}},
    };
    // Cases run in order on one fake platform, and each sets only the 1250 and 1251 entries. The
    // answer is yes because every install after the first finds the earlier copy and asks.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform.codePage.insert(QStringLiteral("1250"), c.value1250);
        platform.codePage.insert(QStringLiteral("1251"), c.value1251);
        platform.privilegeGranted = c.privilege;
        platform.restartSucceeds = c.restartWorks;
        platform.log.clear();
        dialogs.answer = true;
        SetupInstaller &setup = started();
        ASSERT_EQ(setup.install(target), InstallOutcome::Installed);
        // As the case names state, entries that already name the 1251 file in any letter case need
        // nothing. Otherwise 1250 and 1252 are set to the 1251 value, giving kind A when that
        // value is the 11-character cp_1251.nls and kind B for c_1251.nls.
        EXPECT_EQ(setup.restartKind(), c.kind);
        EXPECT_EQ(platform.calls(QStringLiteral("codePage")), c.written);
        // Cleared again so the closing calls and messages are compared alone.
        platform.log.clear();
        dialogs.shown.clear();
        // In every restart case the warning comes first. Kind A restarts at once, and kind B first
        // asks for the privilege and stops with "Access denied" if it is refused. A failed restart
        // adds "Shutdown failed".
        setup.close();
        EXPECT_EQ(platform.log, c.closing);
        EXPECT_EQ(dialogs.shown, c.told);
    }
}

TEST(LinuxSetupPlatform, ReportsTheSystemAsAlreadyAdjusted)
{
    LinuxSetupPlatform platform;
    // The Linux platform reports 1250 as already mapped to the 1251 file, compared without case,
    // and its restart never succeeds here.
    EXPECT_EQ(platform.codePageEntry(QStringLiteral("1250")).toUpper(), QStringLiteral("C_1251.NLS"));
    EXPECT_FALSE(platform.restartSystem());
}

TEST(LinuxSetupPlatform, DesktopEntryQuotesTheProgram)
{
    // In Exec the percent is doubled, and a quote inside the quoted program is escaped with a
    // backslash that is itself doubled, as the desktop entry format requires. Name and Path keep
    // the text as given.
    const QByteArray entry = desktopEntry(QStringLiteral("A $catalog"), QStringLiteral("/opt/100% \"x\"/Lumen"),
                                          QStringLiteral("/opt/100% \"x\"/"));
    EXPECT_TRUE(entry.contains("Name=A $catalog\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("Exec=\"/opt/100%% \\\\\"x\\\\\"/Lumen\"\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("Path=/opt/100% \"x\"/\n")) << entry.constData();
}

} // namespace
} // namespace installer::test

namespace installer::test {
namespace {

TEST(LinuxSetupPlatform, RuntimeCheckAndItsInstaller)
{
    LinuxSetupPlatform platform;
    // The installer itself needs what the catalog program needs of Qt: present on a build machine.
    EXPECT_TRUE(platform.runtimeInstalled(QStringLiteral(SETUP_PATH)));
    QTemporaryDir dir;
    // A missing file and a file that is not a program both fail the check.
    EXPECT_FALSE(platform.runtimeInstalled(dir.filePath(QStringLiteral("Lumen"))));
    writeFile(dir.filePath(QStringLiteral("Lumen")), "not a program");
    EXPECT_FALSE(platform.runtimeInstalled(dir.filePath(QStringLiteral("Lumen"))));
    // No script in the engine folder: nothing is started.
    EXPECT_FALSE(platform.startRuntimeInstaller(dir.path()));
}

} // namespace
} // namespace installer::test
