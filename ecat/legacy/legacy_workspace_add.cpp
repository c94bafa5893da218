/*
 * Adds old catalogs to a workspace that already exists, in two phases. First addLegacyCatalogs
 * runs the full legacy import into a temporary workspace beside the data folder. It then opens
 * that result as a second Store and lets an Adder choose the catalogs, asking about name clashes.
 * Adder::add handles the shared parts in a fixed order: units, characteristics, pictures, then
 * price types. Each step returns a map from old numbers to new ones, which later steps and the
 * catalogs use. All writes to the workspace happen in one transaction, and the files made are kept
 * only after it commits.
 */
#include "legacy/legacy_workspace_add.h"

#include "legacy/legacy_adder.h"

#include "catalog/workspace.h"
#include "legacy/legacy_text.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ecat::legacy {

using store::Store;

namespace adding {

Adder::Adder(Store &target, Store &old, const QString &oldProgramFolder, const QString &programFolder, LegacyImportReport &report)
    : m_target(target), m_old(old), m_oldProgramFolder(oldProgramFolder), m_programFolder(programFolder), m_report(report)
{
}

void Adder::add(const QList<AddedCatalog> &catalogs, MadeFiles &made)
{
    // Shared tables the workspace lacks are created first, so the steps below have tables to write
    // into.
    schema::createMissingSharedTables(m_target);
    const QList<catalog::CatalogEntry> existing = catalog::listCatalogs(m_target);
    // The characteristics need the unit map, since a characteristic refers to its unit by number.
    const QHash<int, int> units = addUnits();
    const QHash<int, int> characteristics = addCharacteristics(units);
    const QHash<int, int> pictures = addPictures(catalogs, existing, made);
    const QHash<int, int> priceTypes = addPriceTypes(catalogs, existing);
    // itemKeys is shared across every added catalog and is then passed to addValues, so the values
    // step sees the items of all chosen catalogs at once.
    QSet<QString> itemKeys;
    for (const AddedCatalog &c : catalogs)
        addCatalog(c, pictures, priceTypes, itemKeys, made);
    addValues(characteristics, itemKeys);
    addOrderHeader();
}

} // namespace adding

using adding::AddedCatalog;
using adding::Adder;
using adding::MadeFiles;

LegacyImportReport addLegacyCatalogs(const QString &oldDir, Store &workspace, const QString &programFolder, const ClashQuestion &ask)
{
    // The old data is read whole first, beside the data folder (where the pictures go), into a
    // workspace of its own: every check of the read applies, and nothing here is touched yet.
    const QString place = QFileInfo(workspace.dataFolder()).absolutePath();
    // The XXXXXX is replaced by a unique suffix. The folder, and the read workspace inside it, are
    // removed when temporary goes out of scope, whether the function returns or throws.
    QTemporaryDir temporary(QDir(place).filePath(QStringLiteral(".legacy-import-XXXXXX")));
    if (!temporary.isValid())
        throw store::LocalizedError(QStringLiteral("Не удалось создать временную папку в %1.").arg(place),
                                    QStringLiteral("Cannot make a temporary folder in %1.").arg(place));
    const catalog::WorkspacePaths read(temporary.filePath(QStringLiteral("w")));
    // A damaged old table throws here, before any question is asked or the workspace is touched.
    const LegacyImportReport first = importLegacyWorkspace(oldDir, read.programFolder);

    LegacyImportReport report;
    report.workspace = programFolder;
    report.added = true;
    report.source = first.source;
    report.leftOut = first.leftOut;
    // The read's own table names are no one's business: the catalogs are numbered anew here.
    for (const LegacyText &note : first.notes)
        if (!note.english.contains(QLatin1String(": tables ")) || !note.english.contains(QLatin1String(" renamed to ")))
            report.notes << note;

    Store old;
    old.connect(read.defaultDataFolder());
    Adder adder(workspace, old, read.programFolder, programFolder, report);
    const QList<AddedCatalog> catalogs = adder.chooseCatalogs(ask);
    // With no catalog chosen, the report is returned before any transaction is opened.
    if (catalogs.isEmpty())
        return report;

    MadeFiles made;
    store::Transaction transaction(workspace);
    adder.add(catalogs, made);
    adder.addPageFiles(first.pagesCopied, made);
    // made.keep() runs only after the commit. If add or addPageFiles throws, neither the commit
    // nor keep is reached.
    transaction.commit();
    made.keep();
    return report;
}

} // namespace ecat::legacy
