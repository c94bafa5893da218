#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ecat::store {

enum class FieldType { Integer, Text, Boolean, Float, Date, Memo, Numeric };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // characters, for text fields
    bool required = false; // created NOT NULL
};

struct IndexDef {
    QString name;          // logical name; empty for the primary index
    QStringList fields;
    bool primary = false;
    bool caseInsensitive = false;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

// The column type written into CREATE TABLE; SQLite keeps it, so copies and
// PRAGMA table_info report the declared size back.
QString sqlTypeOf(const FieldDef &field);

// Indexes live in one namespace per database, so each carries its table's name.
QString physicalIndexName(const QString &table, const QString &logicalName);

} // namespace ecat::store
