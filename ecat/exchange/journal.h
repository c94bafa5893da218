#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDateTime;
class QDate;

namespace ecat::exchange {

using TellUser = std::function<void(const QString &message)>;

// The text journal of one import or export run: lines are gathered while the run goes on and
// written (UTF-8) when it ends, appended to the file or replacing it.
class Journal {
public:
    explicit Journal(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }
    void line(const QString &text) { m_lines << text; }
    const QStringList &lines() const { return m_lines; }
    // Appends the gathered lines (creating the file when missing) or writes the file anew.
    // Throws ExchangeError when the file cannot be written.
    void write(bool replace) const;

private:
    QString m_path;
    QStringList m_lines;
};

// A run's journal lies beside its workbook: the named file in the workbook's folder.
QString journalBeside(const QString &workbookPath, const QString &name);

// Export journals ask whether to start anew. Answering No to a journal that is not there is
// told with "Файл не существует. Будет создан новый."; returns whether to replace the file.
bool exportJournalReplaces(const QString &path, bool newLog, const TellUser &tell);

// Right-aligned in `width` characters; longer texts stay whole.
QString padLeft(const QString &text, int width);
// The export line: name in 10, designation in 10, value in 12 characters, no separators.
QString exportLine(const QString &name, const QString &designation, const QString &value);

// Dates and times in the journals and the date texts of workbooks.
QString journalDate(const QDate &date);
QString journalDateTime(const QDateTime &moment);

} // namespace ecat::exchange
