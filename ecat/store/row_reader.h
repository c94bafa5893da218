#pragma once

#include "store/store.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace ecat::store {

// The SQLite connection under the store's Qt SQL connection, for the few places that need
// SQLite's own calls (functions of our own, whole-table reads). Throws StoreError when the
// store is not connected to SQLite.
sqlite3 *nativeConnection(Store &store);

// One statement read row by row through SQLite's own calls on the store's connection, for the
// reads of whole large tables, where Qt SQL's variant per value costs more than the read. It
// sees what the connection sees (its transaction, its session tables). Values read as Qt SQL
// reads them: an integer as qlonglong, a real as double, a NULL as a null QString variant, a
// blob as QByteArray. Every value is bound; failures throw StoreError.
class RowReader {
public:
    enum class Type { Integer, Real, Text, Blob, Null };

    RowReader(Store &store, const QString &sql, const Params &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Steps to the next row; false after the last.
    bool next();

    Type type(int column) const;
    bool isNull(int column) const { return type(column) == Type::Null; }
    // The column's integer (SQLite's conversion for other types).
    qint64 integer(int column) const;
    // The value as QVariant::toString() gives it for value(column); a stored text is decoded
    // from UTF-8 directly.
    QString text(int column) const;
    // The bytes of a stored text as the database holds them (meant to be UTF-8, not checked),
    // valid until next(); empty for a value of another type.
    QByteArrayView textBytes(int column) const;
    // The value as QVariant::toBool() gives it for value(column).
    bool boolean(int column) const;
    QVariant value(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};

} // namespace ecat::store
