/*
 * Stores and edits an illustration's position hotspots and prepares what the position dialog
 * offers. workTree loads the whole structure table in one query and walks the assembly's subtree
 * in memory, and defaultPositionText proposes a label. addPosition, changePosition and
 * deletePosition each write a single row of the position table, addressed by rowid. burnPositions
 * draws the labelled complete positions into a picture file. Every entered label is trimmed and
 * refused when empty.
 */
#include "editing/hotspot_positions.h"

#include "picture/picture_export.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace ecat::editing {

namespace {

QString positionTable(const schema::CatalogTables &tables)
{
    return schema::quotedCatalogTable(tables.positions);
}

// A text that is empty after trimming throws the refusal the user reads; the trimmed text is what
// gets stored.
QString requiredText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw PositionRefused(kNoPositionTextText);
    return trimmed;
}

} // namespace

int positionTextLimit(PositionType type) { return type == PositionType::Number ? 3 : 22; }

QList<WorkTreeRow> workTree(store::Store &store, const schema::CatalogTables &tables, int assembly)
{
    const QString tree = schema::quotedCatalogTable(tables.tree);
    // One query; the subtree is linked in memory.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent, NameSys, Obozn, FNN, KZak FROM %1 "
                                            "WHERE typeof(Child) = 'integer' ORDER BY rowid")
                                 .arg(tree));
    QList<WorkTreeRow> rows;
    QHash<int, QList<int>> childrenOf;
    int root = -1;
    // Children are filed under their Parent in rowid order, so siblings keep table order; a row
    // with a NULL Parent is filed under no parent. Only the first row of the assembly becomes the
    // root, and that row is not filed as anyone's child.
    while (q.next()) {
        WorkTreeRow row{q.value(0).toInt(), q.value(1).isNull() ? -1 : q.value(1).toInt(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(),
                        q.value(5).isNull() ? std::nullopt : std::optional<double>(q.value(5).toDouble())};
        if (row.child == assembly && root < 0)
            root = int(rows.size());
        else if (!q.value(1).isNull())
            childrenOf[row.parent] << int(rows.size());
        rows << row;
    }
    QList<WorkTreeRow> result;
    if (root < 0)
        return result;
    WorkTreeRow top = rows[root];
    // In the work tree the assembly carries no order quantity of its own.
    top.orderQuantity.reset();
    result << top;
    QSet<int> taken{assembly};
    // The loop uses an index because result grows while it is walked, each row appending its
    // unseen children. Example: assembly 10 with rows 11 (Parent 10), 12 (Parent 11) and 13
    // (Parent 10) gives 10, 11, 13, 12.
    for (qsizetype i = 0; i < result.size(); ++i) {
        for (int index : childrenOf.value(result[i].child)) {
            if (taken.contains(rows[index].child))
                continue;
            taken.insert(rows[index].child);
            result << rows[index];
        }
    }
    return result;
}

std::optional<QString> existingPositionOf(store::Store &store, const schema::CatalogTables &tables, int child)
{
    // When the item has several positions, the earliest stored one wins.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Poz FROM %1 WHERE ChildL = :child ORDER BY rowid LIMIT 1")
                                 .arg(positionTable(tables)),
                             {{QStringLiteral("child"), child}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QString existingPositionQuestion(const QString &position)
{
    return QStringLiteral("На это изделие уже назначена точка перехода. Позиция номер ") + position
        + QStringLiteral(". Продолжить?");
}

qint64 addPosition(store::Store &store, const schema::CatalogTables &tables, const NewPosition &position)
{
    const QString text = requiredText(position.text);
    // Poz is cut to 100 characters; the item fields are copied from the work tree row.
    QSqlQuery q = store.exec(
        QStringLiteral("INSERT INTO %1 (RisL, Poz, FNNL, NameSysL, ChildL, OboznL, X1, Y1, X2, Y2) "
                       "VALUES (:ris, :poz, :key, :name, :child, :designation, :x1, :y1, :x2, :y2)")
            .arg(positionTable(tables)),
        {{QStringLiteral("ris"), position.illustration},
         {QStringLiteral("poz"), schema::fittedText(text, 100)},
         {QStringLiteral("key"), position.item.key},
         {QStringLiteral("name"), position.item.name},
         {QStringLiteral("child"), position.item.child},
         {QStringLiteral("designation"), position.item.designation},
         {QStringLiteral("x1"), position.x1},
         {QStringLiteral("y1"), position.y1},
         {QStringLiteral("x2"), position.x2},
         {QStringLiteral("y2"), position.y2}});
    // lastInsertId gives the new row's rowid, the key that changePosition and deletePosition take.
    return q.lastInsertId().toLongLong();
}

bool changePosition(store::Store &store, const schema::CatalogTables &tables, qint64 rowId, const QString &text)
{
    const QString value = requiredText(text);
    QSqlQuery q = store.exec(QStringLiteral("UPDATE %1 SET Poz = :poz WHERE rowid = :row").arg(positionTable(tables)),
                             {{QStringLiteral("poz"), schema::fittedText(value, 100)}, {QStringLiteral("row"), rowId}});
    return q.numRowsAffected() > 0;
}

bool deletePosition(store::Store &store, const schema::CatalogTables &tables, qint64 rowId)
{
    QSqlQuery q = store.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :row").arg(positionTable(tables)),
                             {{QStringLiteral("row"), rowId}});
    return q.numRowsAffected() > 0;
}

QString defaultPositionText(store::Store &store, const schema::CatalogTables &tables, int illustration,
                            const WorkTreeRow &item, PositionType type)
{
    QString text;
    if (type == PositionType::Number) {
        // Only labels that parse as whole numbers after trimming count: "3", "7" and "7a" give 8,
        // and an illustration with no numeric labels gives "1".
        int largest = 0;
        for (const browser::Position &p : browser::positionsOf(store, tables, illustration)) {
            bool ok = false;
            const int n = p.number.trimmed().toInt(&ok);
            if (ok)
                largest = qMax(largest, n);
        }
        text = QString::number(largest + 1);
    } else {
        const QString designation = item.designation.trimmed();
        // A designation of "_" counts as none, so the trimmed name is used instead.
        text = designation.isEmpty() || designation == QLatin1String("_") ? item.name.trimmed() : designation;
    }
    // A designation longer than 22 characters keeps only its first 22.
    return text.left(positionTextLimit(type));
}

QString burnPositions(store::Store &store, const schema::CatalogTables &tables, int illustration,
                      const QString &picturePath)
{
    // The picture folder of a read-only catalog takes no files either.
    if (store.isReadOnly())
        throw store::ReadOnlyCatalog();
    QList<picture::BurntPosition> burnt;
    // Positions without a label, or not complete, are left out of the drawing.
    for (const browser::Position &p : browser::positionsOf(store, tables, illustration))
        if (p.complete() && !p.number.isEmpty())
            burnt << picture::BurntPosition{p.number, *p.x1, *p.y1, *p.x2, *p.y2};
    QString error;
    // The writer's error text goes into the thrown error together with the rendering's file name.
    if (!picture::writeRendering(picturePath, burnt, &error))
        throw store::StoreError(QStringLiteral("Не удалось сохранить %1: %2")
                                    .arg(picture::renderingFileName(picturePath), error));
    return picture::renderingFileName(picturePath);
}

} // namespace ecat::editing
