/*
 * Tests the editing functions that give catalog items numbered drawings, replace and detach them,
 * store the external-view and installation-site side pictures, and propose captions. Each test
 * starts from IllustrationFixture, whose store already gives item 10 drawing 7, registered in
 * RisLink and filed as R7.jpg, with two positions (rows keyed by RisL). File names join a letter
 * (R for drawings, G for external views, U for installation sites), the number and the source's
 * extension, and the register keeps them as "..\\Ris\\" paths. Several tests compare everything()
 * snapshots taken before and after, so a refused or failed call must leave the tables and the
 * pictures folder exactly as they were.
 */
#include "editing/illustration_links.h"
#include "illustration_fixture.h"
#include "store/store_error.h"

#include <QFile>

using namespace ecat;
using editing::Captions;
using editing::IllustratedItem;

namespace {

using IllustrationLinksTest = test::IllustrationFixture;

// Different tree children with the same key, so sameItemIllustrations for one finds the other's
// drawing.
const IllustratedItem kAxle{10, QStringLiteral("Мост#М")};
const IllustratedItem kOtherAxle{20, QStringLiteral("Мост#М")};

// The result of open is ignored, so a missing file gives an empty array, which is what the check
// on old files relies on.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST_F(IllustrationLinksTest, FirstIllustrationOfAnEmptyRegisterIsR1)
{
    // With no register rows the next number is 1; the later tests show it is the highest
    // registered number plus one (7 gives 8).
    store.exec(QStringLiteral("DELETE FROM RisLink"));
    const IllustratedItem truck{1, QStringLiteral("Машина#_")};
    // No current number means nothing is replaced, so no question is needed and the empty callback
    // is passed.
    const auto result = editing::replaceIllustration(store, tables, truck, source(QStringLiteral("drawing.bmp")),
                                                     {QStringLiteral("Машина"), QStringLiteral("Truck")}, std::nullopt, {});
    EXPECT_EQ(result.number, 1);
    EXPECT_FALSE(result.reusedNumber);
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/R1.bmp")));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = 1")).toString(),
              QStringLiteral("..\\Ris\\R1.bmp"));
    // Reads back what was attached, with both captions as given.
    const auto own = editing::ownIllustrations(store, tables, truck);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].number, 1);
    EXPECT_EQ(own[0].caption, QStringLiteral("Машина"));
    EXPECT_EQ(own[0].captionEn, QStringLiteral("Truck"));
}

TEST_F(IllustrationLinksTest, ReplacingAnsweringNoKeepsNumberSevenAndItsPositions)
{
    // Counts how often the question about positions is put; it must be put exactly once.
    int asked = 0;
    const auto result = editing::replaceIllustration(store, tables, kAxle, source(QStringLiteral("new.png")),
                                                     {QString(), QStringLiteral("Axle")}, 7, [&] {
                                                         ++asked;
                                                         return false;
                                                     });
    EXPECT_EQ(asked, 1);
    // Answering no keeps number 7 and writes R7.png, even though the existing file is R7.jpg.
    EXPECT_EQ(result.number, 7);
    EXPECT_TRUE(result.reusedNumber);
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/R7.png")));
    // The registered path follows the new file, so that the new drawing is the one shown.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = 7")).toString(),
              QStringLiteral("..\\Ris\\R7.png"));
    // Both positions of drawing 7 survive, and item 10 still has a single link row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2 WHERE RisL = 7")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ChildD = 10")), 1);
    // An empty Russian caption is stored as "_".
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameRis FROM %1 WHERE ChildD = 10").arg(tables.pictureLinks)).toString(),
              QStringLiteral("_"));
}

TEST_F(IllustrationLinksTest, ReplacingAnsweringYesDropsThePositionsAndTakesANewNumber)
{
    // Answering yes takes the next number: the highest in use is 7, so 8.
    const auto result = editing::replaceIllustration(store, tables, kAxle, source(QStringLiteral("new.jpg")),
                                                     {QStringLiteral("Мост"), {}}, 7, [] { return true; });
    EXPECT_EQ(result.number, 8);
    // No position is left in the table at all, not only those of drawing 7.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2")), 0);
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/R8.jpg")));
    // The old file stays on disk; only the new R8.jpg is written.
    EXPECT_EQ(bytesOf(pictures + QStringLiteral("/R7.jpg")).isEmpty(), false) << "the old file is left to the clean-up";
}

