// The illustration clean-up: exactly the referenced pictures and their forms stay.

#include "catalog/workspace.h"
#include "cli_runner.h"
#include "publishing/picture_cleanup.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// Tests the clean-up that prunes a workspace's picture folder and its RisLink register against
// what the catalog references. The fixture builds a demo workspace, connects the store to its
// default data folder and finds the picture folder from there. Each test then plants files or
// changes rows, runs cleanUpPictures directly or through the command line, and checks which files
// and rows survive. The helpers compare bare file names inside that one folder.
class PictureCleanup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The workspace must exist before the store connects, and the picture folder comes from
        // the connected store's data folder, so these three steps run in this order.
        samples::createDemoWorkspace(workspace);
        store.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
        pictures = catalog::pictureFolderOf(store.dataFolder());
    }
    void plant(const QString &name) const
    {
        QFile file(QDir(pictures).filePath(name));
        // An ASSERT inside a helper returns only from the helper, so a failed open here still lets
        // the calling test go on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    bool has(const QString &name) const { return QFileInfo::exists(QDir(pictures).filePath(name)); }
    QString fileOf(const QString &sql)
    {
        // If the query finds no row, this yields an empty string, which the callers' ASSERT_FALSE
        // checks catch.
        QString path = store.scalar(sql).toString();
        // Register paths use backslashes, so they are turned into slashes before the last segment
        // is taken; for example '..\Ris\D77.dxf' becomes 'D77.dxf'.
        return path.replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    }

    test::TempFolder folder;
    // This depends on folder being declared above it, because members are initialized in
    // declaration order.
    QString workspace = folder.file(QStringLiteral("ws"));
    store::Store store;
    QString pictures;
};

