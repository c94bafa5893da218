#pragma once

#include <QString>

namespace ecat::store {

class Store;

// The number after the largest in `column` of `table`, or 1 while the table holds none: how
// characteristics, units and pictures take their numbers. Throws StoreError when the largest
// leaves no number after it.
int nextNumber(Store &store, const QString &table, const QString &column);
// The number of a new picture in the register RisLink.
int nextPictureNumber(Store &store);

} // namespace ecat::store
