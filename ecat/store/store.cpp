#include "store/store.h"

#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace ecat::store {

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Store::Store()
    : m_connectionName(QStringLiteral("ecat-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Store::~Store()
{
    disconnect();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void Store::connect(const QString &dataFolder, OpenMode mode)
{
    disconnect();
    m_folder = dataFolder;
    if (dataFolder.trimmed().isEmpty())
        throw StoreError(QStringLiteral("No catalog data folder is set."));
    if (!QFileInfo(dataFolder).isDir())
        throw StoreError(QStringLiteral("The catalog data folder does not exist: %1").arg(dataFolder));
    const QString path = QDir(dataFolder).filePath(databaseFileName());
    if (mode == OpenMode::ExistingOnly && !QFileInfo::exists(path))
        throw StoreError(QStringLiteral("The folder holds no catalog database: %1").arg(dataFolder));
    openDatabase(path);
}

void Store::connectFile(const QString &databaseFile, OpenMode mode)
{
    disconnect();
    m_folder = QFileInfo(databaseFile).absolutePath();
    if (mode == OpenMode::ExistingOnly && !QFileInfo(databaseFile).isFile())
        throw StoreError(QStringLiteral("Database file not found: %1").arg(databaseFile));
    openDatabase(databaseFile);
}

void Store::openDatabase(const QString &path)
{
    m_file = path;

    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw StoreError(QStringLiteral("Cannot open the catalog database %1: %2").arg(path, db.lastError().text()));
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
}

void Store::disconnect()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
    m_savepointDepth = 0;
}

void Store::reconnect()
{
    if (m_file.isEmpty())
        throw StoreError(QStringLiteral("The catalog database was never connected."));
    disconnect();
    if (!QFileInfo(m_file).isFile())
        throw StoreError(QStringLiteral("Database file not found: %1").arg(m_file));
    openDatabase(m_file);
}

bool Store::isConnected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QString Store::databasePath() const
{
    return m_file;
}

QSqlDatabase Store::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Store::requireConnected() const
{
    if (!isConnected())
        throw StoreError(QStringLiteral("The catalog database is not connected."));
}

QSqlQuery Store::exec(const QString &sql, const Params &params)
{
    requireConnected();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(QStringLiteral("%1\n[%2]").arg(query.lastError().text(), sql));
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString key = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        query.bindValue(key, it.value());
    }
    if (!query.exec())
        throw StoreError(QStringLiteral("%1\n[%2]").arg(query.lastError().text(), sql));
    return query;
}

QVariant Store::scalar(const QString &sql, const Params &params)
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

bool Store::tableExists(const QString &table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"),
                  {{QStringLiteral("name"), table}})
               .toInt()
        > 0;
}

void Store::requireTable(const QString &table)
{
    if (!tableExists(table))
        throw StoreError(QStringLiteral("Table not found: %1").arg(table));
}

void Store::createTable(const TableDef &def)
{
    QStringList columns;
    for (const FieldDef &field : def.fields) {
        QString column = quoteIdentifier(field.name) + QLatin1Char(' ') + sqlTypeOf(field);
        if (field.required)
            column += QStringLiteral(" NOT NULL");
        columns << column;
    }
    for (const IndexDef &index : def.indexes) {
        if (!index.primary)
            continue;
        QStringList keys;
        for (const QString &field : index.fields)
            keys << quoteIdentifier(field) + (index.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString());
        columns << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    Transaction transaction(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(def.name), columns.join(QStringLiteral(", "))));
    for (const IndexDef &index : def.indexes) {
        if (index.primary)
            continue;
        QStringList keys;
        for (const QString &field : index.fields)
            keys << quoteIdentifier(field) + (index.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString());
        exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(quoteIdentifier(physicalIndexName(def.name, index.name)), quoteIdentifier(def.name),
                      keys.join(QStringLiteral(", "))));
    }
    transaction.commit();
}

void Store::dropTable(const QString &table)
{
    requireTable(table);
    exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table)));
}

void Store::dropTableIfExists(const QString &table)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(table)));
}

void Store::emptyTable(const QString &table)
{
    requireTable(table);
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(table)));
}

