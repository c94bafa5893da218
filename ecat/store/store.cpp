/*
 * Owns one named Qt SQL connection to a SQLite catalog file and builds the store's table
 * operations on it. connect and connectFile choose the file, and openDatabase opens it, falling
 * back to a read-only or immutable opening when the file cannot be written. exec is the one path
 * every statement takes: it binds named parameters and turns failures into StoreError or
 * ReadOnlyCatalog. Transaction scopes nest on the store's savepoint depth, with the outermost
 * beginning a real transaction and inner ones taking savepoints. Creating, copying and altering
 * tables run inside such a scope, while journal changes, copies and compaction refuse to run
 * inside one.
 */
#include "store/store.h"

#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

namespace ecat::store {

// Inner double quotes are doubled, so the name a"b becomes "a""b".
QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The UUID gives each Store its own entry in Qt's connection registry, so two stores in one
// process never share a connection.
Store::Store()
    : m_connectionName(QStringLiteral("ecat-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Store::~Store()
{
    disconnect();
    // The connection is closed first and only then removed from Qt's registry under its name.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void Store::connect(const QString &dataFolder, OpenMode mode)
{
    disconnect();
    // The folder is recorded before the checks, so it stays set even when one of them throws.
    m_folder = dataFolder;
    if (dataFolder.trimmed().isEmpty())
        throw StoreError(QStringLiteral("No catalog data folder is set."));
    if (!QFileInfo(dataFolder).isDir())
        throw StoreError(QStringLiteral("The catalog data folder does not exist: %1").arg(dataFolder));
    const QString path = QDir(dataFolder).filePath(databaseFileName());
    if (mode == OpenMode::ExistingOnly && !QFileInfo::exists(path))
        throw StoreError(QStringLiteral("The folder holds no catalog database: %1").arg(dataFolder));
    // Several programs may work on one workspace: readers must not wait for a writer.
    openDatabase(path, true);
}

void Store::connectFile(const QString &databaseFile, OpenMode mode)
{
    disconnect();
    m_folder = QFileInfo(databaseFile).absolutePath();
    if (mode == OpenMode::ExistingOnly && !QFileInfo(databaseFile).isFile())
        throw StoreError(QStringLiteral("Database file not found: %1").arg(databaseFile));
    // A file given directly keeps its journal mode, and reconnect repeats that choice through
    // m_writeAheadLog.
    openDatabase(databaseFile, false);
}

namespace {

// How long a statement waits for another program's write lock before it fails.
constexpr int kBusyTimeoutMs = Store::kDefaultLockWaitMs;

// A database that exists but may not be written (read-only media, a file without write rights)
// is opened read-only: the journal files beside it could not be made.
bool withoutWriteAccess(const QString &path)
{
    const QFileInfo file(path);
    // A missing file does not count as read-only here, so opening may create it. An existing file
    // also needs a writable folder, for the journal files.
    return file.exists() && (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable());
}

bool readable(const QSqlDatabase &db)
{
    QSqlQuery probe(db);
    // Reading sqlite_master makes SQLite actually read the file, which a successful open alone
    // does not prove.
    return probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
}

} // namespace

void Store::openDatabase(const QString &path, bool writeAheadLog)
{
    m_file = path;
    m_writeAheadLog = writeAheadLog;
    m_readOnly = withoutWriteAccess(path);

    // The registry entry is reused on every later open; addDatabase runs only the first time.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // The lock wait is set at each open, which also undoes any earlier setLockWait.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (m_readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        throw StoreError(QStringLiteral("Cannot open the catalog database %1: %2").arg(path, db.lastError().text()));
    if (m_readOnly && !readable(db)) {
        // A write-ahead log needs its shared-memory file, which read-only media or a folder
        // without write rights cannot take: the file is then read as it stands, unchanging.
        db.close();
        // The path becomes a percent-encoded file: URI so that immutable=1 can be passed;
        // QSQLITE_OPEN_URI makes the driver read it as a URI.
        db.setDatabaseName(QStringLiteral("%1?immutable=1").arg(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                                                                  .toString(QUrl::FullyEncoded)));
        db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
        if (!db.open() || !readable(db))
            throw StoreError(QStringLiteral("Cannot open the catalog database %1: %2").arg(path, db.lastError().text()));
    }
    // foreign_keys is a setting of each connection, so it is turned off again on every open.
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Only folder connections that can write switch to write-ahead logging, and only when the file
    // is not in that mode yet.
    if (writeAheadLog && !m_readOnly && journalMode() != QLatin1String("wal")) {
        try {
            exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        } catch (const StoreError &) {
            // Another program holds the database; the next connection switches it.
        }
    }
}

void Store::setLockWait(int milliseconds)
{
    // A negative wait becomes 0, which means failing at once on a lock. The value lasts until the
    // next open.
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds)));
}

QString Store::journalMode()
{
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

void Store::useRollbackJournal()
{
    if (m_savepointDepth > 0)
        throw StoreError(QStringLiteral("The journal cannot change inside a transaction."));
    const QString mode = scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString().toLower();
    if (mode != QLatin1String("delete"))
        throw StoreError(QStringLiteral("The database %1 is in use by another program.").arg(m_file));
    m_writeAheadLog = false;
}

void Store::writeCopy(const QString &databaseFile)
{
    if (m_savepointDepth > 0)
        throw StoreError(QStringLiteral("The database cannot be copied inside a transaction."));
    // An existing file at the target is refused before the copy is tried.
    if (QFileInfo::exists(databaseFile))
        throw StoreError(QStringLiteral("The file %1 is in the way of the copy.").arg(databaseFile));
    // The target name is bound as a parameter, so it needs no quoting.
    exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral("file"), databaseFile}});
}

