/*
 * Builds the field lists of the old program's Paradox tables, and writes such tables through
 * ParadoxWriter, so that old workspaces can be made for import. Each list is a QList of
 * ParadoxWriter::Field values holding a name, a type and a size. Small helpers fix the size for
 * each type. writeOldTable passes one list and its rows to a single writer, and adds a memo file
 * only when the list needs one.
 */
#include "legacy/legacy_sample.h"

#include "legacy/legacy_error.h"

#include <QDir>

namespace ecat::legacy {

using Field = ParadoxWriter::Field;

namespace {

// Alpha fields default to 255 characters. The other helpers pass a fixed size for their type: long
// 4, number 8, logical 1, formatted memo 11.
Field alpha(const char *name, int size = 255) { return {QString::fromLatin1(name), paradox::Alpha, size}; }
Field longint(const char *name) { return {QString::fromLatin1(name), paradox::Long, 4}; }
Field number(const char *name) { return {QString::fromLatin1(name), paradox::Number, 8}; }
Field logical(const char *name) { return {QString::fromLatin1(name), paradox::Logical, 1}; }
Field memo(const char *name) { return {QString::fromLatin1(name), paradox::FormattedMemo, 11}; }

} // namespace

QList<Field> oldTreeFields(bool withUpgrades)
{
    // The first twelve fields are the ones every old tree has, whether or not it has the upgrades.
    QList<Field> fields{longint("Child"), longint("Parent"), alpha("NameSys"), alpha("Obozn"), alpha("FNN"),
                        alpha("Kol"), logical("GZak"), alpha("PozT", 100), number("KZak"), alpha("PozTEn", 100),
                        alpha("NameSysEn"), alpha("OboznEn")};
    // withUpgrades puts the four later fields at the end, giving sixteen fields in all.
    if (withUpgrades)
        fields << longint("SortPoz") << alpha("LKN", 6) << memo("KatOpis") << memo("KatOpisEn");
    return fields;
}

QList<Field> oldRegisterFields()
{
    // About is a plain memo of size 20, unlike the formatted memos of the tree. Because of it,
    // writeOldTable always writes a Modif.MB beside Modif.DB.
    return {alpha("ModifM"), alpha("ModifMEn"), alpha("TreeLink", 30), alpha("RisDocLink", 30), alpha("ListPozLink", 30),
            alpha("PriceLink", 30), alpha("HTMLLink", 100), {QStringLiteral("About"), paradox::Memo, 20}, logical("Exprt")};
}

QList<Field> oldPictureLinkFields()
{
    return {longint("ChildD"), alpha("FNNRDL"), alpha("NameDoc"), alpha("NameDocEn"), longint("NmDoc"), alpha("NameRis"),
            alpha("NameRisEn"), longint("NmRis"), longint("NmRisKat"), longint("NmRisUst")};
}

QList<Field> oldPositionFields()
{
    return {longint("RisL"), alpha("FNNL"), longint("ChildL"), alpha("Poz", 100), alpha("NameSysL"), alpha("OboznL"),
            longint("X1"), longint("X2"), longint("Y1"), longint("Y2")};
}

QList<Field> oldPriceFields(int priceTypes)
{
    QList<Field> fields{alpha("FNNPr"), alpha("NameSysPr"), alpha("OboznPr")};
    // Each price type k adds a pair of columns. priceTypes = 2 gives FNNPr, NameSysPr, OboznPr,
    // Price1, DataAct1, Price2, DataAct2; zero or less gives only the first three.
    for (int k = 1; k <= priceTypes; ++k)
        fields << Field{QStringLiteral("Price%1").arg(k), paradox::Number, 8} << Field{QStringLiteral("DataAct%1").arg(k), paradox::Date, 4};
    return fields;
}

QList<Field> oldSharedFields(const QString &table)
{
    // Names are compared in exact case, and only these six are known. Any other name, including
    // "parts" in lower case, throws LegacyError.
    if (table == QLatin1String("Parts"))
        return {alpha("FNNP"), longint("Har"), alpha("Znach"), alpha("ZnachEn")};
    if (table == QLatin1String("Har"))
        return {longint("HHar"), alpha("NameHar"), longint("IndxEdIzm"), logical("Sost"), alpha("NameHarEn")};
    if (table == QLatin1String("EdIzm"))
        return {longint("IndxEdIzmE"), alpha("NameEdIzm"), alpha("NameEdIzmEn")};
    if (table == QLatin1String("RisLink"))
        return {longint("NmRis"), alpha("PathRis"), memo("Spec")};
    if (table == QLatin1String("NamePrice"))
        return {alpha("NmPrc"), alpha("IDPrc")};
    if (table == QLatin1String("ShapkaZak"))
        return {alpha("HarShapki"), alpha("TextShapki"), logical("Sost")};
    throw LegacyError(bilingual("Нет старой таблицы %1", "No old table %1").arg(table));
}

QList<Field> oldWorkspaceFields()
{
    return {alpha("DB_path"), alpha("Name_Razd")};
}

void writeOldTable(const QString &folder, const QString &name, const QList<Field> &fields, const QList<QVariantList> &rows)
{
    // A Memo or FormattedMemo field means the table needs a .MB file. Without one the writer gets
    // an empty memo path.
    bool memoField = false;
    for (const Field &field : fields)
        memoField = memoField || field.type == paradox::Memo || field.type == paradox::FormattedMemo;
    // The folder is made first so the file paths below point into a folder that exists; the result
    // of mkpath is not checked.
    QDir().mkpath(folder);
    const QDir dir(folder);
    ParadoxWriter writer(dir.filePath(name + QStringLiteral(".DB")), fields,
                         memoField ? dir.filePath(name + QStringLiteral(".MB")) : QString());
    for (const QVariantList &row : rows)
        writer.append(row);
    writer.close();
}

} // namespace ecat::legacy
