/*
 * Tests item saving at the store level, with no window. loadItem reads a row into an ItemRecord, a
 * copy of its fields is edited, and saveItem writes it back against the catalog's tables; it
 * returns the new key, whether the key changed, and any rows it added under other occurrences. The
 * fixture builds a small catalog in which the Parts, Zakaz, prices, picture links and positions
 * tables all refer to "Болт#М8", so a rename can be checked across all of them. everything()
 * snapshots every referring table as text, so a refused or failed save can be shown to change
 * nothing. The last two tests check ItemFields comparison and LKN entry without a store.
 */
#include "catalog/catalog_lifecycle.h"
#include "editing/item_fields.h"
#include "editing/item_save.h"
#include "editing/unsaved_row.h"
#include "editing/tree_rows.h"
#include "editing/item_occurrences.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace ecat;
using editing::ItemFields;

namespace {

// The bolt's key, name and designation joined by '#': the tree's FNN column and every referring
// table hold it.
const QString kBolt = QStringLiteral("Болт#М8");

// Two roots; the assembly "Мост" occurs under both, and the part "Болт" occurs three times:
//   1 Машина        2 Прицеп
//     5 Болт          20 Мост
//     10 Мост           21 Болт
//       11 Болт
//       12 Гайка
// Every table that refers to an item by key has a row for "Болт".
class ItemSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own data folder and a new catalog whose table names are kept in
        // tables.
        store.connect(workspace.dataFolder());
        tables = catalog::createCatalog(store, QStringLiteral("Тягач"), QStringLiteral("Tractor"));
        const QStringList fields{QStringLiteral("Child"),     QStringLiteral("Parent"), QStringLiteral("NameSys"),
                                 QStringLiteral("Obozn"),     QStringLiteral("FNN"),    QStringLiteral("NameSysEn"),
                                 QStringLiteral("OboznEn"),   QStringLiteral("Kol"),    QStringLiteral("PozT")};
        // Only row 5 has a group (PozT), and each bolt row has its own English name; the rename
        // test checks that both survive.
        for (const QVariantList &row : {QVariantList{1, -1, "Машина", "_", "Машина#_", "", "", "", ""},
                                        QVariantList{2, -1, "Прицеп", "_", "Прицеп#_", "", "", "", ""},
                                        QVariantList{5, 1, "Болт", "М8", kBolt, "Bolt 5", "M8", "4", "Крепёж"},
                                        QVariantList{10, 1, "Мост", "М", "Мост#М", "Axle", "", "1", ""},
                                        QVariantList{11, 10, "Болт", "М8", kBolt, "Bolt 11", "M8", "2", ""},
                                        QVariantList{12, 10, "Гайка", "_", "Гайка#_", "", "", "2", ""},
                                        QVariantList{20, 2, "Мост", "М", "Мост#М", "Axle", "", "1", ""},
                                        QVariantList{21, 20, "Болт", "М8", kBolt, "Bolt 21", "M8", "2", ""}})
            store.insertRow(tables.tree, fields, row);
        // One row per referring table for the bolt; the picture link and the position tie it to
        // occurrence 11 and picture 7.
        store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach")},
                        {kBolt, 1, QStringLiteral("12")});
        store.insertRow(tables.pictureLinks, {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NmRis")},
                        {11, kBolt, 7});
        store.insertRow(tables.positions,
                        {QStringLiteral("RisL"), QStringLiteral("FNNL"), QStringLiteral("ChildL"), QStringLiteral("Poz"),
                         QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("Y1"), QStringLiteral("Y2")},
                        {7, kBolt, 11, QStringLiteral("3"), 1, 2, 3, 4});
        store.insertRow(tables.prices, {QStringLiteral("FNNPr"), QStringLiteral("NameSysPr"), QStringLiteral("OboznPr")},
                        {kBolt, QStringLiteral("Болт"), QStringLiteral("М8")});
        store.insertRow(QStringLiteral("Zakaz"), {QStringLiteral("FNNZ"), QStringLiteral("Zak")}, {kBolt, 2.0});
    }

    // Every row of every table that refers to items, as text, for before/after comparisons.
    QStringList everything()
    {
        QStringList lines;
        for (const QString &table : {tables.tree, tables.prices, tables.pictureLinks, tables.positions,
                                     QStringLiteral("Parts"), QStringLiteral("Zakaz")}) {
            // Ordered by rowid, so two snapshots are equal only if the same rows hold the same
            // values in the same order.
            QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
        return lines;
    }
    // %1 tree, %2 prices, %3 picture links, %4 positions.
    QVariant value(QString sql)
    {
        // The placeholders are replaced as plain text, so a query may use each one more than once.
        const QString names[] = {tables.tree, tables.prices, tables.pictureLinks, tables.positions};
        for (int i = 0; i < 4; ++i)
            sql.replace(QStringLiteral("%%1").arg(i + 1), names[i]);
        return store.scalar(sql);
    }
    int count(const QString &sql) { return value(sql).toInt(); }

    // The edit works on a copy of the loaded fields, and saveItem compares it with the unchanged
    // record. No merge flag is passed, so a clash with another key throws ItemMergeNeeded.
    editing::SaveResult save(int child, const std::function<void(ItemFields &)> &edit, bool subLevel = false)
    {
        const editing::ItemRecord recorded = editing::loadItem(store, tables, child);
        ItemFields typed = recorded.fields;
        edit(typed);
        return editing::saveItem(store, tables, recorded, typed, subLevel);
    }

    test::TempWorkspace workspace;
    store::Store store;
    schema::CatalogTables tables;
};

