/*
 * Times three ways of filling catalogs against step-by-step baselines: a text listing import done
 * directly on the store, the same import started from the tree's pop-up in a shown main window,
 * and a copy of a generated branch into another catalog. Each timed run writes into a catalog of
 * its own, made by newCatalog before the timing starts, so no run sees rows left by another. The
 * baselines repeat older algorithms: one MAX(Child) lookup and one INSERT per record, and a copy
 * walked through the work table TmpDragDrop one statement at a time.
 */
#include "import_bench.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "composition/branch_copy.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "exchange/text_import.h"
#include "exchange/windows/text_import_command.h"
#include "pick_catalog.h"
#include "store/store.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <stdexcept>

using namespace ecat;
using bench::median;
using bench::timeRuns;

namespace {

// Record count of the generated listing; group headers count as records.
constexpr int kListingRecords = 50'000;
constexpr int kAssemblies = 100;
constexpr int kPartsPerAssembly = 99; // with the root: 10,000 rows

// Runs a query that is already prepared and bound. A failed exec becomes a std::runtime_error
// carrying the driver's error text.
void check(QSqlQuery &query)
{
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

// 5,000 groups of nine parts, in code page 1251, picture numbers changing every third part.
QByteArray makeListing()
{
    // Each record takes two CRLF lines. A group writes its name and English name; a part writes
    // picture number, designation, name and last field, then its English name.
    QString text;
    int record = 0;
    // A header plus nine parts is ten records, so 50,000 records make 5,000 groups. The inner
    // condition stops a group early once the total is reached.
    for (int group = 0; record < kListingRecords; ++group) {
        text += QStringLiteral("Группа деталей %1\r\nParts group %1\r\n").arg(group);
        ++record;
        for (int part = 0; part < 9 && record < kListingRecords; ++part, ++record)
            text += QStringLiteral("%1  ДТ-%2-%3  Деталь номер %3  %4\r\nPart %3\r\n")
                        .arg(group * 3 + part / 3)
                        .arg(group)
                        .arg(part)
                        .arg(part % 4 == 0 ? QStringLiteral("*") : QString::number(part + 1));
    }
    // The text is encoded into code page 1251 bytes, the form passed to readListing.
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// The old import: per record, the largest Child looked up and one row inserted, each statement
// committed on its own.
void importRowByRow(store::Store &store, const QString &tree, const exchange::Listing &listing)
{
    const QString table = store::quoteIdentifier(tree);
    int group = 0;
    bool first = true;
    for (const exchange::ListingRecord &record : listing.records) {
        // One MAX query per record, over a table that grows with every insert.
        const QVariant largest = store.scalar(QStringLiteral("SELECT MAX(Child) AS MaxCh FROM %1").arg(table));
        // An empty table starts numbering at 0.
        const int child = largest.isNull() ? 0 : largest.toInt() + 1;
        // Groups and the first record go to the top level; every other record goes under the last
        // group seen. group starts at 0 but is never read before a group sets it, because the
        // first record is forced to the top.
        const int parent = record.isGroup() || first ? -1 : group;
        store.exec(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, NameSysEn, Obozn, FNN, Kol) "
                                  "VALUES (:c, :p, :n, :e, :o, :f, :k)")
                       .arg(table),
                   {{QStringLiteral("c"), child},
                    {QStringLiteral("p"), parent},
                    {QStringLiteral("n"), record.name},
                    {QStringLiteral("e"), record.nameEn},
                    {QStringLiteral("o"), record.designation},
                    {QStringLiteral("f"), schema::itemKey(record.name, record.designation)},
                    {QStringLiteral("k"), record.quantity}});
        // The group's Child is known only after its insert, so it is kept here for the parts that
        // follow.
        if (record.isGroup())
            group = child;
        first = false;
    }
}

// A source branch: a root, 100 assemblies each with an illustration of 99 hotspots, 99 parts each.
int makeSourceBranch(store::Store &store, const schema::CatalogTables &tables)
{
    // Everything is written in one transaction, through three statements prepared once and rebound
    // per row.
    store::Transaction transaction(store);
    QSqlQuery row(store.database()), link(store.database()), position(store.database());
    row.prepare(QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, Kol, GZak, KZak, SortPoz) "
                               "VALUES (?, ?, ?, ?, ?, '1', 0, 0, ?)")
                    .arg(store::quoteIdentifier(tables.tree)));
    link.prepare(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NameRis, NmRis) VALUES (?, ?, ?, ?)")
                     .arg(store::quoteIdentifier(tables.pictureLinks)));
    position.prepare(QStringLiteral("INSERT INTO %1 (RisL, FNNL, ChildL, Poz, NameSysL, OboznL, X1, X2, Y1, Y2) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 10, 20, 10, 20)")
                         .arg(store::quoteIdentifier(tables.positions)));
    // Child keys are handed out from 0 in insertion order, so the root is 0.
    int next = 0;
    const auto addRow = [&](int parent, const QString &name, const QString &designation, int sortPoz) {
        const int child = next++;
        // Values are bound by position in the INSERT's placeholder order. SortPoz is the row's
        // index among its siblings.
        for (const QVariant &v : {QVariant(child), QVariant(parent), QVariant(name), QVariant(designation),
                                  QVariant(schema::itemKey(name, designation)), QVariant(sortPoz)})
            row.addBindValue(v);
        check(row);
        return child;
    };
    const int root = addRow(-1, QStringLiteral("Изделие"), QStringLiteral("И-1"), 0);
    for (int a = 0; a < kAssemblies; ++a) {
        const QString name = QStringLiteral("Узел %1").arg(a);
        const int assembly = addRow(root, name, QStringLiteral("У-%1").arg(a), a);
        // Each assembly gets its own picture number, 100000 + a. Its link and all its parts'
        // positions use that number.
        const int picture = 100000 + a;
        for (const QVariant &v : {QVariant(assembly), QVariant(schema::itemKey(name, QStringLiteral("У-%1").arg(a))),
                                  QVariant(name), QVariant(picture)})
            link.addBindValue(v);
        check(link);
        for (int p = 0; p < kPartsPerAssembly; ++p) {
            const QString partName = QStringLiteral("Деталь %1.%2").arg(a).arg(p);
            const QString designation = QStringLiteral("Д-%1-%2").arg(a).arg(p);
            const int part = addRow(assembly, partName, designation, p);
            // Each part becomes a hotspot on its assembly's picture, numbered p + 1, with a fixed
            // rectangle and ChildL set to the part's Child.
            for (const QVariant &v : {QVariant(picture), QVariant(schema::itemKey(partName, designation)), QVariant(part),
                                      QVariant(QString::number(p + 1)), QVariant(partName), QVariant(designation)})
                position.addBindValue(v);
            check(position);
        }
    }
    transaction.commit();
    return root;
}

