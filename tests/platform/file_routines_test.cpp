/*
 * Checks four file routines, each in its own temporary folder: DeleteFileGroup, CopyFileWithDate,
 * CopyMatching and DeleteFolderTree. Each test first runs a routine on a real layout and compares
 * what is left on disk. It then runs the routine on a path that does not exist and checks the
 * return value and any message passed to the callback.
 */
#include "platform/file_routines.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

// Lists files and subfolders without . and .., sorted by name, so the whole content of a folder
// compares with one list in a fixed order.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(FileRoutines, DeleteFileGroupTakesEveryExtensionOfTheNameOnly)
{
    test::TempFolder folder;
    // Find.DB, Find.PX and find.mb share the stem, the last in another letter case; Finder.DB only
    // starts with it, so it must stay.
    for (const char *name : {"Find.DB", "Find.PX", "find.mb", "Finder.DB", "Tree001.DB"})
        folder.write(QString::fromLatin1(name), "x");
    // This creates a subfolder named Find; the expected listing below lacks it, so that folder
    // goes along with the files.
    folder.write(QStringLiteral("Find/inner.txt"), "x");
    QStringList messages;
    EXPECT_TRUE(platform::DeleteFileGroup(QStringLiteral("Find"), folder.path(),
                                          [&](const QString &m) { messages << m; }));
    EXPECT_EQ(filesIn(folder.path()), (QStringList{QStringLiteral("Finder.DB"), QStringLiteral("Tree001.DB")}));
    EXPECT_TRUE(messages.isEmpty());

    // A folder that does not exist gives false and exactly one message through the same callback.
    EXPECT_FALSE(platform::DeleteFileGroup(QStringLiteral("Find"), folder.file(QStringLiteral("missing")),
                                           [&](const QString &m) { messages << m; }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Не могу войти в каталог: ")));
}

TEST(FileRoutines, CopyFileWithDateKeepsContentAndTime)
{
    test::TempFolder folder;
    folder.write(QStringLiteral("a/R1.jpg"), QByteArray(300000, 'z'));
    // Thirty days back, so a copy stamped with the time of copying would not match.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    {
        // The file is opened and closed in its own block only to set its modification time before
        // the copy reads it.
        QFile f(folder.file(QStringLiteral("a/R1.jpg")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The target already exists with other content, so the copy must overwrite it.
    folder.write(QStringLiteral("b/R1.jpg"), "older content to be overwritten");
    ASSERT_TRUE(platform::CopyFileWithDate(folder.file(QStringLiteral("a/R1.jpg")), folder.file(QStringLiteral("b/R1.jpg"))));
    QFile copy(folder.file(QStringLiteral("b/R1.jpg")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(300000, 'z'));
    // Compared in whole seconds, so a sub-second part of the stored time does not decide the
    // result.
    EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    QString error;
    // A missing source gives false, fills the optional error text and leaves no target file
    // behind.
    EXPECT_FALSE(platform::CopyFileWithDate(folder.file(QStringLiteral("a/none.jpg")),
                                            folder.file(QStringLiteral("b/none.jpg")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("b/none.jpg"))));
}

TEST(FileRoutines, CopyMatchingCopiesByMaskAndSilentlyNothing)
{
    test::TempFolder folder;
    for (const char *name : {"R1.jpg", "R2.jpg", "G1.bmp"})
        folder.write(QStringLiteral("src/") + QString::fromLatin1(name), name);
    QDir().mkpath(folder.file(QStringLiteral("dst")));
    EXPECT_TRUE(platform::CopyMatching(QStringLiteral("R*.jpg"), folder.file(QStringLiteral("src")),
                                       folder.file(QStringLiteral("dst"))));
    EXPECT_EQ(filesIn(folder.file(QStringLiteral("dst"))), (QStringList{QStringLiteral("R1.jpg"), QStringLiteral("R2.jpg")}));
    // A mask that matches nothing still counts as success; dst keeps its two files.
    EXPECT_TRUE(platform::CopyMatching(QStringLiteral("*.pcx"), folder.file(QStringLiteral("src")),
                                       folder.file(QStringLiteral("dst"))));
    EXPECT_EQ(filesIn(folder.file(QStringLiteral("dst"))).size(), 2);
}

TEST(FileRoutines, DeleteFolderTreeRemovesEverythingOrReportsWhereItStopped)
{
    test::TempFolder folder;
    folder.write(QStringLiteral("export/Catalog/Baza/Tree001.DB"), "x");
    folder.write(QStringLiteral("export/Catalog/Ris/R1.jpg"), "x");
    QStringList messages;
    EXPECT_TRUE(platform::DeleteFolderTree(folder.file(QStringLiteral("export")), [&](const QString &m) { messages << m; }));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("export"))));
    EXPECT_TRUE(messages.isEmpty());

    // The tree is gone now, so a second call fails; the message is the fixed prefix followed by
    // the full path.
    EXPECT_FALSE(platform::DeleteFolderTree(folder.file(QStringLiteral("export")), [&](const QString &m) { messages << m; }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Не могу войти в каталог: ") + folder.file(QStringLiteral("export"))});
}

} // namespace
