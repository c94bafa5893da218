#pragma once

#include "catalog/catalog_register.h"

#include <QList>
#include <QString>
#include <optional>

namespace ecat::store {
class Store;
}

// The catalog check before publishing: what a reader of the edition would trip over.
namespace ecat::publishing {

enum class Severity { Error, Warning };

struct CheckFinding {
    Severity severity = Severity::Error;
    QString treeLink;          // the catalog, empty for findings of the whole workspace
    QString place;             // where: "Tree001:57", "ListPoz001:12", "RisLink:7", "Ris:R9.jpg", …
    std::optional<int> child;  // the tree row the finding leads to, when there is one
    QString text;
};

struct CheckReport {
    QList<CheckFinding> findings;
    bool hasErrors() const;
    int errorsOf(const QString &treeLink) const;
};

// Checks the catalogs, then (once) the workspace's shared parts: rows the top level cannot reach,
// items without a name, an item key whose occurrences differ in names or designations or that
// is not made of them, hotspots pointing at rows that are gone or not under the drawing's item
// or lying outside their picture, referenced pictures that are not registered, missing or
// unreadable, picture files nobody references, characteristic values of items no tree has,
// prices of items the catalog lacks, and LKN and FNN values that break their rule.
// Reads only. Throws StoreError when a statement fails.
CheckReport checkCatalogs(store::Store &store, const QList<catalog::CatalogEntry> &catalogs, bool english);

QString severityText(Severity severity, bool english);
// The question the export asks before publishing catalogs that have errors.
QString publishWithErrorsQuestion(const QStringList &catalogNames, bool english);

} // namespace ecat::publishing
