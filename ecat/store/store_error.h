#pragma once

#include <QString>
#include <stdexcept>

namespace ecat::store {

// Every failure of the store is reported as this exception; its text is meant for the user.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A write asked of a catalog database that was opened read-only (read-only media, a file or
// folder without write rights). Front ends say so in the interface's language.
class ReadOnlyCatalog : public StoreError {
public:
    ReadOnlyCatalog() : StoreError(QStringLiteral("Каталог открыт только для чтения: изменения не сохраняются.")) {}
};

// The disk has no room for what a command must write; nothing was changed. Front ends say so
// in the interface's language.
class DiskFull : public StoreError {
public:
    DiskFull() : StoreError(QStringLiteral("Диск заполнен: данные не изменены.")) {}
};

// A refusal told in Russian, or in English where the interface is English (front ends pick the
// form through their text of store failures).
class LocalizedError : public StoreError {
public:
    LocalizedError(const QString &russian, const QString &english) : StoreError(russian), m_english(english) {}
    QString english() const { return m_english; }

private:
    QString m_english;
};

// A table the command needs is not in the database (a damaged or foreign file, a catalog whose
// tables another program dropped). Told in the interface's language like any LocalizedError.
class MissingTable : public LocalizedError {
public:
    explicit MissingTable(const QString &table)
        : LocalizedError(QStringLiteral("Таблица %1 не найдена.").arg(table), QStringLiteral("Table not found: %1").arg(table)),
          m_table(table)
    {
    }
    QString table() const { return m_table; }

private:
    QString m_table;
};

// A command names a tree row that the catalog does not hold (another program may have deleted
// it). Front ends say so in the interface's language.
class MissingRow : public StoreError {
public:
    MissingRow(int child, const QString &table)
        : StoreError(QStringLiteral("Строки %1 нет в таблице %2.").arg(child).arg(table)), m_child(child), m_table(table)
    {
    }
    int child() const { return m_child; }
    QString table() const { return m_table; }

private:
    int m_child;
    QString m_table;
};

} // namespace ecat::store
