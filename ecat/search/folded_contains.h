#pragma once

namespace ecat::store {
class Store;
}

namespace ecat::search {

// Gives the store's connection the SQL function ecat_contains(text, part): 1 when `part` occurs
// in `text` with case folded for every script (SQLite's LIKE folds ASCII letters only), 0 when
// not, NULL when `text` is NULL, as LIKE gives. Registering again is harmless.
// Throws StoreError when the connection is no SQLite one.
void registerFoldedContains(store::Store &store);

} // namespace ecat::search
