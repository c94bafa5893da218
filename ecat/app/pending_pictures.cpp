/*
 * Keeps picture files written by an uncommitted command from outliving it. PendingPictures creates
 * a journal in the picture folder on the first note() call. It appends each file name there before
 * the caller writes the file, and either deletes the noted files on destruction or keeps them once
 * committed() is called. removeAbandonedPictures later reads leftover journals and deletes the
 * files they name that no RisLink row refers to.
 */
#include "app/pending_pictures.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace ecat::app {

using store::StoreError;

namespace {

const QString kJournalPrefix = QStringLiteral(".pending-pictures-");

// File names as RisLink stores them ("..\Ris\R12.jpg"), without folder, in lower case.
QSet<QString> referencedPictureNames(store::Store &store)
{
    QSet<QString> names;
    // Without RisLink nothing counts as referenced, so every file a leftover journal names is
    // removed.
    if (!store.tableExists(QStringLiteral("RisLink")))
        return names;
    QSqlQuery q = store.exec(QStringLiteral("SELECT PathRis FROM RisLink"));
    while (q.next()) {
        QString path = q.value(0).toString();
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Backslashes become slashes first, so the last section is the bare file name whichever
        // separator was stored.
        names.insert(path.section(QLatin1Char('/'), -1).toLower());
    }
    return names;
}

} // namespace

PendingPictures::PendingPictures(const QString &pictureFolder) : m_folder(pictureFolder) {}

PendingPictures::~PendingPictures()
{
    if (m_committed)
        return;
    for (const QString &file : m_files)
        QFile::remove(file);
    if (m_journal.isOpen())
        m_journal.remove();
}

QString PendingPictures::note(const QString &fileName)
{
    // The journal is created on the first note() only, so a command that writes no pictures leaves
    // no file behind.
    if (!m_journal.isOpen()) {
        QTemporaryFile journal(QDir(m_folder).filePath(kJournalPrefix + QStringLiteral("XXXXXX")));
        // QTemporaryFile only picks a unique name here. It is kept on close, and m_journal reopens
        // it in append mode so that removal stays under this object's control.
        journal.setAutoRemove(false);
        if (!journal.open())
            throw StoreError(QStringLiteral("Cannot write in the picture folder %1").arg(m_folder));
        m_journal.setFileName(journal.fileName());
        journal.close();
        if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append))
            throw StoreError(QStringLiteral("Cannot write in the picture folder %1").arg(m_folder));
    }
    const QString path = QDir(m_folder).filePath(fileName);
    const QByteArray line = fileName.toUtf8() + '\n';
    // On disk before the picture is, so that a kill cannot leave a file the journal misses.
    if (m_journal.write(line) != line.size() || !m_journal.flush())
        throw StoreError(QStringLiteral("Cannot write in the picture folder %1").arg(m_folder));
    // Full paths are kept so the destructor can delete the files without the folder.
    m_files << path;
    return path;
}

void PendingPictures::committed()
{
    m_committed = true;
    if (m_journal.isOpen())
        m_journal.remove();
}

void removeAbandonedPictures(store::Store &store, const QString &pictureFolder)
{
    const QDir folder(pictureFolder);
    // QDir::Hidden is needed because the journal names start with a dot.
    const QStringList journals = folder.entryList({kJournalPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    if (journals.isEmpty())
        return;
    const QSet<QString> referenced = referencedPictureNames(store);
    for (const QString &journalName : journals) {
        QFile journal(folder.filePath(journalName));
        // A journal that cannot be read is left in place, together with its files, for a later
        // run.
        if (!journal.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = journal.readAll().split('\n');
        journal.close();
        for (const QByteArray &line : lines) {
            const QString name = QString::fromUtf8(line).trimmed();
            // Only plain names of this folder, as the journal writes them.
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
                || name == QLatin1String("..") || referenced.contains(name.toLower()))
                continue;
            QFile::remove(folder.filePath(name));
        }
        // The journal goes only after each of its files has been handled.
        journal.remove();
    }
}

} // namespace ecat::app
