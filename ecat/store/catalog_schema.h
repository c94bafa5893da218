#pragma once

#include "store/table_def.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace ecat::store {
class Store;
}

// The data model of catalogs: every table the program creates or expects, the naming of
// per-catalog tables and the item key.
namespace ecat::schema {

using store::TableDef;

inline const QString kRegisterTable = QStringLiteral("Modif");
inline const QString kWorkspaceTable = QStringLiteral("Katalog");
inline const QString kTempSortTable = QStringLiteral("TempSort");
inline const QString kFindTable = QStringLiteral("Find");

// The four tables a catalog owns, by role.
struct CatalogTables {
    QString tree;         // "Tree" + suffix
    QString pictureLinks; // "RisDocLink" + suffix
    QString positions;    // "ListPoz" + suffix
    QString prices;       // "Price" + suffix
    bool operator==(const CatalogTables &) const = default;
};

// 1 → "001", 9 → "009", 10 → "010", 99 → "099", 100 → "0100".
QString catalogSuffix(int number);
CatalogTables catalogTableNames(int number);
// The number of a catalog from its tree table name: the text after "Tree" read as an integer.
// Throws StoreError when that text is not a number, or one so large that no catalog can follow.
int catalogNumberOf(const QString &treeLink);

// A per-catalog table name is a role prefix followed by three or more digits.
bool isCatalogTableName(const QString &name);
// Returns the name when it follows the rule; throws StoreError before any statement otherwise.
QString checkedCatalogTableName(const QString &name);
// The checked name quoted for the text of a statement.
QString quotedCatalogTable(const QString &name);
CatalogTables checkedCatalogTables(const CatalogTables &tables);

// Item key: name + "#" + designation, "_" standing for no designation.
QString itemKey(const QString &name, const QString &designation);
QString designationOrNone(const QString &designation);
// Why a name and designation cannot make an item key, or an empty text when they can. A "#" in
// either is refused: "A#1" with "X" and "A" with "1#X" would be one item. So is a key longer than
// its field, since cutting it would make it another item's.
QString itemKeyProblem(const QString &name, const QString &designation);

// Text fields hold at most this many characters unless their table gives fewer.
inline constexpr int kTextFieldSize = 255;
// The text cut to a field of `size` characters.
QString fittedText(const QString &text, int size = kTextFieldSize);

TableDef treeTable(const QString &name);
TableDef pictureLinkTable(const QString &name);
TableDef positionListTable(const QString &name);
TableDef priceTable(const QString &name);
// Columns that older tree tables lack and that opening a catalog adds.
QList<store::FieldDef> treeUpgradeFields();

TableDef registerTable();
TableDef workspaceTable();
TableDef tempSortTable();

struct SharedTable {
    TableDef def;
    QList<QVariantList> seedRows; // written only when the table is created
};
// The dictionaries and registers all catalogs share, in creation order.
QList<SharedTable> sharedTables();
TableDef sharedTableDef(const QString &name);
// Creates each shared table that is missing, with its seed rows.
void createMissingSharedTables(store::Store &store);

// Adds the lookup indexes that catalogs made by older editions lack (tree rows and Parts by item
// key, Parts by characteristic and item key or by number, picture links by row, positions by
// illustration) and makes an Indx_Parent of an older edition one that `Parent = n` can use.
// Nothing else changes; a second call does nothing.
void ensureLookupIndexes(store::Store &store, const CatalogTables &tables);

// SQL for the text of `column` read as a number when it reads as one (blanks around, an optional
// minus, digits with at most one decimal point or comma), else NULL. The index of Parts by
// number holds it for Znach: a statement that spells it the same way finds values by range.
QString numberReadSql(const QString &column);

// Work tables that belong to single commands; none of them outlives its command.
QStringList commandWorkTables();

} // namespace ecat::schema
