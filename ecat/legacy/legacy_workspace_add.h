#pragma once

#include "legacy/legacy_workspace_import.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

namespace ecat::legacy {

// An old catalog whose Russian name the workspace has already, as a catalog's name or as a tree
// table's name: the open dialog and ecat-cli could no longer tell the two apart.
struct NameClash {
    QString name;           // the old catalog's names
    QString nameEn;
    QString renamed;        // the free names it is given when renamed
    QString renamedEn;
    QStringList clashingTrees; // the tree tables of the workspace's catalogs of that name
};

enum class ClashAnswer { Rename, Skip, Cancel };
using ClashQuestion = std::function<ClashAnswer(const NameClash &)>;

// The add was cancelled at a name clash; nothing was changed.
class LegacyAddCancelled : public std::runtime_error {
public:
    LegacyAddCancelled() : std::runtime_error("cancelled") {}
};

// Adds the catalogs of the old program found from `oldDir` to the workspace of `workspace`
// (connected to its data folder; `programFolder` holds its information pages). The old data is
// first read whole into a workspace of its own beside the data folder, so a damaged table stops
// the add before anything is asked or changed. Every clash of a catalog name is asked about
// before anything is written. Then, in one transaction, numbers the workspace uses already are
// given new ones and the rows that refer to them follow: characteristics (a characteristic or
// unit of the same name is the workspace's own; characteristic 1 is the price in both),
// pictures (a file whose name is taken is copied under a new name unless it is the same file),
// price type columns and the catalogs' tables. Only the pictures, characteristic values and
// price types of the catalogs added come over. On any failure or Cancel the workspace is as it
// was: no row, table or file is left.
LegacyImportReport addLegacyCatalogs(const QString &oldDir, store::Store &workspace, const QString &programFolder,
                                     const ClashQuestion &ask);

} // namespace ecat::legacy
