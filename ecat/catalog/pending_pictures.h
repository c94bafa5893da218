#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace ecat::store {
class Store;
}

namespace ecat::catalog {

// Picture files written by a command whose transaction has not committed yet. Each name is noted
// in a journal file in the picture folder before the file is written, and the journal goes once
// the transaction has committed. A command killed in between leaves a journal that names exactly
// the files no register row refers to, and the next writer removes them.
//
// Given the store, the journal also notes files set aside before being overwritten, and its name
// goes into the work table `PictureJournal` inside the command's transaction: that row says
// whether the command committed, so the next writer knows whether a set-aside file is the
// drawing to put back or a copy to drop.
class PendingPictures {
public:
    explicit PendingPictures(const QString &pictureFolder, store::Store *store = nullptr);
    // Without `committed()`: removes the files it noted and its journal.
    ~PendingPictures();
    PendingPictures(const PendingPictures &) = delete;
    PendingPictures &operator=(const PendingPictures &) = delete;

    // Notes a file of the picture folder before it is written; returns its full path.
    // Throws StoreError when the journal cannot be written.
    QString note(const QString &fileName);
    // Notes that `fileName` is about to be renamed to `copyName` (both plain names of the folder).
    // Only with the store, inside its transaction.
    void noteSetAside(const QString &fileName, const QString &copyName);
    // The transaction has committed: the files stay, the journal goes.
    void committed();

private:
    void openJournal();
    void writeLine(const QByteArray &line);

    QString m_folder;
    store::Store *m_store = nullptr;
    QFile m_journal; // created new, so never opened through a link
    QStringList m_files;
    bool m_committed = false;
};

// Removes the files named by journals of commands that ended without committing and puts back
// the files they set aside; of a command that committed, drops the set-aside copies. Then the
// journals go. Run it inside a write transaction, so that no other command stands between
// writing its files and committing; a file that RisLink refers to is kept.
void removeAbandonedPictures(store::Store &store, const QString &pictureFolder);

// The same in a transaction of its own, when journals are there and the database can be written;
// for start-up and any command, so that a killed command's drawing is back before it is shown.
// Failures are left for the next writer.
void recoverPictureJournals(store::Store &store, const QString &pictureFolder);

} // namespace ecat::catalog