TEST_F(ItemSaveTest, RenamingAnItemOfThreeOccurrencesMovesEveryTableAndKeepsTheirOwnFields)
{
    // The apostrophe and double quotes in the name and designation check that the written values
    // keep them.
    const QString name = QStringLiteral("Болт О'Нил \"усиленный\"");
    const editing::SaveResult result = save(11, [&](ItemFields &f) {
        f.name = name;
        f.designation = QStringLiteral("М10'");
        f.nameEn = QStringLiteral("Bolt 'heavy'");
    });
    // New key: "Болт О'Нил \"усиленный\"#М10'".
    const QString key = name + QStringLiteral("#М10'");
    EXPECT_EQ(result.fnn, key);
    EXPECT_TRUE(result.renamed);

    const QVector<browser::TreeRow> rows = editing::occurrenceRows(store, tables.tree, key);
    // All three bolt occurrences (5, 11, 21) now carry the new key, name and designation.
    ASSERT_EQ(rows.size(), 3);
    QStringList english;
    for (const browser::TreeRow &row : rows) {
        EXPECT_EQ(row.nameSys, name);
        EXPECT_EQ(row.obozn, QStringLiteral("М10'"));
        english << row.nameSysEn;
    }
    // The English names and the group of the other occurrences are theirs.
    EXPECT_EQ(english, (QStringList{QStringLiteral("Bolt 5"), QStringLiteral("Bolt 'heavy'"), QStringLiteral("Bolt 21")}));
    EXPECT_EQ(value(QStringLiteral("SELECT PozT FROM \"%1\" WHERE Child = 5")).toString(), QStringLiteral("Крепёж"));

    EXPECT_EQ(store.scalar(QStringLiteral("SELECT FNNP FROM Parts")).toString(), key);
    EXPECT_EQ(value(QStringLiteral("SELECT FNNRDL FROM \"%3\"")).toString(), key);
    EXPECT_EQ(value(QStringLiteral("SELECT FNNL FROM \"%4\"")).toString(), key);
    // The price row takes the new key, and also the new name and designation.
    EXPECT_EQ(value(QStringLiteral("SELECT FNNPr || '|' || NameSysPr || '|' || OboznPr FROM \"%2\"")).toString(),
              key + QLatin1Char('|') + name + QStringLiteral("|М10'"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT FNNZ FROM Zakaz")).toString(), key);
    // No row of any table keeps the old key.
    for (const QString &line : everything())
        EXPECT_FALSE(line.contains(kBolt)) << line.toStdString();
}

// A rename onto another item's key asks first and writes nothing; agreed, the two are one item
// with one value per characteristic and one price row (the other item's).
TEST_F(ItemSaveTest, RenamingOntoAnotherItemsKeyAsksAndMergesKeepingOneValueEach)
{
    // The nut gets values for characteristics 1 and 3 and a price row; the bolt already has 12 for
    // characteristic 1, so characteristic 1 clashes.
    store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach")},
                    {QStringLiteral("Гайка#_"), 1, QStringLiteral("5")});
    store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach")},
                    {QStringLiteral("Гайка#_"), 3, QStringLiteral("2 кг")});
    store.insertRow(tables.prices, {QStringLiteral("FNNPr"), QStringLiteral("NameSysPr"), QStringLiteral("OboznPr")},
                    {QStringLiteral("Гайка#_"), QStringLiteral("Гайка"), QStringLiteral("_")});
    const auto toBolt = [](ItemFields &f) {
        f.name = QStringLiteral("Болт");
        f.designation = QStringLiteral("М8");
    };
    const QStringList before = everything();
    try {
        save(12, toBolt);
        ADD_FAILURE() << "saved without asking";
    } catch (const editing::ItemMergeNeeded &question) {
        EXPECT_EQ(question.message(), QStringLiteral("Изделие с таким наименованием и обозначением уже есть. Объединить?"));
    }
    // The refused merge left every table as it was.
    EXPECT_EQ(everything(), before);

    const editing::ItemRecord recorded = editing::loadItem(store, tables, 12);
    ItemFields typed = recorded.fields;
    toBolt(typed);
    // The last argument agrees to the merge.
    editing::saveItem(store, tables, recorded, typed, false, true);
    // Four rows hold the bolt's key: 5, 11, 21 and the merged 12.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FNN = 'Болт#М8'")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE FNNP = 'Гайка#_'")), 0);
    // Characteristic 1 keeps the bolt's 12, not the nut's 5, while characteristic 3 comes over
    // from the nut.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(Har || '=' || Znach, ',') FROM "
                                   "(SELECT Har, Znach FROM Parts WHERE FNNP = 'Болт#М8' ORDER BY Har)")).toString(),
              QStringLiteral("1=12,3=2 кг"));
    // Only the bolt's price row remains.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %2")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT FNNPr FROM %2")).toString(), kBolt);

    // A key no other item has is saved without a question.
    EXPECT_NO_THROW(save(12, [](ItemFields &f) { f.name = QStringLiteral("Винт"); }));
}

