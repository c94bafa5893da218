#pragma once

#include "cli_runner.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

namespace ecat::test {

// A small catalog in a temporary workspace: a root "Двигатель" with "Болт" (М8), "Гайка" (no
// designation) and "Шайба" (Ш-1) twice, under the root and under "Болт". The characteristic
// "ФНН" is 2; Болт and Гайка have FNN values; every item has a price row; the price table has
// a row per item and the type "Оптовая" (Price1/DataAct1).
struct SmallCatalog {
    SmallCatalog();
    TempWorkspace workspace;
    store::Store store;
    schema::CatalogTables tables;
    QString name = QStringLiteral("Малый каталог");

    QString fnnOf(const QString &key);
    QStringList lknOf(const QString &key); // one per tree row of the key
    QVariant priceCell(const QString &key, const QString &column);
    // Every row of the tables an import may touch, for before/after comparisons.
    QStringList snapshot();
};

// The small catalog driven through the real ecat-cli program.
class SmallCatalogCliTest : public ::testing::Test {
protected:
    CliRun run(const QStringList &arguments) { return runCliOn(catalog.workspace.path(), arguments); }
    // A file of the workspace folder.
    QString file(const QString &name) const { return catalog.workspace.file(name); }

    SmallCatalog catalog;
};

enum class SheetFormat { Xlsx, Ods, Csv, Xls };
QString extensionOf(SheetFormat format);
const QList<SheetFormat> &allSheetFormats();

// Rows of a sheet from row 1: QString text, double number, QDate date, invalid QVariant empty.
using SheetRows = QList<QVariantList>;

// Writes the rows as a workbook of that format (xlsx by our writer, ods and csv by hand, xls by
// LibreOffice from the xlsx). Returns false for xls when LibreOffice Calc is not installed.
bool writeSheet(const QString &path, SheetFormat format, const SheetRows &rows);
bool libreOfficeAvailable();

} // namespace ecat::test