TEST_F(IllustrationLinksTest, DetachingADrawingAttachedOnlyHereAsksAndTheAnswerDecidesThePositions)
{
    // Runs yes first, then no; the second pass needs the link row and positions that the first
    // pass removed.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Detaching clears NmRis and NameRis, so each pass attaches drawing 7 again.
        store.exec(QStringLiteral("UPDATE %1 SET NmRis = 7, NameRis = 'Мост'").arg(tables.pictureLinks));
        // Adds the two positions again only when the yes pass deleted them.
        if (count(QStringLiteral("SELECT count(*) FROM %2")) == 0) {
            addPositionRow(7, 11, QStringLiteral("1"), {10, 10, 30, 30});
            addPositionRow(7, 12, QStringLiteral("2"), {60, 40, 90, 20});
        }
        int asked = 0;
        // Returns true because a drawing was attached and has now been detached.
        EXPECT_TRUE(editing::detachIllustration(store, tables, kAxle, 7, [&] {
            ++asked;
            return yes;
        }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2 WHERE RisL = 7")), yes ? 0 : 2);
        // The row stays for the other two pictures; the file and its register row stay.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ChildD = 10 AND NmRis IS NULL AND NameRis IS NULL")), 1);
        // The register row and the file R7.jpg stay in both passes, and item 10 no longer owns a
        // drawing.
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM RisLink WHERE NmRis = 7")).toInt(), 1);
        EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/R7.jpg")));
        EXPECT_TRUE(editing::ownIllustrations(store, tables, kAxle).isEmpty());
    }
}

TEST_F(IllustrationLinksTest, DetachingADrawingAttachedElsewhereNeverAsksAndDropsOnlyABareRow)
{
    // externalView goes into NmRisKat of the new row; rowsLeft is how many rows item 20 should
    // still have.
    struct Case {
        const char *name;
        QVariant externalView;
        int rowsLeft;
    };
    for (const Case &c : {Case{"bare row", QVariant(), 0}, Case{"row with an external view", 30, 1}}) {
        SCOPED_TRACE(c.name);
        // Starts each case with only the new row for item 20.
        store.exec(QStringLiteral("DELETE FROM %1 WHERE ChildD = 20").arg(tables.pictureLinks));
        store.insertRow(tables.pictureLinks,
                        {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NmRis"), QStringLiteral("NmRisKat")},
                        {20, QStringLiteral("Мост#М"), 7, c.externalView});
        // Drawing 7 is still attached to item 10, so detaching it from item 20 asks nothing and
        // leaves both positions.
        EXPECT_FALSE(editing::detachAsksAboutPositions(store, tables, kOtherAxle, 7));
        EXPECT_TRUE(editing::detachIllustration(store, tables, kOtherAxle, 7, [] {
            ADD_FAILURE() << "no question for a drawing attached elsewhere";
            return true;
        }));
        // A row that held only the drawing is deleted; a row that still holds an external view is
        // kept.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ChildD = 20")), c.rowsLeft);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %2 WHERE RisL = 7")), 2);
        EXPECT_EQ(editing::ownIllustrations(store, tables, kAxle).size(), 1);
    }
    // After the second case the row for item 20 has no drawing left, so detaching returns false
    // and the empty callback is never needed.
    EXPECT_FALSE(editing::detachIllustration(store, tables, kOtherAxle, 7, {})) << "nothing attached: nothing happens";
}

TEST_F(IllustrationLinksTest, AttachingTheSameDrawingTwiceGivesTheMessageAndNoSecondRow)
{
    // Looks up by key, so the one result is drawing 7 of item 10.
    const QList<editing::AttachedIllustration> same = editing::sameItemIllustrations(store, tables, kOtherAxle.key);
    ASSERT_EQ(same.size(), 1);
    // The first attach succeeds and gives item 20 its own copy of the link.
    editing::attachSameItemIllustration(store, tables, kOtherAxle, same[0].number, {same[0].caption, same[0].captionEn},
                                        std::nullopt, {});
    EXPECT_EQ(editing::ownIllustrations(store, tables, kOtherAxle).size(), 1);
    const QStringList before = everything();
    try {
        // Attaching the same number again throws IllustrationRefused with kAlreadyAttachedText.
        editing::attachSameItemIllustration(store, tables, kOtherAxle, 7, {}, 7, [] { return true; });
        FAIL() << "attached twice";
    } catch (const editing::IllustrationRefused &refusal) {
        EXPECT_EQ(refusal.message(), editing::kAlreadyAttachedText);
    }
    // The refused call changed nothing.
    EXPECT_EQ(everything(), before);
    // Detaching one of the two occurrences does not ask: the drawing stays on the other.
    EXPECT_FALSE(editing::detachAsksAboutPositions(store, tables, kAxle, 7));
}

TEST_F(IllustrationLinksTest, AFailureMidwayLeavesTablesAndPictureFolderAsTheyWere)
{
    // The new file has the old one's name, so the old one must come back whole.
    const QString replacement = source(QStringLiteral("other.jpg"), Qt::red);
    const QStringList before = everything();
    // Fails after the new R7.jpg is written over the old one.
    store.exec(QStringLiteral("CREATE TRIGGER refuse_register BEFORE UPDATE ON RisLink BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // StoreError reaches the caller, and the old R7.jpg must be back with its old bytes.
    EXPECT_THROW(editing::replaceIllustration(store, tables, kAxle, replacement, {}, 7, [] { return false; }),
                 store::StoreError);
    // Inserts into the link table now abort as well.
    store.exec(QStringLiteral("CREATE TRIGGER refuse_new_links BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                   .arg(tables.pictureLinks));
    const IllustratedItem bolt{11, QStringLiteral("Болт#М8")};
    // Item 11 is used by neither of these calls before, and both must fail without leaving a file
    // or row behind.
    EXPECT_THROW(editing::saveSidePicture(store, tables, bolt, editing::PictureKind::ExternalView, replacement),
                 store::StoreError);
    EXPECT_THROW(editing::replaceIllustration(store, tables, bolt, replacement, {}, std::nullopt, {}), store::StoreError);
    EXPECT_EQ(everything(), before);
}

TEST_F(IllustrationLinksTest, AnUnreadablePictureIsRefusedAndNothingChanges)
{
    const QStringList before = everything();
    // Bytes that no image reader accepts.
    outside.write(QStringLiteral("broken.jpg"), QByteArray("not a picture"));
    // An unreadable picture fails with StoreError, not with a refusal.
    EXPECT_THROW(editing::replaceIllustration(store, tables, kAxle, outside.file(QStringLiteral("broken.jpg")), {}, 7,
                                              [] { return false; }),
                 store::StoreError);
    try {
        // An empty path is refused with kNoPictureChosenText before any file is touched.
        editing::replaceIllustration(store, tables, kAxle, QString(), {}, 7, {});
        FAIL() << "no file chosen";
    } catch (const editing::IllustrationRefused &refusal) {
        EXPECT_EQ(refusal.message(), editing::kNoPictureChosenText);
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(IllustrationLinksTest, SidePicturesAreStoredReplacedAndDeleted)
{
    const IllustratedItem bolt{11, QStringLiteral("Болт#М8")};
    // Side pictures take numbers from the same register: 8 and 9 follow drawing 7.
    const int external = editing::saveSidePicture(store, tables, bolt, editing::PictureKind::ExternalView,
                                                  source(QStringLiteral("view.jpg")));
    EXPECT_EQ(external, 8);
    const int site = editing::saveSidePicture(store, tables, bolt, editing::PictureKind::InstallationSite,
                                              source(QStringLiteral("site.bmp")));
    EXPECT_EQ(site, 9);
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/G8.jpg")));
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/U9.bmp")));
    // Both side pictures sit on one link row of item 11, in NmRisKat and NmRisUst.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ChildD = 11 AND NmRisKat = 8 AND NmRisUst = 9")), 1);
    // Saving again writes over the same number.
    EXPECT_EQ(editing::saveSidePicture(store, tables, bolt, editing::PictureKind::ExternalView,
                                       source(QStringLiteral("view2.jpg"), Qt::blue)),
              8);
    // A blue pixel proves that the file under the same number was overwritten.
    EXPECT_EQ(QImage(pictures + QStringLiteral("/G8.jpg")).pixelColor(5, 5).blue() > 200, true);
    EXPECT_EQ(editing::sidePicture(store, tables, bolt, editing::PictureKind::ExternalView)->storedPath,
              QStringLiteral("..\\Ris\\G8.jpg"));

    // The same picture shown by another row keeps its file and register row.
    store.insertRow(tables.pictureLinks, {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NmRisUst")},
                    {21, QStringLiteral("Болт#М8"), 9});
    // Row 21 still shows picture 9, so only item 11's column is cleared and the file and register
    // row stay.
    EXPECT_TRUE(editing::deleteSidePicture(store, tables, bolt, editing::PictureKind::InstallationSite));
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/U9.bmp")));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM RisLink WHERE NmRis = 9")).toInt(), 1);

    // Picture 8 is used only here, so its file and register row go; the link row stays with both
    // columns null.
    EXPECT_TRUE(editing::deleteSidePicture(store, tables, bolt, editing::PictureKind::ExternalView));
    EXPECT_FALSE(QFile::exists(pictures + QStringLiteral("/G8.jpg")));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM RisLink WHERE NmRis = 8")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ChildD = 11 AND NmRisKat IS NULL AND NmRisUst IS NULL")), 1);
    // Nothing left to delete gives false.
    EXPECT_FALSE(editing::deleteSidePicture(store, tables, bolt, editing::PictureKind::ExternalView));
}

TEST_F(IllustrationLinksTest, ProposedCaptionsLeaveOutAMissingDesignation)
{
    // "_" marks a missing designation and is left out, as is an empty English one; otherwise name
    // and designation are joined with a space, as "Болт" and "М8" give "Болт М8".
    EXPECT_EQ(editing::proposedCaptions("Гайка", "_", "Nut", "").ru, QStringLiteral("Гайка"));
    EXPECT_EQ(editing::proposedCaptions("Гайка", "_", "Nut", "").en, QStringLiteral("Nut"));
    EXPECT_EQ(editing::proposedCaptions("Болт", "М8", "Bolt", "M8").ru, QStringLiteral("Болт М8"));
    EXPECT_EQ(editing::proposedCaptions("Болт", "М8", "Bolt", "M8").en, QStringLiteral("Bolt M8"));
}

} // namespace
