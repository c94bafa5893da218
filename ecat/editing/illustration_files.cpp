#include "editing/illustration_files.h"

#include "picture/picture_export.h"
#include "platform/contained_path.h"
#include "platform/replacing_file.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ecat::editing {

using store::StoreError;

PictureFolderWrite::PictureFolderWrite(store::Store &store, const QString &pictureFolder)
    : m_folder(pictureFolder), m_pending(pictureFolder, &store)
{
    // Nothing is written beside a catalog that cannot take the pictures' register rows.
    if (store.isReadOnly())
        throw store::ReadOnlyCatalog();
    QDir().mkpath(m_folder);
}

PictureFolderWrite::~PictureFolderWrite()
{
    if (m_committed)
        return;
    for (const QString &path : std::as_const(m_written))
        QFile::remove(path);
    for (const auto &[original, copy] : std::as_const(m_setAside)) {
        QFile::remove(original);
        QFile::rename(copy, original);
    }
}

void PictureFolderWrite::store(const QString &sourcePath, const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        throw StoreError(QStringLiteral("Недопустимое имя файла рисунка: %1").arg(fileName));
    const QString target = QDir(m_folder).filePath(fileName);
    if (!platform::liesInside(target, m_folder))
        throw StoreError(QStringLiteral("Недопустимое имя файла рисунка: %1").arg(fileName));
    // Stored again by our encoder a picture may grow: twice its size is asked for.
    if (!platform::hasRoomFor(m_folder, 2 * QFileInfo(sourcePath).size()))
        throw store::DiskFull();
    if (QFileInfo::exists(target)) {
        // Set aside under a hidden name, so that a failed command can put it back.
        QTemporaryFile copy(QDir(m_folder).filePath(QStringLiteral(".") + fileName + QStringLiteral(".replaced-XXXXXX")));
        if (!copy.open())
            throw store::LocalizedError(QStringLiteral("Нельзя записать в папку рисунков %1").arg(m_folder),
                                        QStringLiteral("Cannot write in the picture folder %1").arg(m_folder));
        const QString copyPath = copy.fileName();
        copy.close();
        copy.remove();
        // Noted before the rename, so that a kill after it still finds the drawing to put back.
        m_pending.noteSetAside(fileName, QFileInfo(copyPath).fileName());
        if (!QFile::rename(target, copyPath))
            throw store::LocalizedError(QStringLiteral("Нельзя заменить рисунок %1").arg(target),
                                        QStringLiteral("Cannot replace the picture %1").arg(target));
        m_setAside << std::pair{target, copyPath};
    } else {
        m_pending.note(fileName);
    }
    m_written << target;
    QString error;
    if (!picture::storePictureAs(sourcePath, target, &error)) {
        if (!platform::hasRoomFor(m_folder, 0))
            throw store::DiskFull();
        throw StoreError(QStringLiteral("Не удалось сохранить рисунок %1: %2").arg(QFileInfo(sourcePath).fileName(), error));
    }
}

void PictureFolderWrite::committed()
{
    m_committed = true;
    // The copies go before the journal that names them, so that a kill leaves none unnamed.
    for (const auto &[original, copy] : std::as_const(m_setAside))
        QFile::remove(copy);
    m_pending.committed();
}

} // namespace ecat::editing
