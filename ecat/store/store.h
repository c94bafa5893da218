#pragma once

#include "store/table_def.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace ecat::store {

// Named parameters of a statement, keys with or without the leading ':'.
using Params = QVariantMap;

// Quotes an identifier for SQL ("a""b").
QString quoteIdentifier(const QString &name);

// The catalog database of one data folder: one SQLite file "VegaCom.sqlite".
// Every statement binds its values; every failure throws StoreError.
class Store {
public:
    enum class OpenMode { ExistingOnly, CreateIfMissing };

    static QString databaseFileName() { return QStringLiteral("VegaCom.sqlite"); }

    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Points the store at a data folder and opens its database. An empty or
    // missing folder is refused; so is a folder without a database unless asked to create it.
    void connect(const QString &dataFolder, OpenMode mode = OpenMode::ExistingOnly);
    // Opens a database file other than a data folder's (the workspace record, the template).
    void connectFile(const QString &databaseFile, OpenMode mode = OpenMode::ExistingOnly);
    void disconnect();
    void reconnect();
    bool isConnected() const;
    // True when the database was opened without write access (read-only media or file).
    bool isReadOnly() const { return m_readOnly; }
    // Leaves write-ahead logging for a rollback journal. A database in that mode opens without
    // any write access, so a copy of it may sit on read-only media; call it before copying.
    void useRollbackJournal();
    // Writes a consistent copy of the whole database into a new file (one snapshot, whatever other
    // programs commit meanwhile). The file must not exist. Not inside a transaction.
    void writeCopy(const QString &databaseFile);
    // Gives the free pages of dropped tables and deleted rows back to the file system.
    void compact();
    // How long a statement waits for another program's lock; 0 fails at once.
    static constexpr int kDefaultLockWaitMs = 30000;
    void setLockWait(int milliseconds);
    // The journal mode in force ("wal", "delete", …).
    QString journalMode();
    QString dataFolder() const { return m_folder; }
    QString databasePath() const;

    // Runs one statement; the returned query is positioned before its first row.
    QSqlQuery exec(const QString &sql, const Params &params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});

    bool tableExists(const QString &table);
    void createTable(const TableDef &def);
    void dropTable(const QString &table);
    void dropTableIfExists(const QString &table);
    void emptyTable(const QString &table);
    // Creates `target` with the columns, primary key and indexes of `source` and copies its rows.
    void copyTable(const QString &source, const QString &target);
    // Puts a copy of the table in the connection's temporary tables, where it stands for the
    // table for this connection until it closes: how a read-only catalog still takes order
    // marks, an order and a search for the session. Nothing is done when the copy exists.
    void keepInSession(const QString &table);
    void addColumns(const QString &table, const QList<FieldDef> &fields);
    void dropColumns(const QString &table, const QStringList &columns);
    qint64 rowCount(const QString &table);
    QStringList columnNames(const QString &table);
    void insertRow(const QString &table, const QStringList &fields, const QVariantList &values);

    // Makes another database file's tables reachable as alias.table. Not inside a transaction.
    void attach(const QString &databaseFile, const QString &alias);
    void detach(const QString &alias);

    QSqlDatabase database() const;

private:
    friend class Transaction;
    void openDatabase(const QString &path, bool writeAheadLog);
    void requireConnected() const;
    void requireTable(const QString &table);

    QString m_connectionName;
    QString m_folder;
    QString m_file;
    bool m_writeAheadLog = false;
    bool m_readOnly = false;
    int m_savepointDepth = 0;
};

// A scope of work that applies whole or not at all: rolled back on destruction unless committed.
// The outermost scope takes the database's write lock when it begins (waiting for another writer
// up to the busy timeout), so that what it reads stays true until it commits. Scopes nest
// (savepoints), so a command can call other commands that open their own.
class Transaction {
public:
    explicit Transaction(Store &store);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    bool outermost() const;

    Store &m_store;
    QString m_name;
    bool m_done = false;
};

} // namespace ecat::store
