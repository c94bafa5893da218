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
// The named catalogs (by ModifM or tree table name), each once, in the order given. Throws
// StoreError for a name that names none.
QList<catalog::CatalogEntry> requireCatalogs(store::Store &store, const QStringList &names);
// A CHILD argument; throws UsageError when it is not a whole number.
int childArgument(const QString &text);
// A message written for a box, on one line.
QString oneLine(QString text);
// Tells a refusal on one line after "ecat-cli: " and gives the exit code of a refused command.
int refused(CliContext &context, const QString &message);
// The Russian text, or the English one under --lang en.
QString inLanguage(const CliContext &context, const QString &russian, const QString &english);
// One output record: fields joined by tabs, tabs and line breaks inside a field made spaces.
void printRecord(QTextStream &out, const QStringList &fields);
// Takes a flag out of the arguments; true when it was there.
bool takeFlag(QStringList &arguments, const QString &flag);
// Takes "--name VALUE" out of the arguments.
std::optional<QString> takeOption(QStringList &arguments, const QString &name);

} // namespace ecat::cli
