#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace ecat::store {
class Store;
}

namespace ecat::app {

// Picture files written by a command whose transaction has not committed yet. Each name is noted
// in a journal file in the picture folder before the file is written, and the journal goes once
// the transaction has committed. A command killed in between leaves a journal that names exactly
// the files no register row refers to, and the next writer removes them.
class PendingPictures {
public:
    explicit PendingPictures(const QString &pictureFolder);
    // Without `committed()`: removes the files it noted and its journal.
    ~PendingPictures();
    PendingPictures(const PendingPictures &) = delete;
    PendingPictures &operator=(const PendingPictures &) = delete;

    // Notes a file of the picture folder before it is written; returns its full path.
    // Throws StoreError when the journal cannot be written.
    QString note(const QString &fileName);
    // The transaction has committed: the files stay, the journal goes.
    void committed();

private:
    QString m_folder;
    QFile m_journal;
    QStringList m_files;
    bool m_committed = false;
};

// Removes the files named by journals of commands that ended without committing, and those
// journals. Run it inside a write transaction, so that no other command stands between writing
// its files and committing; a file that RisLink refers to is kept.
void removeAbandonedPictures(store::Store &store, const QString &pictureFolder);

} // namespace ecat::app
