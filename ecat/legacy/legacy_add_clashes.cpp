/*
 * Decides which catalogs of the old database are added to the target workspace and under which
 * names. An old catalog whose name matches catalogs in the target becomes a NameClash with a
 * proposed numbered rename. The ClashQuestion then answers it: cancel the whole addition, skip the
 * catalog, or rename it. Names chosen earlier in the same run count as taken, and skips and
 * renames are noted in the report.
 */
#include "legacy/legacy_adder.h"

#include "legacy/legacy_text.h"

#include <algorithm>

namespace ecat::legacy::adding {

QList<AddedCatalog> Adder::chooseCatalogs(const ClashQuestion &ask)
{
    const QList<catalog::CatalogEntry> existing = catalog::listCatalogs(m_target);
    QList<AddedCatalog> added;
    QSet<QString> takenNames;
    for (const catalog::CatalogEntry &entry : catalog::listCatalogs(m_old)) {
        QStringList trees;
        // The tree tables of every target catalog matching this name are passed into the question.
        for (const catalog::CatalogEntry &match : catalog::matchingCatalogs(m_target, entry.name))
            trees << match.tables.tree;
        AddedCatalog c{entry, entry.name, entry.nameEn};
        if (!trees.isEmpty()) {
            NameClash clash{entry.name, entry.nameEn, {}, entry.nameEn, trees};
            QString suffix;
            // Tries the suffixes (2), (3) and so on, cutting the name so that name plus suffix fit
            // kCatalogNameLength. With a limit of 10, a 10-character name keeps its first 6
            // characters and adds " (2)". A candidate is free only if no target catalog matches it
            // and no catalog added earlier in this run took it.
            for (int n = 2; clash.renamed.isEmpty(); ++n) {
                suffix = QStringLiteral(" (%1)").arg(n);
                const QString candidate = entry.name.left(catalog::kCatalogNameLength - suffix.size()) + suffix;
                if (!takenNames.contains(candidate) && catalog::matchingCatalogs(m_target, candidate).isEmpty())
                    clash.renamed = candidate;
            }
            // An empty English name never counts as taken.
            const bool englishTaken = std::any_of(existing.cbegin(), existing.cend(), [&](const catalog::CatalogEntry &e) {
                return !entry.nameEn.isEmpty() && e.nameEn == entry.nameEn;
            });
            if (englishTaken)
                clash.renamedEn = entry.nameEn.left(catalog::kCatalogNameLength - suffix.size()) + suffix;
            // With no question supplied the answer is Cancel, which aborts the whole addition.
            switch (ask ? ask(clash) : ClashAnswer::Cancel) {
            case ClashAnswer::Cancel:
                throw LegacyAddCancelled();
            case ClashAnswer::Skip:
                m_report.notes << bilingual("%1: не добавлен, в рабочей области есть каталог с этим именем", "%1: not added, the workspace has a catalog of that name").arg(entry.name);
                // A skipped catalog is not added and not marked as taken.
                continue;
            case ClashAnswer::Rename:
                m_report.notes << bilingual("%1: добавлен под именем %2", "%1: added as %2").arg(entry.name, clash.renamed);
                c.name = clash.renamed;
                c.nameEn = clash.renamedEn;
                break;
            }
        }
        takenNames.insert(c.name);
        added << c;
    }
    return added;
}

} // namespace ecat::legacy::adding