void Store::compact()
{
    if (m_savepointDepth > 0)
        throw StoreError(QStringLiteral("The database cannot be compacted inside a transaction."));
    exec(QStringLiteral("VACUUM"));
}

void Store::disconnect()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
    // Closing ends any open transaction, so the depth count starts again from zero.
    m_savepointDepth = 0;
}

void Store::reconnect()
{
    // m_file holds the path of the last open, even a failed one. A reconnect reopens it with the
    // same journal choice.
    if (m_file.isEmpty())
        throw StoreError(QStringLiteral("The catalog database was never connected."));
    disconnect();
    if (!QFileInfo(m_file).isFile())
        throw StoreError(QStringLiteral("Database file not found: %1").arg(m_file));
    openDatabase(m_file, m_writeAheadLog);
}

bool Store::isConnected() const
{
    // Passing false to database() only looks the connection up and never opens it.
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
    // Forward-only keeps Qt from caching rows for stepping backwards.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(QStringLiteral("%1\n[%2]").arg(query.lastError().text(), sql));
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // As in RowReader, "name" and ":name" bind the same placeholder.
        const QString key = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        query.bindValue(key, it.value());
    }
    if (!query.exec()) {
        // SQLITE_READONLY, in any of its extended forms.
        if ((query.lastError().nativeErrorCode().toInt() & 0xff) == 8)
            throw ReadOnlyCatalog();
        throw StoreError(QStringLiteral("%1\n[%2]").arg(query.lastError().text(), sql));
    }
    return query;
}

QVariant Store::scalar(const QString &sql, const Params &params)
{
    QSqlQuery query = exec(sql, params);
    // A query with no row gives an invalid QVariant, while a row holding NULL gives a valid null
    // one; keepInSession uses isValid to tell the two apart.
    return query.next() ? query.value(0) : QVariant();
}

bool Store::tableExists(const QString &table)
{
    // The name compares case-insensitively and only against tables, so views and indexes do not
    // count.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"),
                  {{QStringLiteral("name"), table}})
               .toInt()
        > 0;
}

void Store::requireTable(const QString &table)
{
    if (!tableExists(table))
        throw MissingTable(table);
}

namespace {

// One column of an index or key: "name" with its order and collation when not the default.
QString keyTerm(const QString &column, const QString &collation = QString(), bool descending = false)
{
    QString term = quoteIdentifier(column);
    if (descending)
        term += QStringLiteral(" DESC");
    // BINARY is SQLite's default collation and is left out, so "Name" descending with NOCASE gives
    // "Name" DESC COLLATE NOCASE.
    if (!collation.isEmpty() && collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        term += QStringLiteral(" COLLATE ") + collation;
    return term;
}

QString keyTerms(const IndexDef &index)
{
    QStringList terms;
    for (const QString &field : index.fields)
        terms << keyTerm(field, index.caseInsensitive ? QStringLiteral("NOCASE") : QString());
    return terms.join(QStringLiteral(", "));
}

} // namespace

void Store::createTable(const TableDef &def)
{
    QStringList columns;
    for (const FieldDef &field : def.fields) {
        QString column = quoteIdentifier(field.name) + QLatin1Char(' ') + sqlTypeOf(field);
        if (field.required)
            column += QStringLiteral(" NOT NULL");
        columns << column;
    }
    // Primary indexes become a PRIMARY KEY clause of the table itself rather than separate
    // indexes.
    for (const IndexDef &index : def.indexes)
        if (index.primary)
            columns << QStringLiteral("PRIMARY KEY (%1)").arg(keyTerms(index));
    // The table and its indexes share one scope, so a failing index statement also undoes the
    // table.
    Transaction transaction(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(def.name), columns.join(QStringLiteral(", "))));
    for (const IndexDef &index : def.indexes) {
        if (index.primary)
            continue;
        // Secondary indexes made here are never unique.
        exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(quoteIdentifier(physicalIndexName(def.name, index.name)), quoteIdentifier(def.name),
                      keyTerms(index)));
    }
    transaction.commit();
}

