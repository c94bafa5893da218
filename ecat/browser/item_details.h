#pragma once

#include "resources/ui_text.h"
#include "browser/tree_data.h"
#include "store/catalog_schema.h"

#include <QStringList>
#include <optional>

namespace ecat::store {
class Store;
}

namespace ecat::browser {

// The fields of the catalog description card that the details pass fills.
struct DescriptionCard {
    QString name, designation, quantity, position;
    QString fnn, orderDesignation, standard, approvedName, mass, dimensions, material, note;
    bool operator==(const DescriptionCard &) const = default;
};

struct ItemDetails {
    QStringList lines;
    DescriptionCard card;
};

// The details list of a tree row: designation, LKN, quantity, its position on the shown
// illustration (when one is shown), and one line per characteristic with its unit.
ItemDetails RefreshItemDetails(store::Store &store, const schema::CatalogTables &tables, const TreeRow &row,
                               resources::UiLanguage language, std::optional<int> shownIllustration);

} // namespace ecat::browser