TEST_F(PictureCleanup, KeepsEveryReferencedPictureWithItsFormsAndRemovesTheRest)
{
    // A side picture referenced only as external view or installation site stays.
    const QString externalOnly = fileOf(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis IN (SELECT NmRisKat FROM RisDocLink001) "
                                                       "AND NmRis NOT IN (SELECT NmRis FROM RisDocLink001 WHERE NmRis IS NOT NULL) LIMIT 1"));
    // A picture used only as an installation site.
    const QString siteOnly = fileOf(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis IN (SELECT NmRisUst FROM RisDocLink001) LIMIT 1"));
    ASSERT_FALSE(externalOnly.isEmpty());
    ASSERT_FALSE(siteOnly.isEmpty());
    // A drawing registered as a DXF keeps its JPEG form and its cached rendering; forms of other
    // kinds and files of other stems go.
    const int drawing = store.scalar(QStringLiteral("SELECT MIN(NmRis) FROM RisDocLink002")).toInt();
    // Points the lowest-numbered drawing at a DXF name so that the planted D77 files count as its
    // forms.
    store.exec(QStringLiteral("UPDATE RisLink SET PathRis = '..\\Ris\\D77.dxf' WHERE NmRis = :n"), {{QStringLiteral("n"), drawing}});
    for (const QString &name : {QStringLiteral("D77.dxf"), QStringLiteral("D77.jpg"), QStringLiteral("D77_1.jpg"), QStringLiteral("D77.wmf"),
                                QStringLiteral("D77.png"), QStringLiteral("stray.bmp"), QStringLiteral("R9999.jpg")})
        plant(name);
    // A register row nobody references goes with its file.
    store.exec(QStringLiteral("INSERT INTO RisLink (NmRis, PathRis) VALUES (9999, '..\\Ris\\R9999.jpg')"));
    // What a killed command left: a journal naming a file it wrote but never committed.
    plant(QStringLiteral("R12345.jpg"));
    // A leftover journal that lists an uncommitted file; both the journal and R12345.jpg are
    // expected to go.
    QFile journal(QDir(pictures).filePath(QStringLiteral(".pending-pictures-killed")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("R12345.jpg\n");
    journal.close();
    // A stray subfolder, expected to be removed too.
    QDir(pictures).mkdir(QStringLiteral("old"));

    QSet<QString> referencedBefore;
    // Row 9999 is left out because it is meant to be unregistered. The stored paths still contain
    // backslashes, so the name is cut at the backslash.
    QSqlQuery rows = store.exec(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis <> 9999"));
    while (rows.next())
        referencedBefore.insert(rows.value(0).toString().section(QLatin1Char('\\'), -1));
    const publishing::PictureCleanupOutcome outcome = publishing::cleanUpPictures(store, pictures);

    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(u'|').toStdString();
    // Only the planted row 9999 is unreferenced, so exactly one row goes.
    EXPECT_EQ(outcome.removedRegisterRows, 1);
    EXPECT_FALSE(store.scalar(QStringLiteral("SELECT 1 FROM RisLink WHERE NmRis = 9999")).isValid());
    for (const QString &kept : {externalOnly, siteOnly, QStringLiteral("D77.dxf"), QStringLiteral("D77.jpg"), QStringLiteral("D77_1.jpg"),
                                QStringLiteral("D77.wmf")})
        EXPECT_TRUE(has(kept)) << kept.toStdString();
    for (const QString &gone : {QStringLiteral("D77.png"), QStringLiteral("stray.bmp"), QStringLiteral("R9999.jpg"),
                                QStringLiteral("R12345.jpg"), QStringLiteral(".pending-pictures-killed"), QStringLiteral("old")})
        EXPECT_FALSE(has(gone)) << gone.toStdString();
    // Every picture some catalog shows is still there (the demo references all it registers).
    for (const QString &name : std::as_const(referencedBefore))
        EXPECT_TRUE(has(name)) << name.toStdString();
    // QDir::Files skips subfolders, so only the files left in the folder are counted.
    EXPECT_EQ(outcome.keptFiles, int(QDir(pictures).entryList(QDir::Files).size()));
}

TEST_F(PictureCleanup, WithoutYesNothingChangesAndWithYesAStrayFileGoes)
{
    plant(QStringLiteral("stray.jpg"));
    const int before = int(QDir(pictures).entryList(QDir::Files).size());
    // The store is released so the separate command-line process can open the workspace.
    store.disconnect();
    const QStringList base{QStringLiteral("--workspace"), workspace, QStringLiteral("check-pictures")};
    const CliRun asked = test::runCli(base);
    EXPECT_EQ(asked.code, 0);
    EXPECT_TRUE(asked.err.contains(publishing::pictureCleanupQuestion())) << asked.err.toStdString();
    // Without --yes the command only asks its question: it exits with 0, and the file count stays
    // the same.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), before);

    const CliRun done = test::runCli(base + QStringList{QStringLiteral("--yes")});
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    // The stray file is the only removal, so kept is one less than before; for example, 40 files
    // give "kept\t39".
    EXPECT_EQ(done.out, QStringLiteral("kept\t%1\nremoved\t1\nunregistered\t0\n").arg(before - 1));
    EXPECT_FALSE(has(QStringLiteral("stray.jpg")));
}

TEST_F(PictureCleanup, ACatalogWhoseLinksCannotBeReadStopsItBeforeAnythingGoes)
{
    plant(QStringLiteral("stray.jpg"));
    const int files = int(QDir(pictures).entryList(QDir::Files).size());
    const int rows = store.scalar(QStringLiteral("SELECT COUNT(*) FROM RisLink")).toInt();
    // With one link table gone, the references cannot be read completely, so the clean-up must
    // throw before it removes any file or row.
    store.exec(QStringLiteral("DROP TABLE RisDocLink002"));
    EXPECT_THROW(publishing::cleanUpPictures(store, pictures), store::StoreError);
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), files);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM RisLink")).toInt(), rows);
}

TEST(PictureForms, FollowTheRegisteredName)
{
    // The forms are the registered name first, then the dxf, jpg, _1.jpg, jpeg, emf and wmf forms
    // of its stem.
    EXPECT_EQ(publishing::keptFormsOf(QStringLiteral("R5.bmp")),
              (QStringList{QStringLiteral("R5.bmp"), QStringLiteral("R5.dxf"), QStringLiteral("R5.jpg"), QStringLiteral("R5_1.jpg"),
                           QStringLiteral("R5.jpeg"), QStringLiteral("R5.emf"), QStringLiteral("R5.wmf")}));
    // For a .jpeg name the suffixed JPEG form is still the fourth entry.
    EXPECT_EQ(publishing::keptFormsOf(QStringLiteral("R5.jpeg")).at(3), QStringLiteral("R5_1.jpg"));
}

} // namespace
