#include "platform/folder_exchange.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#ifdef __linux__
#include <fcntl.h>
#include <stdio.h>
#endif

namespace ecat::platform {

bool exchangeFolders(const QString &fresh, const QString &target, QString *error)
{
    const QByteArray from = QFile::encodeName(fresh);
    const QByteArray to = QFile::encodeName(target);
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
        if (::rename(from.constData(), to.constData()) == 0)
            return true;
    } else {
#ifdef __linux__
        // Readers see the old folder or the new one, never none and never a mix.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
#endif
        // Without an exchange: the old folder steps aside under the fresh one's name, first
        // moved out of the way under a name of its own.
        const QByteArray aside = to + ".old";
        if (::rename(to.constData(), aside.constData()) == 0) {
            if (::rename(from.constData(), to.constData()) == 0) {
                // The new folder is in place; should this last rename fail, the old one stays beside it.
                ::rename(aside.constData(), from.constData());
                return true;
            }
            const int failed = errno;
            ::rename(aside.constData(), to.constData());
            errno = failed;
        }
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace ecat::platform
