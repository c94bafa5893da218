/*
 * Builds the fixtures for exchange tests. SmallCatalog creates a catalog inside one transaction,
 * with a few items, FNN and other characteristic values and price rows. It also offers queries
 * that read them back and a sorted snapshot for before/after comparisons. writeSheet turns a list
 * of cell values into a test workbook: xlsx through the project's writer, ods and csv by building
 * the bytes here, and xls by converting a temporary xlsx with LibreOffice when it is installed.
 */
#include "exchange_fixtures.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "prices/current_prices.h"
#include "prices/price_types.h"
#include "samples/catalog_writer.h"
#include "workbook/xlsx_writer.h"
#include "workbook_fixtures.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

namespace ecat::test {

namespace {

// The English name gets " en" appended and the English designation is a copy. Quantity is always
// 1, and the LKN is empty unless given.
samples::ItemSpec item(const char *name, const char *designation, const char *lkn = "")
{
    samples::ItemSpec spec;
    spec.name = QString::fromUtf8(name);
    spec.nameEn = spec.name + QStringLiteral(" en");
    spec.designation = QString::fromUtf8(designation);
    spec.designationEn = spec.designation;
    spec.quantity = QStringLiteral("1");
    spec.lkn = QString::fromUtf8(lkn);
    return spec;
}

} // namespace

SmallCatalog::SmallCatalog()
{
    store.connect(workspace.dataFolder());
    // The whole catalog is built inside one transaction, which commits only after the last step.
    store::Transaction transaction(store);
    tables = catalog::createCatalog(store, name, QStringLiteral("Small catalog"));
    // Characteristic 2, named "ФНН", is the one fnnOf reads. The FNN exchange finds it by this
    // exact name.
    store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm"),
                                            QStringLiteral("Sost"), QStringLiteral("NameHarEn")},
                    {2, QStringLiteral("ФНН"), 1, 0, QStringLiteral("FNN")});
    samples::CatalogWriter writer(store, tables, catalog::pictureFolderOf(workspace.dataFolder()));
    // addItem returns the new row's id, which serves as the parent of later items; -1 makes the
    // root.
    const int root = writer.addItem(-1, item("Двигатель", "Д-1"));
    const int bolt = writer.addItem(root, item("Болт", "М8", "100001"));
    // The designation is empty, so this item's value keys use "_" in its place, as in "Гайка#_".
    writer.addItem(root, item("Гайка", ""));
    writer.addItem(root, item("Шайба", "Ш-1"));
    // Шайба is added a second time under Болт, so its key has two tree rows, and lknOf returns one
    // entry for each.
    writer.addItem(bolt, item("Шайба", "Ш-1"));
    // Keys take the form name#designation. Only Болт and Гайка get characteristic 2 values, so
    // Шайба and Двигатель have no FNN.
    writer.addValue(QStringLiteral("Болт#М8"), 2, QStringLiteral("1000000000001"), QStringLiteral("1000000000001"));
    writer.addValue(QStringLiteral("Гайка#_"), 2, QStringLiteral("1000000000002"), QStringLiteral("1000000000002"));
    // Characteristic 1 gives every key a value row, so Шайба has Parts rows but no FNN row.
    for (const char *key : {"Двигатель#Д-1", "Болт#М8", "Гайка#_", "Шайба#Ш-1"})
        writer.addValue(QString::fromUtf8(key), 1, QStringLiteral("100"), QStringLiteral("100"));
    prices::fillPriceTable(store, tables.tree, tables.prices, 4);
    prices::addPriceType(store, tables.prices, QStringLiteral("Оптовая"));
    transaction.commit();
}

QString SmallCatalog::fnnOf(const QString &key)
{
    return store.scalar(QStringLiteral("SELECT Znach FROM Parts WHERE FNNP = :k AND Har = 2"), {{QStringLiteral("k"), key}})
        .toString();
}

QStringList SmallCatalog::lknOf(const QString &key)
{
    QStringList values;
    // Ordering by Child keeps the list order stable. A NULL LKN comes back as an empty string,
    // which is what the LKN tests expect.
    QSqlQuery query = store.exec(QStringLiteral("SELECT LKN FROM %1 WHERE FNN = :k ORDER BY Child").arg(tables.tree),
                                 {{QStringLiteral("k"), key}});
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QVariant SmallCatalog::priceCell(const QString &key, const QString &column)
{
    // The column name is spliced into the SQL text, so it is quoted as an identifier; the key is
    // bound as a parameter.
    return store.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE FNNPr = :k").arg(store::quoteIdentifier(column), tables.prices),
                        {{QStringLiteral("k"), key}});
}

