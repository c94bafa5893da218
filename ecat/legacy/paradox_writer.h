#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct px_doc;

namespace ecat::legacy {

// Writes a Paradox table with pxlib as the old program left them: texts in code page 1251,
// memos in a .MB file beside the .DB. For tests and the benchmark, which make old workspaces.
class ParadoxWriter {
public:
    struct Field {
        QString name;
        int type = 0; // pxlib's field type (pxfAlpha, pxfLong, pxfNumber, pxfLogical, pxfDate, pxfFmtMemoBLOb…)
        int size = 0;
    };

    // Creates `dbFile` (and, when a field is a memo, `memoFile`). Throws LegacyError.
    ParadoxWriter(const QString &dbFile, const QList<Field> &fields, const QString &memoFile = QString());
    ~ParadoxWriter();
    ParadoxWriter(const ParadoxWriter &) = delete;
    ParadoxWriter &operator=(const ParadoxWriter &) = delete;

    // Appends a record: one value per field, an invalid QVariant for null. Texts and memos are
    // QString, numbers int or double, logical bool, date QDate.
    void append(const QVariantList &values);
    // Closes the files; the destructor does it too.
    void close();

private:
    px_doc *m_doc = nullptr;
    QList<Field> m_fields;
    QByteArray m_record;
    QString m_file;
};

// The field types of pxlib, for callers that do not include its header.
namespace paradox {
inline constexpr int Alpha = 0x01;
inline constexpr int Date = 0x02;
inline constexpr int Short = 0x03;
inline constexpr int Long = 0x04;
inline constexpr int Number = 0x06;
inline constexpr int Logical = 0x09;
inline constexpr int Memo = 0x0C;
inline constexpr int FormattedMemo = 0x0E;
inline constexpr int AutoIncrement = 0x16;
} // namespace paradox

} // namespace ecat::legacy