void Store::dropTable(const QString &table)
{
    // An absent table throws MissingTable, whereas dropTableIfExists accepts one.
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
    // Only the rows go; the columns and indexes stay.
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(table)));
}

void Store::copyTable(const QString &source, const QString &target)
{
    requireTable(source);
    // An existing target throws before anything is created.
    if (tableExists(target))
        throw StoreError(QStringLiteral("Table already exists: %1").arg(target));

    // The key columns of an index with their order and collation, which table_info does not report.
    auto keyTermsOf = [this](const QString &index) {
        QStringList terms;
        // In index_xinfo, column 2 is the name, 3 the descending flag, 4 the collation and 5
        // whether the column is part of the key. Auxiliary columns such as the rowid have 0 in
        // column 5 and are skipped.
        QSqlQuery xinfo = exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdentifier(index)));
        while (xinfo.next())
            if (xinfo.value(5).toInt() == 1)
                terms << keyTerm(xinfo.value(2).toString(), xinfo.value(4).toString(), xinfo.value(3).toBool());
        return terms.join(QStringLiteral(", "));
    };

    QStringList definitions;
    // In table_info, column 1 is the name, 2 the declared type, 3 the NOT NULL flag and 5 the
    // position in the primary key, with 0 meaning outside the key. Default values are not copied.
    QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(source)));
    QMap<int, QString> keyColumns; // by position in the key, for a key without an index of its own
    while (info.next()) {
        definitions << quoteIdentifier(info.value(1).toString()) + QLatin1Char(' ') + info.value(2).toString()
                + (info.value(3).toBool() ? QStringLiteral(" NOT NULL") : QString());
        if (info.value(5).toInt() > 0)
            keyColumns.insert(info.value(5).toInt(), keyTerm(info.value(1).toString()));
    }

    struct Index { QString name; bool unique; };
    QList<Index> secondary;
    QString primaryIndex;
    QSqlQuery indexList = exec(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(source)));
    while (indexList.next()) {
        // index_list marks a primary key's own index "pk" and a CREATE INDEX index "c". Indexes of
        // UNIQUE constraints are marked "u" and are not recreated.
        const QString origin = indexList.value(3).toString();
        if (origin == QLatin1String("pk"))
            primaryIndex = indexList.value(1).toString();
        else if (origin == QLatin1String("c"))
            secondary.append({indexList.value(1).toString(), indexList.value(2).toBool()});
    }
    if (!keyColumns.isEmpty()) {
        // A primary key with no index of its own, such as an INTEGER PRIMARY KEY, is rebuilt from
        // table_info in key order, without collation. Any other key takes its order and collation
        // from its index.
        const QString terms = primaryIndex.isEmpty() ? QStringList(keyColumns.values()).join(QStringLiteral(", "))
                                                     : keyTermsOf(primaryIndex);
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(terms);
    }

    Transaction transaction(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(target), definitions.join(QStringLiteral(", "))));
    const QString prefix = source + QLatin1Char('_');
    for (const Index &index : secondary) {
        // An index name that starts with the source name loses that prefix, so Tree001_ByKey
        // copied to another table passes "ByKey" to physicalIndexName.
        const QString logical = index.name.startsWith(prefix) ? index.name.mid(prefix.size()) : index.name;
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                      quoteIdentifier(physicalIndexName(target, logical)), quoteIdentifier(target),
                      keyTermsOf(index.name)));
    }
    // SELECT * works because the target lists the source's columns in the same order.
    exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoteIdentifier(target), quoteIdentifier(source)));
    transaction.commit();
}

