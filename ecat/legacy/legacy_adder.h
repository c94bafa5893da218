#pragma once

#include "catalog/catalog_register.h"
#include "legacy/legacy_workspace_add.h"
#include "store/catalog_schema.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace ecat::store {
class Store;
}

// The stages of adding old catalogs to a workspace, shared by the files that hold them:
// choosing the catalogs at name clashes, numbering shared rows anew, copying pictures and
// pages, and copying each catalog's tables.
namespace ecat::legacy::adding {

// "Price" + k and "DataAct" + k columns of a price table; k is the second capture.
const QRegularExpression &priceColumnPattern();

// Files the add made, removed again unless it completes.
class MadeFiles {
public:
    MadeFiles() = default;
    MadeFiles(const MadeFiles &) = delete;
    MadeFiles &operator=(const MadeFiles &) = delete;
    ~MadeFiles()
    {
        if (!m_kept)
            for (const QString &file : std::as_const(m_files))
                QFile::remove(file);
    }
    void add(const QString &file) { m_files << file; }
    void keep() { m_kept = true; }

private:
    QStringList m_files;
    bool m_kept = false;
};

QSet<int> numbersOf(store::Store &store, const QString &sql);

// Gives each of `numbers` that `used` has a new one past every number of both, in ascending
// order; the others keep theirs. `fixed` holds numbers already decided (by name or role).
void renumber(const QSet<int> &numbers, const QSet<int> &used, QHash<int, int> &fixed);

QVariant mapped(const QVariant &value, const QHash<int, int> &numbers);

// Inserts rows into one table with one prepared statement.
class Inserter {
public:
    Inserter(store::Store &store, const QString &table, const QStringList &columns);
    void insert(const QVariantList &row);

private:
    QSqlQuery m_query;
};

struct AddedCatalog {
    catalog::CatalogEntry old; // as in the old data read
    QString name, nameEn;      // as added
};

class Adder {
public:
    Adder(store::Store &target, store::Store &old, const QString &oldProgramFolder, const QString &programFolder, LegacyImportReport &report);

    QList<AddedCatalog> chooseCatalogs(const ClashQuestion &ask);
    void add(const QList<AddedCatalog> &catalogs, MadeFiles &made);
    // The other pages and the files they link to (as the read copied them), where the workspace
    // lacks them; the workspace's own are kept.
    void addPageFiles(const QStringList &files, MadeFiles &made);

private:
    // Units: one of the same name is the workspace's; the others keep their numbers where free.
    QHash<int, int> addUnits();
    // Characteristics: characteristic 1 is the price in both; one of the same name is the
    // workspace's; the others keep their numbers where free.
    QHash<int, int> addCharacteristics(const QHash<int, int> &units);
    static QString linkNumbersSql(const schema::CatalogTables &tables);
    static bool hasLinkTables(store::Store &store, const schema::CatalogTables &tables);
    // The pictures the added catalogs refer to, numbered past those the workspace uses (a number
    // some catalog refers to without a register row is used too), their files copied into the
    // picture folder: under a new name when the name is taken by another file.
    QHash<int, int> addPictures(const QList<AddedCatalog> &catalogs, const QList<catalog::CatalogEntry> &existing, MadeFiles &made);
    // The name the picture `name` has in the workspace's folder: its own when free, the
    // workspace's when it is the same file, a new one otherwise. A missing picture stays missing
    // (under a free name, so that it does not show another).
    QString placePicture(const QString &oldFolder, const QString &newFolder, const QString &name, int number, QSet<QString> &taken,
                         MadeFiles &made);
    // Price types: each number another catalog uses or NamePrice registers takes a new one, so
    // that every catalog keeps only its own types.
    QHash<int, int> addPriceTypes(const QList<AddedCatalog> &catalogs, const QList<catalog::CatalogEntry> &existing);
    // Copies an old table into a new one by column names; `adjust` changes a row (in the new
    // table's columns) before it is written.
    qint64 copyTable(const QString &from, const store::TableDef &def, const QHash<QString, QString> &oldNames,
                     const std::function<void(QVariantList &)> &adjust = {});
    static int indexOf(const store::TableDef &def, const QString &name);
    void addCatalog(const AddedCatalog &c, const QHash<int, int> &pictures, const QHash<int, int> &priceTypes, QSet<QString> &itemKeys,
                    MadeFiles &made);
    // Characteristic values of the items of the catalogs added. A value the workspace has
    // already for the same item and characteristic is kept; another one is left out.
    void addValues(const QHash<int, int> &characteristics, const QSet<QString> &itemKeys);
    // Order header lines the workspace does not have by name.
    void addOrderHeader();
    // Copies an information page (and the files it links to that the workspace lacks) into the
    // program folder. A catalog's own page whose name another page has is copied under a new
    // name, which is returned; linked files of taken names are the workspace's.
    QString addPage(const QString &page, bool catalogPage, MadeFiles &made);

    store::Store &m_target;
    store::Store &m_old;
    QString m_oldProgramFolder;
    QString m_programFolder;
    LegacyImportReport &m_report;
};

} // namespace ecat::legacy::adding
