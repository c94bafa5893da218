#pragma once

#include "browser/tree_data.h"
#include "exchange/text_import_listing.h"
#include "store/catalog_schema.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace ecat::store {
class Store;
}

// Appending the groups and parts of a listing to a catalog's tree, with one picture per new
// picture number.
namespace ecat::exchange {

// Where the rows go and the pictures are kept.
struct TextImportTarget {
    schema::CatalogTables tables;
    QString pictureFolder;
    // The node selected when the import starts: the parent of every group of the listing. Not
    // used when the tree is empty, where the groups become top-level rows.
    std::optional<int> startChild;
};

// Asks for the picture file of a picture number; an empty path when none is chosen.
using PictureChooser = std::function<QString(const QString &pictureNumber)>;

struct TextImportOptions {
    bool importPictures = false; // otherwise no file is asked for and the report says so
    PictureChooser choosePicture;
};

struct TextImportResult {
    QVector<browser::TreeRow> rows; // the new tree rows, in the order written
    QStringList reportLines;        // one line per picture step
    int currentGroup = 0;           // the group node after the import
    int picturesStored = 0;
};

// The text of the report line when no picture was registered.
inline const QString kNoPictureText = QStringLiteral("рисунок не подключен");

// Appends the listing's records to the tree. Part lines standing before the listing's first
// group go under `currentGroup`, the group node of the previous import, or under the start node
// (the top level in an empty tree) when that row is no longer in the tree. Every picture file is
// asked for before anything is written, so no question waits with the database locked; then
// the rows, the picture links, the RisLink rows and the picture files ("R" + number + the
// chosen file's extension) are written in one transaction: all of them or none.
// Throws StoreError (nothing changed) when the start node is not in the tree, a picture cannot
// be read or stored, or a statement fails.
TextImportResult importListing(store::Store &store, const TextImportTarget &target, const Listing &listing,
                               const TextImportOptions &options, int currentGroup);

// The name without folder and its stem: the text before the first occurrence of its extension.
QString pictureStem(const QString &fileName);

} // namespace ecat::exchange
