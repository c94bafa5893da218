/*
 * Provides the steps the commands share: connecting a Store to the workspace, resolving catalogs
 * by name, reading CHILD numbers and options, and writing records and refusals on one line. The
 * argument helpers edit the list in place, so a command takes its flags and options out before
 * counting what is left.
 */
#include "cli/cli_support.h"

#include "catalog/pending_pictures.h"
#include "catalog/workspace.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QFileInfo>

namespace ecat::cli {

void connectWorkspace(store::Store &store, const CliContext &context)
{
    const catalog::WorkspacePaths paths(context.workspace);
    // Checked before connecting, so a folder without a workspace gets a message in both languages
    // instead of an error from the store.
    if (!QFileInfo(paths.workspaceDatabase()).isFile())
        throw store::LocalizedError(
            QStringLiteral("В %1 нет рабочей области (сначала выполните init или demo).").arg(context.workspace),
            QStringLiteral("There is no workspace in %1 (run init or demo first).").arg(context.workspace));
    catalog::DataFolderNotice notice;
    const QString dataFolder = catalog::readCatalogDataFolder(paths, &notice);
    // A notice about the data folder goes to err and flushes it, but the connection still
    // proceeds.
    if (!notice.isEmpty())
        context.err << catalog::dataFolderNoticeText(notice, context.language) << Qt::endl;
    store.connect(dataFolder);
    // A command killed while replacing a drawing has its drawing put back before anything is read.
    catalog::recoverPictureJournals(store, catalog::pictureFolderOf(dataFolder));
}

QList<catalog::CatalogEntry> requireCatalogs(store::Store &store, const QStringList &names)
{
    QList<catalog::CatalogEntry> catalogs;
    for (const QString &name : names) {
        const catalog::CatalogEntry entry = requireCatalog(store, name);
        bool seen = false;
        for (const catalog::CatalogEntry &other : std::as_const(catalogs))
            seen = seen || other.tables.tree.compare(entry.tables.tree, Qt::CaseInsensitive) == 0;
        if (!seen)
            catalogs << entry;
    }
    return catalogs;
}

int childArgument(const QString &text)
{
    bool ok = false;
    // Decimal only. An empty text, a fraction like '1.5' or a value beyond int range fails and
    // becomes a usage error.
    const int child = text.toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("CHILD is a whole number"));
    return child;
}

QString oneLine(QString text)
{
    // simplified() also collapses runs of whitespace and trims the ends: 'Error:\r\n  file'
    // becomes 'Error: file'.
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

int refused(CliContext &context, const QString &message)
{
    context.err << "ecat-cli: " << oneLine(message) << '\n';
    // The caller returns this value, so a refused command exits with 1.
    return 1;
}

void requireWritable(const store::Store &store)
{
    if (store.isReadOnly())
        throw store::ReadOnlyCatalog();
}

catalog::CatalogEntry requireCatalog(store::Store &store, const QString &nameOrTreeTable)
{
    const auto entry = catalog::findCatalog(store, nameOrTreeTable);
    if (!entry)
        throw store::LocalizedError(QStringLiteral("Каталога %1 нет.").arg(nameOrTreeTable),
                                    QStringLiteral("There is no catalog %1.").arg(nameOrTreeTable));
    return *entry;
}

QString inLanguage(const CliContext &context, const QString &russian, const QString &english)
{
    return context.language == resources::UiLanguage::English ? english : russian;
}

void printRecord(QTextStream &out, const QStringList &fields)
{
    QStringList clean;
    clean.reserve(fields.size());
    // Each field is taken by value, so the caller's list is not changed. Only separators and line
    // breaks are replaced, so one record stays one line with a fixed field count.
    for (QString field : fields) {
        field.replace(QLatin1Char('\t'), QLatin1Char(' '));
        field.replace(QLatin1Char('\r'), QLatin1Char(' '));
        field.replace(QLatin1Char('\n'), QLatin1Char(' '));
        clean << field;
    }
    out << clean.join(QLatin1Char('\t')) << '\n';
}

bool takeFlag(QStringList &arguments, const QString &flag)
{
    // removeAll removes every copy of the flag, wherever it stands.
    return arguments.removeAll(flag) > 0;
}

std::optional<QString> takeOption(QStringList &arguments, const QString &name)
{
    // Only the first occurrence is taken, and the next word is its value even if it starts with
    // --. For example, ['Tree001','--under','5'] returns '5' and leaves ['Tree001'].
    const int at = arguments.indexOf(name);
    if (at < 0)
        return std::nullopt;
    // An option written last has no value and is a usage error.
    if (at + 1 >= arguments.size())
        throw UsageError(QStringLiteral("%1 needs a value").arg(name));
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

} // namespace ecat::cli
