#pragma once

#include "store/catalog_schema.h"

#include <QString>

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// The fields of a tree row that the item editor edits, as the user sees them:
// a stored designation "_" is an empty designation.
struct ItemFields {
    QString name;
    QString designation;
    QString nameEn;
    QString designationEn;
    QString group; // PozT
    QString quantity; // Kol, text as typed
    QString lkn;
    bool operator==(const ItemFields &) const = default;
};

// A tree row as the editor opened (or last saved) it.
struct ItemRecord {
    int child = 0;
    int parent = -1;
    QString fnn; // the stored item key; empty for a row never saved
    ItemFields fields;
};

// Reads a row of the tree. Throws StoreError when the table has no row with that Child.
ItemRecord loadItem(store::Store &store, const schema::CatalogTables &tables, int child);

// True when what the user typed differs from what was recorded. An empty designation is no
// difference from a stored "_", which shows as empty.
bool fieldsDiffer(const ItemFields &recorded, const ItemFields &typed);

// A row that was added and never saved: its recorded name is empty.
bool neverSaved(const ItemRecord &record);

// The LKN code is six digits. `display` is the masked field's text with "*" for each empty place.
enum class LknEntry { Empty, Partial, Complete };
LknEntry lknEntry(const QString &display);
// The code as stored: the digits typed, without the empty places ("" for none).
QString storedLkn(const QString &display);
// The message for a partly entered code.
QString lknIncompleteMessage();

} // namespace ecat::editing
