/*
 * Loads a tree row into the editor's ItemRecord and answers the editor's checks on typed fields:
 * whether they differ from the recorded ones, whether the row was ever saved, and how complete the
 * LKN code is. loadItem shows a stored "_" designation as empty and trims LKN. fieldsDiffer
 * compares in the same way, so an unchanged form never counts as a change. storedLkn keeps the
 * digits of the masked display, and lknEntry counts them.
 */
#include "editing/item_fields.h"

#include "editing/item_key.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QSqlQuery>

namespace ecat::editing {

ItemRecord loadItem(store::Store &store, const schema::CatalogTables &tables, int child)
{
    const QString tree = schema::quotedCatalogTable(tables.tree);
    QSqlQuery q = store.exec(QStringLiteral("SELECT Parent, FNN, NameSys, Obozn, NameSysEn, OboznEn, PozT, Kol, LKN "
                                            "FROM %1 WHERE Child = :child")
                                 .arg(tree),
                             {{QStringLiteral("child"), child}});
    // saveItem relies on this throw to refuse a row that has disappeared before it writes
    // anything.
    if (!q.next())
        throw store::MissingRow(child, tables.tree);
    ItemRecord record;
    record.child = child;
    // A NULL Parent marks a top-level row and becomes -1, the same value the sibling ordering uses
    // for the top level.
    record.parent = q.value(0).isNull() ? -1 : q.value(0).toInt();
    record.fnn = q.value(1).toString();
    record.fields.name = q.value(2).toString();
    const QString designation = q.value(3).toString();
    // Only an exact "_" is hidden; any other stored designation is shown as it is.
    record.fields.designation = designation == kNoDesignation ? QString() : designation;
    record.fields.nameEn = q.value(4).toString();
    record.fields.designationEn = q.value(5).toString();
    record.fields.group = q.value(6).toString();
    record.fields.quantity = q.value(7).toString();
    record.fields.lkn = q.value(8).toString().trimmed();
    return record;
}

bool fieldsDiffer(const ItemFields &recorded, const ItemFields &typed)
{
    // Designations that are blank after trimming count as equal, so "" and "  " are no change
    // against a loaded empty one; other designations compare exactly, untrimmed.
    const auto shown = [](const QString &designation) {
        return designation.trimmed().isEmpty() ? QString() : designation;
    };
    return recorded.name != typed.name || shown(recorded.designation) != shown(typed.designation)
        || recorded.group != typed.group || recorded.quantity != typed.quantity || recorded.nameEn != typed.nameEn
        || recorded.designationEn != typed.designationEn || recorded.lkn.trimmed() != typed.lkn.trimmed();
}

bool neverSaved(const ItemRecord &record)
{
    return record.fields.name.trimmed().isEmpty();
}

LknEntry lknEntry(const QString &display)
{
    // Example: display "12**5*" gives "125", three digits, so Partial; "123456" gives Complete.
    // More than six digits also counts as Partial.
    const QString code = storedLkn(display);
    if (code.isEmpty())
        return LknEntry::Empty;
    return code.size() == 6 ? LknEntry::Complete : LknEntry::Partial;
}

QString storedLkn(const QString &display)
{
    QString code;
    // Every character QChar::isDigit accepts is kept; the mask's "*" and any other characters are
    // dropped.
    for (const QChar c : display)
        if (c.isDigit())
            code += c;
    return code;
}

QString lknIncompleteMessage()
{
    return QStringLiteral("Необходимо ввести значение ЛКН полностью.");
}

} // namespace ecat::editing
