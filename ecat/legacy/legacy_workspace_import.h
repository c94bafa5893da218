#pragma once

#include "legacy/legacy_text.h"
#include "resources/ui_text.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ecat::legacy {

// What an import brought over, for the user to read.
struct LegacyImportReport {
    struct TableRows {
        QString table;  // as named in the new workspace
        qint64 rows = 0;
    };
    struct Catalog {
        QString name;
        QString tree;
        QList<TableRows> tables;
    };
    QString workspace; // the new program folder
    QString source;    // the old data folder
    QList<Catalog> catalogs;
    QList<TableRows> sharedTables; // shared dictionaries, the template, the workspace record
    QStringList picturesCopied;    // file names in the new picture folder
    QStringList picturesMissing;   // "NmRis 12: ..\Ris\R12.dxf"
    QStringList pagesCopied;       // information pages and their files
    QList<LegacyText> leftOut;     // "Tree001.DB, record 5: reason"
    QList<LegacyText> notes;       // tables that were missing, names or numbers that were changed
    bool added = false;            // the catalogs were added to a workspace that was there
};

// Reads the catalogs of the old program found from `oldDir` (its program folder, its "Baza" or
// its data folder) into a new workspace in `newProgramFolder`: every catalog of the register with
// its four tables, the shared tables, the workspace record, the industry-norm template, the
// information pages and the pictures, copied into the new picture folder (stored paths keep
// their "..\Ris\" form). The workspace is built beside its place and moved in at the end, so
// it is there whole or not at all; a damaged table stops the import with a LegacyError naming
// the file and the record. A folder that has a workspace already is refused (StoreError).
LegacyImportReport importLegacyWorkspace(const QString &oldDir, const QString &newProgramFolder);

// The report as lines of text (tab-separated fields), as ecat-cli prints it and the window shows
// it; the reasons and notes in the language given.
QStringList legacyReportLines(const LegacyImportReport &report, resources::UiLanguage language = resources::UiLanguage::Russian);

} // namespace ecat::legacy