// The old copy, statement by statement through the work table TmpDragDrop.
void copyRowByRow(store::Store &store, const schema::CatalogTables &s, int dragged, const schema::CatalogTables &t)
{
    const QString S = store::quoteIdentifier(s.tree), SL = store::quoteIdentifier(s.pictureLinks),
                  SP = store::quoteIdentifier(s.positions);
    const QString T = store::quoteIdentifier(t.tree), TL = store::quoteIdentifier(t.pictureLinks),
                  TP = store::quoteIdentifier(t.positions);
    // The work table is rebuilt from nothing, so its rowids start at 1 and follow insertion order;
    // the loop below depends on that.
    store.exec(QStringLiteral("DROP TABLE IF EXISTS TmpDragDrop"));
    store.exec(QStringLiteral("CREATE TABLE TmpDragDrop (Child INTEGER, Parent INTEGER, NameSys VARCHAR(255), Obozn VARCHAR(255), "
                              "FNN VARCHAR(255), Kol VARCHAR(255), GZak BOOLEAN, PozT VARCHAR(100), KZak REAL, Child_new INTEGER, "
                              "Parent_new INTEGER, PozTEn VARCHAR(100), NameSysEn VARCHAR(255), OboznEn VARCHAR(255), "
                              "SortPoz INTEGER, LKN VARCHAR(6), KatOpis TEXT, KatOpisEn TEXT)"));
    // The dragged row goes in first, with -2 as a placeholder for both new numbers, SortPoz NULL,
    // and GZak, PozT and KZak reset.
    store.exec(QStringLiteral("INSERT INTO TmpDragDrop SELECT Child, Parent, NameSys, Obozn, FNN, Kol, 0, '', 0, -2, -2, '', "
                              "NameSysEn, OboznEn, NULL, LKN, KatOpis, KatOpisEn FROM %1 WHERE Child = :c")
                   .arg(S),
               {{QStringLiteral("c"), dragged}});
    const QVariant largest = store.scalar(QStringLiteral("SELECT MAX(Child) AS MaxCh FROM %1").arg(T));
    // New Child numbers start one above the target's largest Child, or at 0 when the target is
    // empty.
    int n = largest.isNull() ? 0 : largest.toInt() + 1;
    // The dragged row becomes a top-level row in the target.
    store.exec(QStringLiteral("UPDATE TmpDragDrop SET Child_new = :n, Parent_new = -1 WHERE Child = :c"),
               {{QStringLiteral("n"), n}, {QStringLiteral("c"), dragged}});
    // Walks the work table by rowid as a queue. Each visited row appends its source children,
    // takes the next new number and passes it to those children as Parent_new. The first pass
    // gives the dragged row the same n again. The loop ends when rowid k holds no row, so
    // numbering is breadth-first: the root gets n and its children follow from n+1 in the order
    // they were appended.
    for (qint64 k = 1;; ++k) {
        const QVariant c = store.scalar(QStringLiteral("SELECT Child FROM TmpDragDrop WHERE rowid = :k"), {{QStringLiteral("k"), k}});
        if (!c.isValid())
            break;
        store.exec(QStringLiteral("INSERT INTO TmpDragDrop (Child, Parent, NameSys, Obozn, FNN, Kol, GZak, PozT, KZak, PozTEn, "
                                  "NameSysEn, OboznEn, LKN, KatOpis, KatOpisEn) SELECT Child, Parent, NameSys, Obozn, FNN, Kol, "
                                  "GZak, PozT, KZak, PozTEn, NameSysEn, OboznEn, LKN, KatOpis, KatOpisEn FROM %1 WHERE Parent = :c")
                       .arg(S),
                   {{QStringLiteral("c"), c}});
        store.exec(QStringLiteral("UPDATE TmpDragDrop SET Child_new = :n WHERE Child = :c"), {{QStringLiteral("n"), n}, {QStringLiteral("c"), c}});
        store.exec(QStringLiteral("UPDATE TmpDragDrop SET Parent_new = :n WHERE Parent = :c"), {{QStringLiteral("n"), n}, {QStringLiteral("c"), c}});
        ++n;
    }
    // A positional INSERT, so the listed columns must follow the target tree's column order.
    store.exec(QStringLiteral("INSERT INTO %1 SELECT Child_new, Parent_new, NameSys, Obozn, FNN, Kol, GZak, PozT, KZak, PozTEn, "
                              "NameSysEn, OboznEn, SortPoz, LKN, KatOpis, KatOpisEn FROM TmpDragDrop")
                   .arg(T));
    // The largest rowid in the target's positions before the copy; the renumbering below touches
    // only rows added after it.
    const qint64 positionsBefore = store.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(TP)).toLongLong();
    QList<std::pair<int, int>> numbers;
    QSqlQuery rows = store.exec(QStringLiteral("SELECT Child, Child_new FROM TmpDragDrop"));
    while (rows.next())
        numbers << std::pair{rows.value(0).toInt(), rows.value(1).toInt()};
    for (const auto &[old, renumbered] : numbers) {
        // Copies the row's picture links under its new number.
        store.exec(QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NameRis, NameRisEn, NmRis, NmRisKat, NmRisUst) SELECT :n, FNNRDL, "
                                  "NameRis, NameRisEn, NmRis, NmRisKat, NmRisUst FROM %2 WHERE ChildD = :c")
                       .arg(TL, SL),
                   {{QStringLiteral("n"), renumbered}, {QStringLiteral("c"), old}});
        // Rows with no link skip the positions step.
        const QVariant picture = store.scalar(QStringLiteral("SELECT NmRis FROM %1 WHERE ChildD = :n").arg(TL), {{QStringLiteral("n"), renumbered}});
        if (picture.isNull() || !picture.isValid())
            continue;
        // A picture's positions are copied only if the target has none for it yet, so a picture
        // shared by many rows is copied once. The copied rows still carry source Child values in
        // ChildL.
        if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RisL = :r").arg(TP), {{QStringLiteral("r"), picture}}).toInt() == 0)
            store.exec(QStringLiteral("INSERT INTO %1 (RisL, Poz, FNNL, NameSysL, OboznL, X1, Y1, X2, Y2, ChildL) SELECT RisL, Poz, "
                                      "FNNL, NameSysL, OboznL, X1, Y1, X2, Y2, ChildL FROM %2 WHERE RisL = :r")
                           .arg(TP, SP),
                       {{QStringLiteral("r"), picture}});
    }
    // A second pass changes ChildL from old to new numbers. It is limited to rows past
    // positionsBefore, so positions already in the target keep their values.
    for (const auto &[old, renumbered] : numbers)
        store.exec(QStringLiteral("UPDATE %1 SET ChildL = :n WHERE ChildL = :c AND rowid > :before").arg(TP),
                   {{QStringLiteral("n"), renumbered}, {QStringLiteral("c"), old}, {QStringLiteral("before"), positionsBefore}});
    store.exec(QStringLiteral("DROP TABLE TmpDragDrop"));
}

} // namespace

