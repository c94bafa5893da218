/*
 * Gives each test a fresh catalog in a temporary workspace: the six tree rows drawn below, drawing
 * 7 written to the picture folder and linked to the axle row, and two positions of the axle's
 * parts on it. Helpers write filled pictures, add position rows, dump every picture-related row
 * with file content hashes, and count rows through SQL with table placeholders. A second temporary
 * folder holds source files kept apart from the picture folder. Tests read the catalog's table
 * names from tables, since the catalog creates them.
 */
#pragma once

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

namespace ecat::test {

// A catalog with an assembly whose drawing 7 (R7.jpg, 100 × 80) carries positions of two parts:
//   1 Машина
//     10 Мост (drawing 7)      20 Мост (another occurrence, no drawing)
//       11 Болт  12 Гайка        21 Болт
class IllustrationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store must connect before the catalog can create its tables in it.
        store.connect(workspace.dataFolder());
        tables = catalog::createCatalog(store, QStringLiteral("Тягач"), QStringLiteral("Tractor"));
        pictures = catalog::pictureFolderOf(workspace.dataFolder());
        // The picture folder is made first, since saving an image into a missing folder fails.
        QDir().mkpath(pictures);
        const QStringList fields{QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys"),
                                 QStringLiteral("Obozn"), QStringLiteral("FNN"), QStringLiteral("NameSysEn"),
                                 QStringLiteral("OboznEn"), QStringLiteral("KZak")};
        // Values follow fields: Child, Parent, name, designation, key, English name, English
        // designation and KZak; row 1 has parent −1, which no row holds as its child.
        for (const QVariantList &row : {QVariantList{1, -1, "Машина", "_", "Машина#_", "Truck", "", 0},
                                        QVariantList{10, 1, "Мост", "М", "Мост#М", "Axle", "A", 0},
                                        QVariantList{11, 10, "Болт", "М8", "Болт#М8", "Bolt", "M8", 2},
                                        QVariantList{12, 10, "Гайка", "_", "Гайка#_", "Nut", "", 1},
                                        QVariantList{20, 1, "Мост", "М", "Мост#М", "Axle", "A", 0},
                                        QVariantList{21, 20, "Болт", "М8", "Болт#М8", "Bolt", "M8", 0}})
            store.insertRow(tables.tree, fields, row);
        writeImage(QStringLiteral("R7.jpg"), Qt::white);
        // The drawing number is mapped to a backslashed path relative to the data folder.
        store.insertRow(QStringLiteral("RisLink"), {QStringLiteral("NmRis"), QStringLiteral("PathRis")},
                        {7, QStringLiteral("..\\Ris\\R7.jpg")});
        // Ties row 10 and its key to drawing 7 under the caption "Мост".
        store.insertRow(tables.pictureLinks,
                        {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NmRis"), QStringLiteral("NameRis")},
                        {10, QStringLiteral("Мост#М"), 7, QStringLiteral("Мост")});
        addPositionRow(7, 11, QStringLiteral("1"), {10, 10, 30, 30});
        addPositionRow(7, 12, QStringLiteral("2"), {60, 40, 90, 20});
    }

    // xyxy needs at least four values: X1, Y1, X2, Y2.
    void addPositionRow(int picture, int child, const QString &number, const QList<int> &xyxy)
    {
        store.insertRow(tables.positions,
                        {QStringLiteral("RisL"), QStringLiteral("ChildL"), QStringLiteral("Poz"), QStringLiteral("X1"),
                         QStringLiteral("Y1"), QStringLiteral("X2"), QStringLiteral("Y2")},
                        {picture, child, number, xyxy[0], xyxy[1], xyxy[2], xyxy[3]});
    }

    // A picture file in the picture folder (or elsewhere, given a full path), filled with a colour.
    QString writeImage(const QString &name, QColor colour, QSize size = {100, 80}) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // An absolute name is used as it is; any other name is put in the picture folder.
        const QString path = QDir::isAbsolutePath(name) ? name : QDir(pictures).filePath(name);
        // The format follows the extension; a failed save fails the test but the path is still
        // returned.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A gray 100 × 80 picture in the outside folder, to be chosen as a source.
    QString source(const QString &name, QColor colour = Qt::gray) const
    {
        return writeImage(outside.file(name), colour);
    }

    // Every row of the tables pictures touch, and the picture folder's files with their bytes.
    QStringList everything()
    {
        QStringList rows;
        for (const QString &table : {tables.pictureLinks, tables.positions, QStringLiteral("RisLink")}) {
            QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            while (q.next()) {
                // Each row is the table name followed by its cells, joined by "|", with nulls
                // shown as "null".
                QStringList cells{table};
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
                rows << cells.join(QLatin1Char('|'));
            }
        }
        const QDir folder(pictures);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            // Files are compared by a hash of their bytes, in name order.
            rows << name + QLatin1Char(':') + QString::number(qHash(file.readAll()));
        }
        return rows;
    }

    // %1 stands for the picture link table, %2 for the position list.
    int count(QString sql)
    {
        // Placeholders are replaced as text rather than through arg, so other "%" text in the SQL
        // is left alone.
        return store.scalar(sql.replace(QLatin1String("%1"), tables.pictureLinks).replace(QLatin1String("%2"), tables.positions))
            .toInt();
    }

    // Members are destroyed in reverse order, so the store closes before the workspace folder is
    // removed.
    TempWorkspace workspace;
    // Source files outside the picture folder.
    TempFolder outside;
    store::Store store;
    // The catalog's table names, as createCatalog returned them.
    schema::CatalogTables tables;
    QString pictures;
};

} // namespace ecat::test