void Store::copyTable(const QString &source, const QString &target)
{
    requireTable(source);
    if (tableExists(target))
        throw StoreError(QStringLiteral("Table already exists: %1").arg(target));

    struct Column { QString name, type; bool notNull; int pk; };
    QList<Column> columns;
    QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(source)));
    while (info.next())
        columns.append({info.value(1).toString(), info.value(2).toString(), info.value(3).toBool(), info.value(5).toInt()});

    QStringList definitions;
    QList<Column> keyColumns;
    for (const Column &column : columns) {
        definitions << quoteIdentifier(column.name) + QLatin1Char(' ') + column.type
                + (column.notNull ? QStringLiteral(" NOT NULL") : QString());
        if (column.pk > 0)
            keyColumns << column;
    }
    if (!keyColumns.isEmpty()) {
        std::sort(keyColumns.begin(), keyColumns.end(), [](const Column &a, const Column &b) { return a.pk < b.pk; });
        // Keep the primary key's collation, which table_info does not report.
        QString keyCollation;
        QSqlQuery indexes = exec(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(source)));
        QString pkIndex;
        while (indexes.next())
            if (indexes.value(3).toString() == QLatin1String("pk"))
                pkIndex = indexes.value(1).toString();
        QStringList keys;
        QMap<QString, QString> collations;
        if (!pkIndex.isEmpty()) {
            QSqlQuery xinfo = exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdentifier(pkIndex)));
            while (xinfo.next())
                if (xinfo.value(5).toInt() == 1)
                    collations.insert(xinfo.value(2).toString(), xinfo.value(4).toString());
        }
        for (const Column &column : keyColumns) {
            const QString collation = collations.value(column.name);
            keys << quoteIdentifier(column.name)
                    + (collation.isEmpty() || collation == QLatin1String("BINARY") ? QString()
                                                                                  : QStringLiteral(" COLLATE ") + collation);
        }
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }

    struct Index { QString name; bool unique; QStringList keys; };
    QList<Index> secondary;
    QSqlQuery indexList = exec(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(source)));
    while (indexList.next()) {
        if (indexList.value(3).toString() != QLatin1String("c"))
            continue;
        secondary.append({indexList.value(1).toString(), indexList.value(2).toBool(), {}});
    }
    for (Index &index : secondary) {
        QSqlQuery xinfo = exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdentifier(index.name)));
        while (xinfo.next()) {
            if (xinfo.value(5).toInt() != 1)
                continue;
            const QString collation = xinfo.value(4).toString();
            index.keys << quoteIdentifier(xinfo.value(2).toString())
                    + (xinfo.value(3).toBool() ? QStringLiteral(" DESC") : QString())
                    + (collation == QLatin1String("BINARY") ? QString() : QStringLiteral(" COLLATE ") + collation);
        }
    }

    Transaction transaction(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(target), definitions.join(QStringLiteral(", "))));
    const QString prefix = source + QLatin1Char('_');
    for (const Index &index : secondary) {
        const QString logical = index.name.startsWith(prefix) ? index.name.mid(prefix.size()) : index.name;
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                      quoteIdentifier(physicalIndexName(target, logical)), quoteIdentifier(target),
                      index.keys.join(QStringLiteral(", "))));
    }
    exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoteIdentifier(target), quoteIdentifier(source)));
    transaction.commit();
}

void Store::addColumns(const QString &table, const QList<FieldDef> &fields)
{
    requireTable(table);
    Transaction transaction(*this);
    for (const FieldDef &field : fields) {
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                 .arg(quoteIdentifier(table), quoteIdentifier(field.name), sqlTypeOf(field),
                      field.required ? QStringLiteral(" NOT NULL DEFAULT 0") : QString()));
    }
    transaction.commit();
}

void Store::dropColumns(const QString &table, const QStringList &columns)
{
    requireTable(table);
    Transaction transaction(*this);
    for (const QString &column : columns)
        exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdentifier(table), quoteIdentifier(column)));
    transaction.commit();
}

qint64 Store::rowCount(const QString &table)
{
    requireTable(table);
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table))).toLongLong();
}

QStringList Store::columnNames(const QString &table)
{
    requireTable(table);
    QStringList names;
    QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (info.next())
        names << info.value(1).toString();
    return names;
}

void Store::insertRow(const QString &table, const QStringList &fields, const QVariantList &values)
{
    QStringList quoted, placeholders;
    Params params;
    for (int i = 0; i < fields.size(); ++i) {
        quoted << quoteIdentifier(fields[i]);
        const QString key = QStringLiteral(":v%1").arg(i);
        placeholders << key;
        params.insert(key, i < values.size() ? values[i] : QVariant());
    }
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(quoteIdentifier(table), quoted.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
         params);
}

void Store::attach(const QString &databaseFile, const QString &alias)
{
    exec(QStringLiteral("ATTACH DATABASE :file AS %1").arg(quoteIdentifier(alias)), {{QStringLiteral("file"), databaseFile}});
}

void Store::detach(const QString &alias)
{
    exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(alias)));
}

Transaction::Transaction(Store &store) : m_store(store)
{
    m_name = QStringLiteral("sp%1").arg(++m_store.m_savepointDepth);
    try {
        m_store.exec(QStringLiteral("SAVEPOINT ") + m_name);
    } catch (...) {
        --m_store.m_savepointDepth;
        throw;
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        if (m_store.isConnected()) {
            m_store.exec(QStringLiteral("ROLLBACK TO ") + m_name);
            m_store.exec(QStringLiteral("RELEASE ") + m_name);
        }
    } catch (...) {
        // Nothing more can be undone here; the connection reports the cause on its next use.
    }
    --m_store.m_savepointDepth;
}

void Transaction::commit()
{
    m_store.exec(QStringLiteral("RELEASE ") + m_name);
    m_done = true;
    --m_store.m_savepointDepth;
}

} // namespace ecat::store