void Store::keepInSession(const QString &table)
{
    requireTable(table);
    // A session copy that already exists is kept as it stands, rows and all.
    if (scalar(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = :name COLLATE NOCASE"),
               {{QStringLiteral("name"), table}})
            .isValid())
        return;
    QStringList definitions;
    // The main. qualifier reads the catalog table itself, which matters because the temp copy of
    // the same name takes precedence over it once created.
    QSqlQuery info = exec(QStringLiteral("PRAGMA main.table_info(%1)").arg(quoteIdentifier(table)));
    while (info.next())
        definitions << quoteIdentifier(info.value(1).toString()) + QLatin1Char(' ') + info.value(2).toString()
                + (info.value(3).toBool() ? QStringLiteral(" NOT NULL") : QString());
    // The catalog's indexes, so that the session copy is looked up as fast.
    QStringList indexes;
    QSqlQuery indexList = exec(QStringLiteral("PRAGMA main.index_list(%1)").arg(quoteIdentifier(table)));
    // The list includes SQLite's own sqlite_autoindex indexes of keys and unique constraints.
    while (indexList.next())
        indexes << indexList.value(1).toString();
    Transaction transaction(*this);
    exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteIdentifier(table), definitions.join(QStringLiteral(", "))));
    int keys = 0;
    for (const QString &index : std::as_const(indexes)) {
        QStringList terms;
        QSqlQuery xinfo = exec(QStringLiteral("PRAGMA main.index_xinfo(%1)").arg(quoteIdentifier(index)));
        while (xinfo.next())
            if (xinfo.value(5).toInt() == 1 && !xinfo.value(2).isNull())
                terms << keyTerm(xinfo.value(2).toString(), xinfo.value(4).toString(), xinfo.value(3).toBool());
        // A key's own index has a name reserved to SQLite: its copy takes one of ours.
        const QString name = index.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
            ? table + QStringLiteral("_key") + QString::number(++keys)
            : index;
        if (!terms.isEmpty())
            exec(QStringLiteral("CREATE INDEX temp.%1 ON %2 (%3)")
                     .arg(quoteIdentifier(name), quoteIdentifier(table), terms.join(QStringLiteral(", "))));
    }
    // Both sides use the same name, and afterwards unqualified statements on that name reach the
    // temp copy, not the catalog table.
    exec(QStringLiteral("INSERT INTO temp.%1 SELECT * FROM main.%1").arg(quoteIdentifier(table)));
    transaction.commit();
}

void Store::addColumns(const QString &table, const QList<FieldDef> &fields)
{
    requireTable(table);
    Transaction transaction(*this);
    for (const FieldDef &field : fields) {
        // Required columns get DEFAULT 0 because SQLite refuses ADD COLUMN with NOT NULL and no
        // default.
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                 .arg(quoteIdentifier(table), quoteIdentifier(field.name), sqlTypeOf(field),
                      field.required ? QStringLiteral(" NOT NULL DEFAULT 0") : QString()));
    }
    transaction.commit();
}

void Store::dropColumns(const QString &table, const QStringList &columns)
{
    requireTable(table);
    // All the drops share one scope, so a column that cannot be dropped also restores the columns
    // dropped before it.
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
    // Fields bind as :v0, :v1 and so on. A field with no value gets NULL, and values beyond the
    // field list are ignored.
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
    // The alias is quoted and the file is bound, so neither needs escaping by the caller.
    exec(QStringLiteral("ATTACH DATABASE :file AS %1").arg(quoteIdentifier(alias)), {{QStringLiteral("file"), databaseFile}});
}

void Store::detach(const QString &alias)
{
    exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(alias)));
}

Transaction::Transaction(Store &store) : m_store(store)
{
    const bool outermost = m_store.m_savepointDepth == 0;
    // The depth rises before the statement, so the first scope is sp1 and a scope opened inside it
    // is sp2.
    m_name = QStringLiteral("sp%1").arg(++m_store.m_savepointDepth);
    try {
        // The outermost scope asks for the write lock at once: a scope that read first and wrote
        // later could not get it while another program writes, and would fail instead of waiting.
        // A read-only catalog takes no write lock: only the session's own tables can change, and a
        // write to the catalog fails with ReadOnlyCatalog.
        m_store.exec(!outermost          ? QStringLiteral("SAVEPOINT ") + m_name
                         : m_store.m_readOnly ? QStringLiteral("BEGIN")
                                              : QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        // When BEGIN or SAVEPOINT fails, the scope never opened, so its count is taken back.
        --m_store.m_savepointDepth;
        throw;
    }
}

bool Transaction::outermost() const
{
    // Only the first scope's name is sp1, so the name alone tells whether this scope holds the
    // real transaction.
    return m_name == QLatin1String("sp1");
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        if (m_store.isConnected()) {
            if (outermost()) {
                m_store.exec(QStringLiteral("ROLLBACK"));
            } else {
                // ROLLBACK TO leaves the savepoint open, and RELEASE then removes it from the
                // stack.
                m_store.exec(QStringLiteral("ROLLBACK TO ") + m_name);
                m_store.exec(QStringLiteral("RELEASE ") + m_name);
            }
        }
    } catch (...) {
        // Nothing more can be undone here; the connection reports the cause on its next use.
    }
    // The depth drops even when the store is disconnected or the rollback failed, keeping it in
    // step with the live scopes.
    --m_store.m_savepointDepth;
}

void Transaction::commit()
{
    // When COMMIT or RELEASE throws, m_done stays false, so the destructor still rolls back and
    // lowers the depth.
    m_store.exec(outermost() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_name);
    m_done = true;
    --m_store.m_savepointDepth;
}

} // namespace ecat::store
