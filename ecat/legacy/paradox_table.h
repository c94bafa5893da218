#pragma once

#include "legacy/paradox_header.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

struct px_doc;

namespace ecat::legacy {

// One table of the old program, read record by record through pxlib. The file is checked before
// the library sees it (header, blocks, record count against the file's size; each memo
// reference against the memo file), so a damaged table is refused with its file and record named
// rather than read wrongly. Values: alpha and memo texts decoded from code page 1251 (QString),
// long, short and autoincrement (int), number and currency (double), logical (bool), date
// (QDate), time (QTime), timestamp (QDateTime); null fields give an invalid QVariant; binary
// fields give QByteArray.
class ParadoxTable {
public:
    struct Field {
        QString name;
        int type = 0;
        int size = 0;
    };

    // Opens the .DB file; `memoFile` is its .MB file, needed when the table has memo fields.
    // Throws LegacyError naming the file.
    explicit ParadoxTable(const QString &dbFile, const QString &memoFile = QString());
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    const QList<Field> &fields() const { return m_fields; }
    // The field's index by name, compared without regard to letter case; -1 when missing.
    int fieldIndex(const QString &name) const;
    qint64 recordCount() const { return m_layout.records; }
    const QString &fileName() const { return m_file; }

    // Reads record `index` (from 0, in ascending order for speed) into `values`, one per field.
    // Throws LegacyError naming the file and the record (counted from 1).
    void read(qint64 index, QVariantList &values);

private:
    LegacyText failure(qint64 index, const LegacyText &what) const;
    // The memo a field points to, checked against the memo file at every step; an empty text when
    // it is sound, else what is wrong.
    LegacyText readMemo(const char *field, int size, QByteArray *bytes);

    QString m_file;
    ParadoxLayout m_layout;
    QList<Field> m_fields;
    qint64 m_memoSize = 0;
    std::unique_ptr<QFile> m_memo; // read by our own checked code: pxlib's memo reading can be crashed
    struct CloseDocument {
        void operator()(px_doc *doc) const;
    };
    // Closed also when the constructor throws.
    std::unique_ptr<px_doc, CloseDocument> m_doc;
    QByteArray m_record;
    std::unique_ptr<QString> m_libraryError; // written by the library's error handler
};

} // namespace ecat::legacy
