/*
 * Copies a set of old information pages, and every local file they link to, from the old program
 * folder into the new one, working breadth-first. copyInformationPages keeps three things: a queue
 * of relative paths, started from the plain names given; a set of the paths already handled, in
 * lower case; and the list of paths copied. It resolves each path one part at a time with
 * findNoCase, so each copy takes the names as they are found on disk. Each copied .htm or .html
 * page up to kLargestPage is read as code page 1251 text. localLinks then adds the page's relative
 * links, taken against the page's own folder, back onto the queue.
 */
#include "legacy/legacy_pages.h"

#include "legacy/code_page_1251.h"
#include "legacy/legacy_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace ecat::legacy {

namespace {

// A page larger than this (16 MiB) is still copied but is not scanned for links.
constexpr qint64 kLargestPage = 16 * 1024 * 1024;

bool isPage(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

// The relative links of a page: src and href values without a scheme, a leading slash or "..".
QStringList localLinks(const QByteArray &page)
{
    // Captures the value after src=, href= or background=, quoted or not, up to a quote,
    // whitespace, '>', '#' or '?'. So href='Help/R1.htm#top' gives "Help/R1.htm", and fragments
    // and query strings are dropped.
    static const QRegularExpression link(QStringLiteral("(?:src|href|background)\\s*=\\s*[\"']?([^\"'\\s>#?]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    const QString text = fromCp1251(page);
    for (auto it = link.globalMatch(text); it.hasNext();) {
        // Percent escapes are decoded before the checks below, so "%2E%2E" becomes ".." and is
        // rejected like a plain "..".
        QString target = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A colon marks a scheme or a drive ("http:", "mailto:", "C:") and a leading slash marks a
        // root path; both lead out of the folder and are skipped.
        if (target.contains(QLatin1Char(':')) || target.startsWith(QLatin1Char('/')))
            continue;
        // Empty parts from doubled slashes are dropped before the path is joined again, so
        // "pics//a.gif" is queued as "pics/a.gif". "." parts are kept here and skipped when the
        // path is resolved.
        const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.contains(QLatin1String("..")))
            continue;
        links << parts.join(QLatin1Char('/'));
    }
    return links;
}

} // namespace

QStringList copyInformationPages(const QString &oldFolder, const QString &newFolder, const QStringList &pages)
{
    QStringList copied;
    QSet<QString> seen;
    QStringList queue;
    // Only plain names are taken from the caller; links found inside pages may have folder parts.
    for (const QString &page : pages)
        if (!page.contains(QLatin1Char('/')) && !page.contains(QLatin1Char('\\')))
            queue << page;
    while (!queue.isEmpty()) {
        const QString relative = queue.takeFirst();
        // Paths are compared in lower case, because findNoCase would find the same file for
        // "A.HTM" and "a.htm". This also stops pages that link to each other from being queued
        // again and again.
        if (seen.contains(relative.toLower()))
            continue;
        seen.insert(relative.toLower());
        // Each step in any letter case, as the old system found it.
        QString source = oldFolder;
        QString target;
        for (const QString &part : relative.split(QLatin1Char('/'))) {
            if (part == QLatin1String("."))
                continue;
            // findNoCase returns the full path of the match, and that path becomes the folder
            // searched for the next part. An empty result ends the walk, and the path is skipped
            // below.
            source = findNoCase(source, part);
            if (source.isEmpty())
                break;
            // target is built from the names found on disk, not the names written in the link, so
            // the copy keeps the letter case of the old file.
            target += (target.isEmpty() ? QString() : QStringLiteral("/")) + QFileInfo(source).fileName();
        }
        const QFileInfo info(source);
        // A path that ends at a folder or at a symbolic link is not copied, and its links are not
        // followed.
        if (source.isEmpty() || !info.isFile() || info.isSymLink())
            continue;
        const QString destination = QDir(newFolder).filePath(target);
        // If mkpath or the copy fails, the file is skipped without a message. A destination that
        // already exists is left as it is but is still listed as copied.
        if (!QDir().mkpath(QFileInfo(destination).absolutePath()) || (!QFile::exists(destination) && !QFile::copy(source, destination)))
            continue;
        copied << target;
        if (isPage(source) && info.size() <= kLargestPage) {
            QFile file(source);
            if (file.open(QIODevice::ReadOnly)) {
                // For a top-level page QFileInfo gives ".", so its links are queued as written.
                // For page "Help/Main.htm", the link "R1.gif" is queued as "Help/R1.gif".
                const QString base = QFileInfo(target).path();
                for (const QString &link : localLinks(file.readAll()))
                    queue << (base == QLatin1String(".") ? link : base + QLatin1Char('/') + link);
            }
        }
    }
    return copied;
}

} // namespace ecat::legacy
