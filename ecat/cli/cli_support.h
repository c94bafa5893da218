#pragma once

#include "catalog/catalog_register.h"
#include "cli/cli_context.h"

namespace ecat::store {
class Store;
}

namespace ecat::cli {

// Connects to the workspace's catalog data folder as start-up does. Throws StoreError.
void connectWorkspace(store::Store &store, const CliContext &context);
// Throws ReadOnlyCatalog for a catalog opened read-only: for commands that would otherwise
// report the refused write inside a message of their own.
void requireWritable(const store::Store &store);
// The catalog named by its ModifM or its tree table name. Throws StoreError when there is none.
catalog::CatalogEntry requireCatalog(store::Store &store, const QString &nameOrTreeTable);
// The Russian text, or the English one under --lang en.
QString inLanguage(const CliContext &context, const QString &russian, const QString &english);
// One output record: fields joined by tabs, tabs and line breaks inside a field made spaces.
void printRecord(QTextStream &out, const QStringList &fields);
// Takes a flag out of the arguments; true when it was there.
bool takeFlag(QStringList &arguments, const QString &flag);
// Takes "--name VALUE" out of the arguments.
std::optional<QString> takeOption(QStringList &arguments, const QString &name);

} // namespace ecat::cli
