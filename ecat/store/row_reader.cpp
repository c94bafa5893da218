/*
 * Reads query results through SQLite's C API, on the handle that the store's Qt SQL connection
 * owns. nativeConnection takes the sqlite3 pointer out of the driver's handle variant. The
 * constructor prepares the statement and binds the named parameters by their SQLite index. next
 * steps to each row, and the accessors convert the current row's columns; text and boolean hand
 * non-text columns to value for the conversion. The statement is finalized in the destructor, or
 * in the constructor itself when the constructor throws.
 */
#include "store/row_reader.h"

#include "store/store_error.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace ecat::store {

sqlite3 *nativeConnection(Store &store)
{
    if (!store.isConnected())
        throw StoreError(QStringLiteral("The catalog database is not connected."));
    const QVariant handle = store.database().driver()->handle();
    // Only the QSQLITE driver's handle variant has the type name "sqlite3*"; the check keeps the
    // cast below from reading any other type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw StoreError(QStringLiteral("the catalog database is no SQLite connection"));
    // The variant stores the pointer itself, so constData points at a sqlite3* and must be
    // dereferenced once.
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        throw StoreError(QStringLiteral("The catalog database is not connected."));
    return connection;
}

namespace {

// The bind call follows the variant's type, with a null of any type checked first. Bool and the
// integral types bind as 64-bit integers, the floating types as doubles, byte arrays as blobs, and
// everything else as UTF-8 text from toString. SQLITE_TRANSIENT makes SQLite copy the bytes, since
// the local QByteArray ends when the function returns.
void bind(sqlite3_stmt *statement, int at, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, at);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(statement, at, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, at, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(statement, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(statement, at, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

} // namespace

RowReader::RowReader(Store &store, const QString &sql, const Params &params) : m_sql(sql)
{
    sqlite3 *connection = nativeConnection(store);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
        // A throwing constructor gets no destructor call, so the statement is finalized here;
        // sqlite3_finalize accepts a null pointer.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        throw StoreError(QStringLiteral("%1\n[%2]").arg(message, sql));
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // Keys may come with or without the leading colon: "name" and ":name" both look up
        // ":name", so the SQL must spell its parameters with a colon.
        const QByteArray key = (it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key()).toUtf8();
        const int at = sqlite3_bind_parameter_index(m_statement, key.constData());
        // An index of 0 means the statement has no such parameter; an unknown key throws instead
        // of being ignored.
        if (at == 0) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            throw StoreError(QStringLiteral("No parameter %1\n[%2]").arg(QString::fromUtf8(key), sql));
        }
        bind(m_statement, at, it.value());
    }
}

RowReader::~RowReader()
{
    sqlite3_finalize(m_statement);
}

bool RowReader::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Any other result, such as SQLITE_BUSY, throws with the connection's message and the
    // statement's text.
    throw StoreError(QStringLiteral("%1\n[%2]").arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))),
                                                    m_sql));
}

RowReader::Type RowReader::type(int column) const
{
    // Types belong to the current row, since one SQLite column can hold different types in
    // different rows; they are only meaningful after next returned true.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString RowReader::text(int column) const
{
    switch (type(column)) {
    case Type::Text:
        // The pointer first, then the size: that order is the one SQLite names safe.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    case Type::Null:
        return QString();
    default:
        // Integers, reals and blobs go through value and QVariant::toString, so an integer 3 reads
        // as "3".
        return value(column).toString();
    }
}

QByteArrayView RowReader::textBytes(int column) const
{
    // A NULL gives an empty view just like an integer does, so isNull is what tells an absent
    // value from an empty text.
    if (type(column) != Type::Text)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

bool RowReader::boolean(int column) const
{
    // Integer columns compare with zero directly; a text goes through QVariant::toBool, where an
    // empty text, "0" and "false" read as false.
    return type(column) == Type::Integer ? sqlite3_column_int64(m_statement, column) != 0 : value(column).toBool();
}

QVariant RowReader::value(int column) const
{
    switch (type(column)) {
    case Type::Integer:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case Type::Real:
        return QVariant(sqlite3_column_double(m_statement, column));
    case Type::Text:
        return QVariant(text(column));
    case Type::Blob: {
        const void *data = sqlite3_column_blob(m_statement, column);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column)));
    }
    case Type::Null:
    default:
        // The variant is null but typed as QString, so isNull() is true and typeId() still reports
        // QString.
        return QVariant(QMetaType::fromType<QString>());
    }
}

} // namespace ecat::store
