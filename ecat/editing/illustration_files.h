#pragma once

#include "catalog/pending_pictures.h"

#include <QList>
#include <QString>
#include <utility>

// Picture files that a command writes into the picture folder inside its transaction.
namespace ecat::editing {

// The files one command writes: a new file is noted in the pending journal before it is written,
// a file that is overwritten is first set aside, and that too is noted. Without `committed()` the
// new files go and the set-aside files come back, so the folder is as it was; after it the
// set-aside copies go. A command killed midway leaves the journal, by which the next writer does
// the same.
class PictureFolderWrite {
public:
    // Construct it before the command's Transaction, so that it outlives the rollback.
    PictureFolderWrite(store::Store &store, const QString &pictureFolder);
    ~PictureFolderWrite();
    PictureFolderWrite(const PictureFolderWrite &) = delete;
    PictureFolderWrite &operator=(const PictureFolderWrite &) = delete;

    // Stores the chosen picture in its own format as `fileName` of the picture folder. A picture
    // that cannot be read or written throws StoreError, leaving the folder as it was. Call it
    // inside the command's transaction.
    void store(const QString &sourcePath, const QString &fileName);
    // Call after the transaction has committed.
    void committed();
    QString folder() const { return m_folder; }

private:
    QString m_folder;
    catalog::PendingPictures m_pending;
    QList<std::pair<QString, QString>> m_setAside; // original path, its copy
    QStringList m_written;
    bool m_committed = false;
};

} // namespace ecat::editing
