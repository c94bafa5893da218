#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <QtGlobal>

namespace ecat::store {
class Store;
}

namespace ecat::samples {

struct SynthOptions {
    int rows = 1000;    // tree rows to make
    int pictures = 0;   // assemblies that get a drawing with positions
    quint32 seed = 1;   // the same seed on the same workspace gives the same catalog
};

// A large generated catalog for benchmarks, shaped like a vehicle's: a few dozen systems,
// assemblies and sub-assemblies three to five levels deep, standard fasteners used as the same
// item in many places, LKN codes, group labels, and price, FNN, mass and material of every item.
// The characteristics are found in Har by name and added when missing. The largest assemblies get
// the drawings, saved as JPEG into `pictureFolder`. Applies whole or not at all: a failure leaves
// no table, no register row and no picture file behind. Throws StoreError.
schema::CatalogTables createSyntheticCatalog(store::Store &store, const QString &pictureFolder,
                                             const SynthOptions &options);

} // namespace ecat::samples
