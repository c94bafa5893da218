#include "catalog/pending_pictures.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

namespace ecat::catalog {

using store::StoreError;

namespace {

const QString kJournalPrefix = QStringLiteral(".pending-pictures-");
// Journal names of commands that wrote pictures; a row is there only once its command committed.
const QString kMarkerTable = QStringLiteral("PictureJournal");

// File names as RisLink stores them ("..\Ris\R12.jpg"), without folder, in lower case.
QSet<QString> referencedPictureNames(store::Store &store)
{
    QSet<QString> names;
    if (!store.tableExists(QStringLiteral("RisLink")))
        return names;
    QSqlQuery q = store.exec(QStringLiteral("SELECT PathRis FROM RisLink"));
    while (q.next()) {
        QString path = q.value(0).toString();
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        names.insert(path.section(QLatin1Char('/'), -1).toLower());
    }
    return names;
}

// Only plain names of this folder, as the journal writes them.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String("..") && name != QLatin1String(".");
}

bool committedJournal(store::Store &store, const QString &journalName)
{
    return store.tableExists(kMarkerTable)
        && store.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Journal = :j").arg(kMarkerTable),
                        {{QStringLiteral("j"), journalName}})
               .isValid();
}

QStringList journalsIn(const QDir &folder)
{
    return folder.entryList({kJournalPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

} // namespace

PendingPictures::PendingPictures(const QString &pictureFolder, store::Store *store)
    : m_folder(pictureFolder), m_store(store)
{
}

PendingPictures::~PendingPictures()
{
    if (m_committed)
        return;
    for (const QString &file : m_files)
        QFile::remove(file);
    if (m_journal.isOpen())
        m_journal.remove();
}

void PendingPictures::openJournal()
{
    if (m_journal.isOpen())
        return;
    // A name of its own, made on disk at once: a temporary file could stay nameless until closed,
    // and a kill would leave nothing to recover by. NewOnly never opens an existing file or link.
    bool opened = false;
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
        m_journal.setFileName(QDir(m_folder).filePath(
            kJournalPrefix + QString::number(QRandomGenerator::global()->generate64(), 36)));
        opened = m_journal.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!opened)
        throw store::LocalizedError(QStringLiteral("Нельзя записать в папку рисунков %1").arg(m_folder),
                                    QStringLiteral("Cannot write in the picture folder %1").arg(m_folder));
    if (m_store) {
        // Inside the command's transaction: the row exists exactly when the command committed.
        if (!m_store->tableExists(kMarkerTable))
            m_store->exec(QStringLiteral("CREATE TABLE %1 (Journal VARCHAR(255) NOT NULL)").arg(kMarkerTable));
        m_store->exec(QStringLiteral("INSERT INTO %1 (Journal) VALUES (:j)").arg(kMarkerTable),
                      {{QStringLiteral("j"), QFileInfo(m_journal.fileName()).fileName()}});
    }
}

void PendingPictures::writeLine(const QByteArray &line)
{
    openJournal();
    // On disk before the picture is, so that a kill cannot leave a file the journal misses.
    if (m_journal.write(line) != line.size() || !m_journal.flush())
        throw store::LocalizedError(QStringLiteral("Нельзя записать в папку рисунков %1").arg(m_folder),
                                    QStringLiteral("Cannot write in the picture folder %1").arg(m_folder));
}

QString PendingPictures::note(const QString &fileName)
{
    writeLine(fileName.toUtf8() + '\n');
    const QString path = QDir(m_folder).filePath(fileName);
    m_files << path;
    return path;
}

void PendingPictures::noteSetAside(const QString &fileName, const QString &copyName)
{
    if (!m_store)
        throw StoreError(QStringLiteral("A picture can only be set aside inside a transaction."));
    writeLine(fileName.toUtf8() + '\t' + copyName.toUtf8() + '\n');
}

void PendingPictures::committed()
{
    m_committed = true;
    if (!m_journal.isOpen())
        return;
    const QString name = QFileInfo(m_journal.fileName()).fileName();
    m_journal.remove();
    if (m_store) {
        // Not waited for: a row without its journal is dropped by the next writer.
        try {
            m_store->setLockWait(0);
            m_store->exec(QStringLiteral("DELETE FROM %1 WHERE Journal = :j").arg(kMarkerTable),
                          {{QStringLiteral("j"), name}});
        } catch (const StoreError &) {
        }
        try {
            m_store->setLockWait(store::Store::kDefaultLockWaitMs);
        } catch (const StoreError &) {
        }
    }
}

void removeAbandonedPictures(store::Store &store, const QString &pictureFolder)
{
    const QDir folder(pictureFolder);
    const QStringList journals = journalsIn(folder);
    if (!journals.isEmpty()) {
        const QSet<QString> referenced = referencedPictureNames(store);
        for (const QString &journalName : journals) {
            QFile journal(folder.filePath(journalName));
            if (!journal.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> lines = journal.readAll().split('\n');
            journal.close();
            const bool committed = committedJournal(store, journalName);
            for (const QByteArray &line : lines) {
                const QStringList fields = QString::fromUtf8(line).trimmed().split(QLatin1Char('\t'));
                // A picture is written under a new hidden name and renamed over its own: a kill
                // in between leaves that file.
                if (plainName(fields[0]))
                    for (const QString &partial :
                         folder.entryList({QLatin1Char('.') + fields[0] + QStringLiteral(".new-*")}, QDir::Files | QDir::Hidden))
                        QFile::remove(folder.filePath(partial));
                if (fields.size() == 2) {
                    const QString &original = fields[0];
                    const QString &copy = fields[1];
                    if (!plainName(original) || !plainName(copy))
                        continue;
                    const QString copyPath = folder.filePath(copy);
                    if (committed) {
                        QFile::remove(copyPath);
                    } else if (QFileInfo(copyPath).isFile()) {
                        // The drawing the killed command replaced comes back.
                        QFile::remove(folder.filePath(original));
                        QFile::rename(copyPath, folder.filePath(original));
                    }
                    continue;
                }
                const QString &name = fields[0];
                if (committed || !plainName(name) || referenced.contains(name.toLower()))
                    continue;
                QFile::remove(folder.filePath(name));
            }
            journal.remove();
        }
    }
    if (store.tableExists(kMarkerTable)) {
        // Rows of journals that are gone: their commands finished.
        QStringList stale;
        QSqlQuery q = store.exec(QStringLiteral("SELECT DISTINCT Journal FROM %1").arg(kMarkerTable));
        while (q.next())
            if (!QFileInfo::exists(folder.filePath(q.value(0).toString())))
                stale << q.value(0).toString();
        for (const QString &name : std::as_const(stale))
            store.exec(QStringLiteral("DELETE FROM %1 WHERE Journal = :j").arg(kMarkerTable),
                       {{QStringLiteral("j"), name}});
    }
}

void recoverPictureJournals(store::Store &store, const QString &pictureFolder)
{
    if (!store.isConnected() || store.isReadOnly() || journalsIn(QDir(pictureFolder)).isEmpty())
        return;
    // A journal of a command still at work is not waited for: the lock is not taken while it runs.
    try {
        store.setLockWait(0);
        store::Transaction transaction(store);
        removeAbandonedPictures(store, pictureFolder);
        transaction.commit();
    } catch (const StoreError &) {
        // Another writer is at work; it or the next command recovers them.
    }
    try {
        store.setLockWait(store::Store::kDefaultLockWaitMs);
    } catch (const StoreError &) {
    }
}

} // namespace ecat::catalog
