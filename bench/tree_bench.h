#pragma once

#include "store/catalog_schema.h"

#include <QString>
#include <functional>

namespace ecat::store {
class Store;
}

using BenchReport = std::function<void(const QString &, double, double, const QString &, const QString &)>;

// Times loading a large catalog's tree (the tree data alone, and the catalog opened into a
// tree model) against a plain sqlite3_step loop that reads the same columns on the same
// connection, and the lookup of a row's children by Parent against the lookup by Child.
void benchTreeLoading(ecat::store::Store &store, const ecat::schema::CatalogTables &tables, int runs,
                      const BenchReport &report);

// Times `ecat-cli tree` as a whole process against the sqlite3 shell printing the same columns
// of the same table, the two run in turn, each pair under the same load; CPU time (user + system)
// of each process, output thrown away.
void benchCliTree(const QString &workspace, const QString &databaseFile, const QString &cliProgram,
                  const QString &treeTable, int runs, const BenchReport &report);