TEST_F(ItemSaveTest, SavingWithTheSameKeyTouchesNoOtherRow)
{
    const QStringList before = everything();
    const editing::SaveResult result = save(11, [](ItemFields &f) { f.nameEn = QStringLiteral("Bolt M8"); });
    EXPECT_FALSE(result.renamed);
    QStringList expected = before;
    // The expected snapshot differs only in the tree line of child 11, picked by its table-name
    // and first-column prefix.
    for (QString &line : expected)
        if (line.startsWith(tables.tree + QStringLiteral("|11|")))
            line.replace(QStringLiteral("Bolt 11"), QStringLiteral("Bolt M8"));
    EXPECT_EQ(everything(), expected);
}

TEST_F(ItemSaveTest, AnEmptyDesignationIsStoredAsUnderscoreAndReopensEmpty)
{
    // An empty designation and one of blanks must both store "_", giving the same key each time.
    for (const QString &designation : {QString(), QStringLiteral("   ")}) {
        const editing::SaveResult result = save(12, [&](ItemFields &f) {
            f.name = QStringLiteral("Шайба");
            f.designation = designation;
        });
        EXPECT_EQ(result.fnn, QStringLiteral("Шайба#_"));
        EXPECT_EQ(value(QStringLiteral("SELECT Obozn FROM \"%1\" WHERE Child = 12")).toString(), QStringLiteral("_"));
        // Reloading turns the stored "_" back into an empty designation.
        EXPECT_EQ(editing::loadItem(store, tables, 12).fields.designation, QString());
    }
}

TEST_F(ItemSaveTest, ANameOfBlanksIsRefusedAndNothingWritten)
{
    const QStringList before = everything();
    // A name of blanks throws ItemRefused before anything is written.
    EXPECT_THROW(save(11, [](ItemFields &f) { f.name = QStringLiteral("  "); }), editing::ItemRefused);
    EXPECT_EQ(everything(), before);
}

TEST_F(ItemSaveTest, AFailureInTheMiddleOfTheRenameLeavesEveryTableAsItWas)
{
    // The price rows are renamed after the characteristic values and the tree rows.
    store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'injected'); END")
                   .arg(tables.prices));
    const QStringList before = everything();
    EXPECT_THROW(save(11, [](ItemFields &f) { f.name = QStringLiteral("Винт"); }), store::StoreError);
    // The failure is thrown as StoreError, and the snapshot proves the earlier updates were rolled
    // back.
    EXPECT_EQ(everything(), before);
}

TEST_F(ItemSaveTest, TheLknCodeGoesToEveryOccurrence)
{
    // The code is saved from occurrence 21 only.
    save(21, [](ItemFields &f) { f.lkn = QStringLiteral("123456"); });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE LKN = '123456'")), 3);
    // The three rows holding it are exactly the bolt's three occurrences.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE LKN = '123456' AND FNN = 'Болт#М8'")), 3);
}

