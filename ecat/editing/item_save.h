#pragma once

#include "editing/item_fields.h"

#include <QVector>
#include <stdexcept>

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// A save the user must correct first (an item without a name); nothing was written.
class ItemRefused : public std::runtime_error {
public:
    explicit ItemRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A save that would give the item another existing item's key, refused until the user agrees
// to merge the two; nothing was written. The message is the question to ask.
class ItemMergeNeeded : public ItemRefused {
public:
    using ItemRefused::ItemRefused;
};

// The message for a save without a name.
QString noNameMessage();

struct SaveResult {
    QString fnn;                // the item key stored now
    bool renamed = false;       // the key changed: every row keyed by the old one follows
    QVector<int> addedChildren; // copies made under the other occurrences of the parent
};

// Saves what the user typed into the row `recorded.child`, in one transaction that applies
// whole or not at all:
// - the row gets the fields, its designation stored as "_" when empty and its key from the rule;
// - when the key changed, renameItemEverywhere moves everything keyed by the old one;
// - when the LKN code changed, every occurrence of the item gets it;
// - with `subLevel`, the row is copied under every other occurrence of its parent item.
// Values are stored as typed. Throws ItemRefused for an empty name, ItemMergeNeeded when the
// new key is another item's and `merge` is false, StoreError otherwise.
SaveResult saveItem(store::Store &store, const schema::CatalogTables &tables, const ItemRecord &recorded,
                    const ItemFields &typed, bool subLevel, bool merge = false);

// Moves every row keyed by `oldKey` to the key of `name` and `designation`: the characteristic
// values (shared by all catalogs), the tree rows (name, designation and key; other fields stay),
// the price rows, picture links, positions and order lines. When another item has the new key
// the two become one, keeping that item's value of a characteristic both have and its price
// row. Nothing is done for an empty old key or an unchanged key. One transaction.
void renameItemEverywhere(store::Store &store, const schema::CatalogTables &tables, const QString &oldKey,
                          const QString &name, const QString &designation);

// Copies the row `child` under every other occurrence of its parent item (rows with the parent's
// key): name, designation, English texts, key, quantity, order mark and LKN; each copy takes the
// next free Child. Returns the new Child numbers, ascending. One transaction.
QVector<int> propagateSubLevel(store::Store &store, const QString &treeTable, int child);

} // namespace ecat::editing