QStringList SmallCatalog::snapshot()
{
    QStringList rows;
    // Covers the four tables an import or export may write: Parts, NamePrice, the catalog's tree
    // table and its price table.
    for (const QString &table : {QStringLiteral("Parts"), QStringLiteral("NamePrice"), tables.tree, tables.prices}) {
        const QStringList columns = store.columnNames(table);
        QSqlQuery query = store.exec(QStringLiteral("SELECT * FROM %1").arg(store::quoteIdentifier(table)));
        // Each table adds a line with its name and column list, so a change of columns also shows
        // up in a comparison.
        rows << table + QLatin1Char(':') + columns.join(QLatin1Char(','));
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    // Sorting makes the result independent of the order the rows come back in. Header lines and
    // rows of all tables end up in one sorted list.
    rows.sort();
    return rows;
}

QString extensionOf(SheetFormat format)
{
    switch (format) {
    case SheetFormat::Xlsx: return QStringLiteral("xlsx");
    case SheetFormat::Ods: return QStringLiteral("ods");
    case SheetFormat::Csv: return QStringLiteral("csv");
    case SheetFormat::Xls: return QStringLiteral("xls");
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

const QList<SheetFormat> &allSheetFormats()
{
    // Built once on the first call and shared by every caller.
    static const QList<SheetFormat> formats = {SheetFormat::Xlsx, SheetFormat::Ods, SheetFormat::Csv, SheetFormat::Xls};
    return formats;
}

bool libreOfficeAvailable()
{
    // Only checks that soffice is on the search path. writeSheet still checks that the conversion
    // actually produced a file.
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

namespace {

void writeXlsx(const QString &path, const SheetRows &rows)
{
    workbook::XlsxWriter writer(path);
    const int sheet = writer.addSheet(QStringLiteral("Лист1"));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &value = rows[r][c];
            // An invalid QVariant leaves the cell unwritten. Each write names its own row and
            // column, so later cells keep their places.
            if (!value.isValid())
                continue;
            // Int and Double both become number cells, while any other type, numeric strings
            // included, is written as text. A test can therefore choose a number cell or a text
            // cell for the same digits.
            if (value.typeId() == QMetaType::QDate)
                writer.writeDate(sheet, r, c, value.toDate());
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                writer.writeNumber(sheet, r, c, value.toDouble());
            else
                writer.writeText(sheet, r, c, value.toString());
        }
    }
    writer.save();
}

QString xmlEscaped(const QString &text)
{
    // toHtmlEscaped replaces &, <, > and the double quote with entities, which also suits XML text
    // content.
    return text.toHtmlEscaped();
}

QByteArray odsBytes(const SheetRows &rows)
{
    // Only the table element is built here; odsPackage turns this XML into the file bytes.
    QString xml = QStringLiteral("<table:table table:name=\"Лист1\">");
    for (const QVariantList &row : rows) {
        xml += QStringLiteral("<table:table-row>");
        // Dates carry the ISO date as their value and dd.MM.yyyy as the shown text. Numbers get 17
        // significant digits, so 1075876598542.0 becomes 1075876598542 with no exponent.
        for (const QVariant &value : row) {
            // Ods cells are positional, unlike the indexed xlsx writes. An empty value must still
            // emit an empty cell, or the following columns would shift left.
            if (!value.isValid())
                xml += QStringLiteral("<table:table-cell/>");
            else if (value.typeId() == QMetaType::QDate)
                xml += QStringLiteral("<table:table-cell office:value-type=\"date\" office:date-value=\"%1\"><text:p>%2</text:p></table:table-cell>")
                           .arg(value.toDate().toString(Qt::ISODate), value.toDate().toString(QStringLiteral("dd.MM.yyyy")));
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                xml += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p></table:table-cell>")
                           .arg(QString::number(value.toDouble(), 'g', 17));
            else
                xml += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                           .arg(xmlEscaped(value.toString()));
        }
        xml += QStringLiteral("</table:table-row>");
    }
    xml += QStringLiteral("</table:table>");
    return odsPackage(xml);
}

QByteArray csvBytes(const SheetRows &rows)
{
    QByteArray bytes;
    for (const QVariantList &row : rows) {
        QStringList fields;
        for (const QVariant &value : row) {
            QString text;
            // Csv has no types: dates become dd.MM.yyyy text, numbers become 17-digit text as in
            // ods, and an invalid value becomes an empty field.
            if (value.typeId() == QMetaType::QDate)
                text = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                text = QString::number(value.toDouble(), 'g', 17);
            else if (value.isValid())
                text = value.toString();
            // A field with a comma or a quote is quoted and its inner quotes are doubled, so a"b
            // is written as "a""b".
            fields << (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                           ? QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"')
                           : text);
        }
        // Rows end with CRLF, and the text is UTF-8 with no byte order mark.
        bytes += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return bytes;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open or a short write throws, so a test never runs on a missing or partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test workbook");
}

} // namespace

bool writeSheet(const QString &path, SheetFormat format, const SheetRows &rows)
{
    switch (format) {
    case SheetFormat::Xlsx: writeXlsx(path, rows); return true;
    case SheetFormat::Ods: writeBytes(path, odsBytes(rows)); return true;
    case SheetFormat::Csv: writeBytes(path, csvBytes(rows)); return true;
    // Xls is converted from an xlsx. It returns false rather than throwing when soffice is absent
    // or the conversion makes no file, so callers can skip the case.
    case SheetFormat::Xls: {
        if (!libreOfficeAvailable())
            return false;
        QTemporaryDir work;
        // The temporary xlsx keeps the target's base name, which makes the converter's output path
        // predictable: for in.xls it reads work/in.xlsx and writes work/out/in.xls.
        const QString xlsx = QDir(work.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".xlsx"));
        writeXlsx(xlsx, rows);
        QProcess office;
        // A profile folder inside the temporary directory keeps this headless run away from the
        // regular user profile.
        office.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                     {QStringLiteral("-env:UserInstallation=file://") + QDir(work.path()).filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                      QDir(work.path()).filePath(QStringLiteral("out")), xlsx});
        // Waits up to 120000 ms, which is two minutes. A timeout or a non-zero exit is an error,
        // not a skip.
        if (!office.waitForFinished(120000) || office.exitCode() != 0)
            throw std::runtime_error("LibreOffice did not convert a test workbook");
        // Without LibreOffice Calc the conversion ends well but makes nothing.
        const QString made = QDir(work.path()).filePath(QStringLiteral("out/") + QFileInfo(path).completeBaseName() + QStringLiteral(".xls"));
        if (!QFile::exists(made))
            return false;
        // QFile::copy does not overwrite, so any old file at the target is removed first. The copy
        // must happen before the temporary directory is deleted at the end of the scope.
        QFile::remove(path);
        if (!QFile::copy(made, path))
            throw std::runtime_error("cannot copy the xls file LibreOffice made");
        return true;
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace ecat::test