TEST_F(ItemSaveTest, ASubLevelIsCopiedUnderEveryOtherOccurrenceOfItsParent)
{
    struct Case { int parent; int copies; };
    // Assembly 10 also occurs as row 20, so a new row under it is copied once; root 1 occurs only
    // once, so none is added.
    for (const Case c : {Case{10, 1}, Case{1, 0}}) {
        const int child = editing::addTreeRow(store, tables.tree, c.parent).child;
        const editing::SaveResult result = save(child, [](ItemFields &f) {
            f.name = QStringLiteral("Шплинт");
            f.designation = QStringLiteral("Ш-2");
            f.quantity = QStringLiteral("3");
        }, true);
        ASSERT_EQ(result.addedChildren.size(), c.copies);
        if (c.copies) {
            // The copy is a new row with a higher Child number than the row that was saved.
            EXPECT_GT(result.addedChildren[0], child);
            // The copy sits under 20 with the same key and quantity, and GZak 0.
            EXPECT_EQ(value(QStringLiteral("SELECT Parent || '|' || FNN || '|' || Kol || '|' || GZak FROM \"%1\" WHERE Child = ")
                            + QString::number(result.addedChildren[0]))
                          .toString(),
                      QStringLiteral("20|Шплинт#Ш-2|3|0"));
        }
        // Both Шплинт rows are deleted so the next case starts from the fixture's tree.
        store.exec(QStringLiteral("DELETE FROM \"%1\" WHERE NameSys = 'Шплинт'").arg(tables.tree));
    }
}

TEST_F(ItemSaveTest, OnlyARowNeverSavedIsRemovedSilently)
{
    const int fresh = editing::addTreeRow(store, tables.tree, 10).child;
    // New rows take the next Child number after the highest existing one, 21.
    EXPECT_EQ(fresh, 22);
    // Row 11 is a saved item, so it is not removed; false is returned.
    EXPECT_FALSE(editing::removeNeverSavedRow(store, tables.tree, tables.pictureLinks, 11));
    EXPECT_TRUE(editing::removeNeverSavedRow(store, tables.tree, tables.pictureLinks, fresh));
    // Eight rows remain, the ones set up, and the bolt's picture link is still there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%3\"")), 1);
}

TEST(ItemFieldsTest, WhatCountsAsAChange)
{
    const ItemFields recorded{QStringLiteral("Болт"), QString(), QStringLiteral("Bolt"), QString(), QString(),
                              QStringLiteral("2"), QString()};
    struct Case { const char *what; std::function<void(ItemFields &)> edit; bool differs; };
    // Blank-only designation and LKN count as empty and so as no change, while the name is
    // compared as typed: one trailing space is a change.
    const Case cases[] = {
        {"nothing", [](ItemFields &) {}, false},
        {"blank designation", [](ItemFields &f) { f.designation = QStringLiteral(" "); }, false},
        {"blank LKN", [](ItemFields &f) { f.lkn = QStringLiteral("      "); }, false},
        {"name", [](ItemFields &f) { f.name += QLatin1Char(' '); }, true},
        {"designation", [](ItemFields &f) { f.designation = QStringLiteral("М8"); }, true},
        {"quantity", [](ItemFields &f) { f.quantity = QStringLiteral("3"); }, true},
        {"English name", [](ItemFields &f) { f.nameEn.clear(); }, true},
        {"group", [](ItemFields &f) { f.group = QStringLiteral("1"); }, true},
        {"LKN", [](ItemFields &f) { f.lkn = QStringLiteral("123456"); }, true},
    };
    for (const Case &c : cases) {
        ItemFields typed = recorded;
        c.edit(typed);
        EXPECT_EQ(editing::fieldsDiffer(recorded, typed), c.differs) << c.what;
    }
}

TEST(ItemFieldsTest, LknEntries)
{
    using editing::LknEntry;
    // Asterisks are the empty positions of the shown LKN: all empty or none typed gives Empty,
    // some digits Partial, six digits Complete.
    const std::pair<const char *, LknEntry> cases[] = {{"******", LknEntry::Empty}, {"", LknEntry::Empty},
                                                       {"12****", LknEntry::Partial}, {"123456", LknEntry::Complete}};
    for (const auto &[display, entry] : cases)
        EXPECT_EQ(editing::lknEntry(QString::fromUtf8(display)), entry) << display;
    // An all-asterisk entry is stored as an empty string.
    EXPECT_EQ(editing::storedLkn(QStringLiteral("******")), QString());
}

} // namespace