void benchImport(const QString &folder, int runs,
                 const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    // The workspace sits under folder, and every catalog of this benchmark lives in its default
    // data folder.
    const QString workspace = folder + QStringLiteral("/import-ws");
    catalog::initWorkspace(workspace);
    const QString dataFolder = catalog::WorkspacePaths(workspace).defaultDataFolder();
    store::Store store;
    store.connect(dataFolder);

    const QByteArray listingBytes = makeListing();
    int catalogNumber = 0;
    // Each call makes a catalog with the next number in its names: Импорт 1, then Импорт 2, and so
    // on.
    const auto newCatalog = [&] {
        ++catalogNumber;
        return catalog::createCatalog(store, QStringLiteral("Импорт %1").arg(catalogNumber), QStringLiteral("Import %1").arg(catalogNumber));
    };
    // Each run into a catalog of its own, created outside the timing.
    QList<schema::CatalogTables> targets;
    for (int i = 0; i < runs; ++i)
        targets << newCatalog();
    int run = 0;
    // run picks a different prepared catalog on each pass. Unlike the baseline, parsing the
    // listing is part of the timed work here.
    const QList<double> imports = timeRuns(runs, [&] {
        exchange::TextImportTarget target{targets[run++], catalog::pictureFolderOf(dataFolder), std::nullopt};
        exchange::importListing(store, target, exchange::readListing(listingBytes), {}, 0);
    });
    const schema::CatalogTables baselineTarget = newCatalog();
    const exchange::Listing parsed = exchange::readListing(listingBytes);
    // The baseline uses the listing parsed in advance and runs once, with no transaction.
    const QList<double> rowByRow = timeRuns(1, [&] { importRowByRow(store, baselineTarget.tree, parsed); });
    report(QStringLiteral("text import, 50,000 records"), median(imports), median(rowByRow), QStringLiteral("ms"),
           QStringLiteral("<= 2000 ms"));

    // The same import from the tree's pop-up: the rows also appear in the open tree, in place.
    {
        const schema::CatalogTables shown = newCatalog();
        // The pop-up reads the listing from a file, so the bytes are first written under folder.
        const QString listingPath = folder + QStringLiteral("/listing.txt");
        QFile file(listingPath);
        file.open(QIODevice::WriteOnly);
        file.write(listingBytes);
        file.close();
        QDir::setCurrent(workspace);
        browser::TfmMain::Options options;
        options.programFolder = workspace;
        options.formStorageFolder = folder;
        options.viewerMode = false;
        // The window works through its own Store, apart from the one the direct import used.
        store::Store windowStore;
        browser::TfmMain window(windowStore, options);
        window.setMessageSink([](const QString &) {});
        auto *command = new exchange::TextImportCommand(window);
        exchange::TextImportCommand::Dialogs dialogs;
        // The dialogs are replaced: options are accepted, the listing path is returned, no picture
        // is chosen, confirmations are refused and messages are dropped.
        dialogs.options = [](exchange::TfrmImp &) { return true; };
        dialogs.listing = [&] { return listingPath; };
        dialogs.picture = [](const QString &) { return QString(); };
        dialogs.confirm = [](const QString &) { return false; };
        dialogs.inform = [](const QString &) {};
        command->setDialogs(dialogs);
        window.resize(1280, 900);
        window.show();
        // OpenCatalog opens the fresh empty catalog, so the import lands in an open tree.
        window.setCatalogDialogs(std::make_unique<test::PickCatalog>(shown.tree));
        window.runCommand(browser::MainCommand::OpenCatalog);
        QCoreApplication::processEvents();
        // Times the pop-up command together with the events it leaves queued.
        const QList<double> inWindow = timeRuns(1, [&] {
            command->PpImpClick();
            QCoreApplication::processEvents();
        });
        // Compared against the direct import's median rather than against a per-row baseline.
        report(QStringLiteral("text import shown in the tree"), median(inWindow), median(imports), QStringLiteral("ms"),
               QStringLiteral("<= 2000 ms"));
    }

    // The source catalog for the copy, filled once outside the timing.
    const schema::CatalogTables source = newCatalog();
    const int root = makeSourceBranch(store, source);
    targets.clear();
    for (int i = 0; i < runs; ++i)
        targets << newCatalog();
    run = 0;
    // Each copy goes into an empty target catalog of its own.
    const QList<double> copies = timeRuns(runs, [&] { composition::copyBranch(store, source, root, targets[run++], std::nullopt); });
    const schema::CatalogTables copyBaselineTarget = newCatalog();
    // The baseline copy runs once, into a fresh catalog.
    const QList<double> copyRowByRowTimes = timeRuns(1, [&] { copyRowByRow(store, source, root, copyBaselineTarget); });
    report(QStringLiteral("branch copy, 10,000 rows"), median(copies), median(copyRowByRowTimes), QStringLiteral("ms"),
           QStringLiteral("<= 1000 ms"));
}
