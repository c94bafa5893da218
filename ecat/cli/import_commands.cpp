/*
 * Implements import-text. It validates the options and folder, reads and parses the listing file,
 * then connects the workspace and passes a target and options to importListing. The target carries
 * the catalog tables, the workspace picture folder and an optional starting node. When --pictures
 * is given, the picture chooser resolves each picture number to a file in that folder. The
 * result's row count and report lines go to standard output, and with --report the report is also
 * appended to a file in the workspace.
 */
#include "cli/import_commands.h"

#include "catalog/workspace.h"
#include "cli/cli_support.h"
#include "exchange/text_import.h"
#include "exchange/text_import_report.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ecat::cli {

namespace {

// The first file of the folder, by name, whose stem is the picture number.
QString pictureFileOf(const QString &folder, const QString &number)
{
    // Files only, sorted by name, so "12.png" is found before "12.tif". completeBaseName strips
    // only the last suffix, so "12.a.png" has the stem "12.a". An empty result means no file
    // matched.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        if (file.completeBaseName() == number)
            return file.absoluteFilePath();
    return {};
}

} // namespace

int commandImportText(CliContext &context)
{
    QStringList &args = context.arguments;
    const std::optional<QString> under = takeOption(args, QStringLiteral("--under"));
    const std::optional<QString> pictures = takeOption(args, QStringLiteral("--pictures"));
    const bool report = takeFlag(args, QStringLiteral("--report"));
    if (args.size() != 2)
        throw UsageError(QStringLiteral("usage: import-text CATALOG FILE [--under CHILD] [--pictures DIR] [--report]"));
    std::optional<int> startChild;
    if (under)
        startChild = childArgument(*under);
    // A missing picture folder is refused before the listing file is opened or the workspace is
    // touched.
    if (pictures && !QFileInfo(*pictures).isDir())
        throw store::StoreError(QStringLiteral("Папки рисунков нет: %1").arg(*pictures));

    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly))
        throw store::StoreError(QStringLiteral("Не удалось открыть файл %1: %2").arg(args[1], file.errorString()));
    // The whole file is parsed before the workspace is connected.
    const exchange::Listing listing = exchange::readListing(file.readAll());

    store::Store store;
    connectWorkspace(store, context);
    const catalog::CatalogEntry catalog = requireCatalog(store, args[0]);
    exchange::TextImportTarget target;
    target.tables = catalog.tables;
    target.pictureFolder = catalog::pictureFolderOf(store.dataFolder());
    target.startChild = startChild;
    exchange::TextImportOptions options;
    options.importPictures = pictures.has_value();
    // Captures pictures by reference and dereferences it on each call, so it relies on the
    // optional staying alive for the whole import.
    options.choosePicture = [&](const QString &number) { return pictureFileOf(*pictures, number); };

    QString startName;
    if (startChild) {
        const QVariant name = store.scalar(QStringLiteral("SELECT NameSys FROM %1 WHERE Child = :c")
                                               .arg(schema::quotedCatalogTable(catalog.tables.tree)),
                                           {{QStringLiteral("c"), *startChild}});
        // An invalid scalar means no row has that Child, so --under named a node the catalog does
        // not contain.
        if (!name.isValid())
            throw store::StoreError(QStringLiteral("В каталоге нет узла %1.").arg(*startChild));
        startName = name.toString();
    }
    // A run of its own has no earlier import: parts before the first group go under 0.
    const exchange::TextImportResult result = exchange::importListing(store, target, listing, options, 0);
    // The first line is the count of rows added. The picture-step report lines follow, one per
    // line.
    context.out << result.rows.size() << '\n';
    for (const QString &line : result.reportLines)
        context.out << line << '\n';
    if (report) {
        // Appended, as the window does when the overwrite question is answered No.
        const QString reportPath = QDir(context.workspace).filePath(exchange::kImportReportFile);
        exchange::writeImportReport(reportPath,
                                    exchange::importReportBlock(QDateTime::currentDateTime(), QFileInfo(args[1]).absoluteFilePath(),
                                                                startName, result.reportLines, context.language),
                                    false);
    }
    return 0;
}

} // namespace ecat::cli
