/*
 * Tests the store layer on a SQLite database in a fresh temporary folder for each case:
 * connecting, copying tables, session copies, changing columns, error messages, transactions,
 * several connections at once, journal modes, bound values, number allocation and the
 * ChangeLangDriver checks. SetUp connects the fixture's store with CreateIfMissing, so every case
 * starts on an empty, open database. A second Store on the same folder plays another connection;
 * it connects without the create mode and relies on the fixture's database already being there.
 * Failures are checked as thrown StoreError, and as exact message text where the message matters.
 */
#include "store/catalog_schema.h"
#include "store/lang_driver.h"
#include "store/numbering.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace ecat;
using store::FieldDef;
using store::FieldType;
using store::Store;
using store::StoreError;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Creating the database here lets every later plain connect() on the same folder succeed,
    // because that mode refuses a folder without one.
    void SetUp() override { store.connect(folder.path(), Store::OpenMode::CreateIfMissing); }

    QStringList indexNames(const QString &table)
    {
        QStringList names;
        // Rows with NULL sql are the indexes SQLite makes on its own for PRIMARY KEY and UNIQUE
        // constraints, so only declared indexes are listed, sorted by name so lists compare
        // exactly.
        QSqlQuery q = store.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = :t "
                                                "AND sql IS NOT NULL ORDER BY name"),
                                 {{QStringLiteral("t"), table}});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    // Declared before the store, so the store is destroyed first and the folder is removed only
    // after it.
    test::TempFolder folder;
    Store store;
};

TEST_F(StoreTest, ConnectRefusesMissingFolderEmptyPathAndMissingDatabase)
{
    // A separate Store is used so the fixture's open connection does not affect the checks.
    Store other;
    EXPECT_THROW(other.connect(QString()), StoreError);
    EXPECT_THROW(other.connect(folder.file(QStringLiteral("nowhere"))), StoreError);
    QDir().mkpath(folder.file(QStringLiteral("empty")));
    EXPECT_THROW(other.connect(folder.file(QStringLiteral("empty"))), StoreError);
    // A refused connect to a folder without a database must not leave a new database file behind.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("empty/VegaCom.sqlite"))));
    EXPECT_FALSE(other.isConnected());
}

TEST_F(StoreTest, CopyKeepsRowsPrimaryKeyAndCaseInsensitiveIndex)
{
    store.createTable(schema::treeTable(QStringLiteral("Tree001")));
    store.insertRow(QStringLiteral("Tree001"), {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys")},
                    {0, -1, QStringLiteral("Двигатель")});
    store.insertRow(QStringLiteral("Tree001"), {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("NameSys")},
                    {1, 0, QStringLiteral("Поршень")});

    // copyTable has to bring the rows, the declared column types, the primary key and the indexes,
    // renamed after the new table.
    store.copyTable(QStringLiteral("Tree001"), QStringLiteral("Tree002"));

    EXPECT_EQ(store.rowCount(QStringLiteral("Tree002")), 2);
    EXPECT_EQ(store.columnNames(QStringLiteral("Tree002")), store.columnNames(QStringLiteral("Tree001")));
    // Both index names start with the new table's name, so the copy does not clash with the
    // source's indexes.
    EXPECT_EQ(indexNames(QStringLiteral("Tree002")),
              (QStringList{QStringLiteral("Tree002_Idx_FNN"), QStringLiteral("Tree002_Indx_Parent")}));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameSys FROM Tree002 WHERE Child = 1")).toString(),
              QStringLiteral("Поршень"));
    // The primary key came along: a second row with Child 1 is refused.
    EXPECT_THROW(store.insertRow(QStringLiteral("Tree002"), {QStringLiteral("Child")}, {1}), StoreError);
    // Declared types (and so text sizes) are kept.
    QSqlQuery info = store.exec(QStringLiteral("PRAGMA table_info(Tree002)"));
    ASSERT_TRUE(info.next() && info.next() && info.next());
    EXPECT_EQ(info.value(2).toString(), QStringLiteral("VARCHAR(255)"));
    // Copying onto an existing table is refused and changes nothing.
    EXPECT_THROW(store.copyTable(QStringLiteral("Tree001"), QStringLiteral("Tree002")), StoreError);
    EXPECT_EQ(store.rowCount(QStringLiteral("Tree002")), 2);
}

// After keepInSession, unqualified reads and writes go to the session's copy, while
// main.-qualified reads still see the stored table.
TEST_F(StoreTest, ASessionCopyTakesTheConnectionsWritesAndLeavesTheTableAsItWas)
{
    // The price table's key is text: SQLite names its index itself.
    for (const schema::TableDef &def : {schema::treeTable(QStringLiteral("Tree001")), schema::priceTable(QStringLiteral("Price001"))})
        store.createTable(def);
    store.insertRow(QStringLiteral("Tree001"), {QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("GZak")}, {0, -1, 0});
    // This key is text, and no index for it appears in the declared indexes because SQLite made
    // it.
    store.insertRow(QStringLiteral("Price001"), {QStringLiteral("FNNPr")}, {QStringLiteral("Болт#_")});
    for (const QString &table : {QStringLiteral("Tree001"), QStringLiteral("Price001")}) {
        store.keepInSession(table);
        store.keepInSession(table); // a second time changes nothing
    }
    // These writes change only the session copies; the stored tables keep GZak 0 and a NULL
    // NameSysPr.
    store.exec(QStringLiteral("UPDATE Tree001 SET GZak = 1"));
    store.exec(QStringLiteral("UPDATE Price001 SET NameSysPr = 'Болт'"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT GZak FROM Tree001")).toInt(), 1);
    // The main. prefix reads the stored table directly, bypassing the session copy.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT GZak FROM main.Tree001")).toInt(), 0);
    EXPECT_TRUE(store.scalar(QStringLiteral("SELECT NameSysPr FROM main.Price001")).isNull());
    // The session's copy is looked up by its indexes, as the table is.
    auto plan = [&](const QString &table) {
        // Column 3 of EXPLAIN QUERY PLAN is the detail text; the rows are joined so one contains()
        // covers the whole plan.
        QSqlQuery explain = store.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT Child FROM %1 WHERE FNN = 'x'").arg(table));
        QString detail;
        while (explain.next())
            detail += explain.value(3).toString();
        return detail;
    };
    EXPECT_TRUE(plan(QStringLiteral("main.Tree001")).contains(QStringLiteral("INDEX")));
    // Fails if the copy is scanned; the plan is printed to show why.
    EXPECT_TRUE(plan(QStringLiteral("Tree001")).contains(QStringLiteral("INDEX"))) << plan(QStringLiteral("Tree001")).toStdString();

    // Another connection, and this one once reconnected, see the table as it was.
    store.reconnect();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT GZak FROM Tree001")).toInt(), 0);
}

TEST_F(StoreTest, AddAndDropColumns)
{
    store.createTable(schema::priceTable(QStringLiteral("Price001")));
    store.insertRow(QStringLiteral("Price001"), {QStringLiteral("FNNPr")}, {QStringLiteral("Болт#_")});
    // New columns go after the price table's three columns, which is why the check starts at index
    // 3.
    store.addColumns(QStringLiteral("Price001"), {{QStringLiteral("Price1"), FieldType::Numeric},
                                                  {QStringLiteral("DataAct1"), FieldType::Date}});
    EXPECT_EQ(store.columnNames(QStringLiteral("Price001")).mid(3),
              (QStringList{QStringLiteral("Price1"), QStringLiteral("DataAct1")}));
    store.dropColumns(QStringLiteral("Price001"), {QStringLiteral("Price1"), QStringLiteral("DataAct1")});
    EXPECT_EQ(store.columnNames(QStringLiteral("Price001")).size(), 3);
    EXPECT_EQ(store.rowCount(QStringLiteral("Price001")), 1);
    // Dropping a column that is not there fails whole: the other one stays.
    store.addColumns(QStringLiteral("Price001"), {{QStringLiteral("Price1"), FieldType::Numeric}});
    // The drop is all or nothing: an unknown name among several leaves Price1 in place.
    EXPECT_THROW(store.dropColumns(QStringLiteral("Price001"), {QStringLiteral("Price1"), QStringLiteral("Nope")}),
                 StoreError);
    EXPECT_TRUE(store.columnNames(QStringLiteral("Price001")).contains(QStringLiteral("Price1")));
}

TEST_F(StoreTest, RequiredFieldRefusesNullWithItsName)
{
    store.createTable(schema::positionListTable(QStringLiteral("ListPoz001")));
    try {
        // RisL is left out on purpose; the engine's NOT NULL message must come through with the
        // column's name in it.
        store.insertRow(QStringLiteral("ListPoz001"), {QStringLiteral("Poz")}, {QStringLiteral("1")});
        // Reached only if the insert did not throw.
        FAIL() << "a row without RisL was accepted";
    } catch (const StoreError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NOT NULL"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("RisL"))) << error.message().toStdString();
    }
}

TEST_F(StoreTest, FailedTransactionLeavesNothingBehind)
{
    try {
        // The transaction is scoped: destroying it without commit() rolls back everything since it
        // began.
        store::Transaction transaction(store);
        store.createTable(schema::treeTable(QStringLiteral("Tree001")));
        store.insertRow(QStringLiteral("Tree001"), {QStringLiteral("Child")}, {0});
        // Throws, so commit() is skipped and the destructor undoes both the CREATE TABLE and the
        // insert.
        store.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        transaction.commit();
    } catch (const StoreError &) {
    }
    EXPECT_FALSE(store.tableExists(QStringLiteral("Tree001")));

    // Nested scopes: an inner failure rolls back only what the inner scope did.
    store::Transaction outer(store);
    store.createTable(schema::tempSortTable());
    try {
        // The inner scope is destroyed by the throw, undoing only its insert; the outer scope's
        // table survives its commit.
        store::Transaction inner(store);
        store.insertRow(schema::kTempSortTable, {QStringLiteral("Child")}, {5});
        throw StoreError(QStringLiteral("stop"));
    } catch (const StoreError &) {
    }
    outer.commit();
    EXPECT_TRUE(store.tableExists(schema::kTempSortTable));
    EXPECT_EQ(store.rowCount(schema::kTempSortTable), 0);
}

TEST_F(StoreTest, ReadersSeeTheLastCommitWhileAnotherConnectionWrites)
{
    // WAL is expected by default; it is what lets a reader go on while a writer holds the lock.
    EXPECT_EQ(store.journalMode(), QStringLiteral("wal"));
    store.createTable({QStringLiteral("T"), {{QStringLiteral("X"), FieldType::Integer}}, {}});
    store.insertRow(QStringLiteral("T"), {QStringLiteral("X")}, {1});

    Store reader;
    // A plain connect, since the fixture already made the database.
    reader.connect(folder.path());
    store::Transaction writing(store);
    store.insertRow(QStringLiteral("T"), {QStringLiteral("X")}, {2});
    // The writer holds its lock; the reader neither waits nor sees the uncommitted row.
    EXPECT_EQ(reader.rowCount(QStringLiteral("T")), 1);
    writing.commit();
    // Once committed, the reader's next query sees the second row.
    EXPECT_EQ(reader.rowCount(QStringLiteral("T")), 2);
}

TEST_F(StoreTest, ASecondWriterWaitsForTheFirstInsteadOfFailing)
{
    store.createTable({QStringLiteral("T"), {{QStringLiteral("X"), FieldType::Integer}}, {}});
    const QString count = QStringLiteral("SELECT COUNT(*) FROM T");
    // The first writer holds the write lock from the start of its transaction.
    auto first = std::make_unique<store::Transaction>(store);
    // -1 stays if the second thread never got to read the count.
    std::atomic<int> seenBySecond{-1};
    std::string secondError;
    // All work of the second writer is on its own connection in its own thread; any error message
    // is kept for the check on the main thread.
    std::thread second([&] {
        try {
            Store other;
            other.connect(folder.path());
            store::Transaction transaction(other); // waits here for the first to commit
            seenBySecond = other.scalar(count).toInt();
            other.insertRow(QStringLiteral("T"), {QStringLiteral("X")}, {2});
            transaction.commit();
        } catch (const StoreError &error) {
            secondError = error.message().toStdString();
        }
    });
    // Gives the second thread time to reach its Transaction and block on the first writer's lock
    // before the first writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    store.insertRow(QStringLiteral("T"), {QStringLiteral("X")}, {1});
    first->commit();
    // Destroying the transaction after commit releases the first connection's hold, letting the
    // second go on.
    first.reset();
    second.join();
    // An empty message means the second writer waited instead of failing on the lock.
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(seenBySecond.load(), 1); // it began after the first had committed
    EXPECT_EQ(store.scalar(count).toInt(), 2);
}

TEST_F(StoreTest, RollbackJournalLeavesAFileThatNeedsNoWriteAccess)
{
    store.createTable({QStringLiteral("T"), {{QStringLiteral("X"), FieldType::Integer}}, {}});
    store.insertRow(QStringLiteral("T"), {QStringLiteral("X")}, {7});
    // Switches the open database to the delete journal; disconnect() then closes the file so its
    // header can be read.
    store.useRollbackJournal();
    EXPECT_EQ(store.journalMode(), QStringLiteral("delete"));
    store.disconnect();

    // Bytes 18 and 19 of the header say which journal a reader must be able to write: 1 is none.
    QFile file(QDir(folder.path()).filePath(Store::databaseFileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(20);
    EXPECT_EQ(int(header[18]), 1);
    EXPECT_EQ(int(header[19]), 1);
    // With the delete journal, no WAL or shared-memory file may stay next to the database.
    EXPECT_FALSE(QFileInfo::exists(file.fileName() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(file.fileName() + QStringLiteral("-shm")));
}

TEST_F(StoreTest, ValuesAreBoundNotSpliced)
{
    store.createTable(schema::treeTable(QStringLiteral("Tree001")));
    // Quotes, a semicolon, a comment marker and a double quote: spliced into SQL text they would
    // break or change the statement.
    const QString hostile = QStringLiteral("Болт 'M8'; DROP TABLE Tree001; --\"");
    store.insertRow(QStringLiteral("Tree001"), {QStringLiteral("Child"), QStringLiteral("NameSys")}, {0, hostile});
    // Reading it back through a :n binding proves it was stored verbatim and the table still
    // exists.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameSys FROM Tree001 WHERE NameSys = :n"), {{QStringLiteral("n"), hostile}})
                  .toString(),
              hostile);
}

TEST_F(StoreTest, NextNumberFollowsTheLargestAndRefusesToWrapAround)
{
    // Each case lists the numbers in the column and the expected result; 0 means nextNumber must
    // throw.
    const struct {
        QList<qlonglong> numbers;
        int next; // 0: refused
    } cases[] = {
        {{}, 1},
        {{3, 7, 5}, 8},
        {{2147483646}, 2147483647},
        {{2147483647}, 0},
        {{5000000000LL}, 0},
    };
    for (const auto &c : cases) {
        // The table is recreated per case so each case sees only its own numbers.
        store.exec(QStringLiteral("DROP TABLE IF EXISTS Numbers"));
        store.exec(QStringLiteral("CREATE TABLE Numbers (N INTEGER)"));
        for (const qlonglong n : c.numbers)
            store.insertRow(QStringLiteral("Numbers"), {QStringLiteral("N")}, {n});
        // The numbers are joined as the failure label, naming the case that failed.
        QStringList label;
        for (const qlonglong n : c.numbers)
            label << QString::number(n);
        // 2147483646 yields the largest 32-bit int; 2147483647, or anything above it such as
        // 5000000000, has no next number in that range, so it is refused.
        if (c.next == 0)
            EXPECT_THROW(store::nextNumber(store, QStringLiteral("Numbers"), QStringLiteral("N")), StoreError) << label.join(u' ').toStdString();
        else
            EXPECT_EQ(store::nextNumber(store, QStringLiteral("Numbers"), QStringLiteral("N")), c.next) << label.join(u' ').toStdString();
    }
}

TEST_F(StoreTest, EmptyDropAndReconnect)
{
    store.createTable(schema::tempSortTable());
    store.insertRow(schema::kTempSortTable, {QStringLiteral("Child")}, {1});
    // emptyTable removes the rows but keeps the table.
    store.emptyTable(schema::kTempSortTable);
    EXPECT_EQ(store.rowCount(schema::kTempSortTable), 0);
    store.disconnect();
    // A disconnected store throws instead of querying.
    EXPECT_THROW(store.rowCount(schema::kTempSortTable), StoreError);
    // Reconnect reopens the same folder, where the emptied table still exists.
    store.reconnect();
    store.dropTable(schema::kTempSortTable);
    EXPECT_FALSE(store.tableExists(schema::kTempSortTable));
    // Dropping a table that does not exist is an error, not a no-op.
    EXPECT_THROW(store.dropTable(schema::kTempSortTable), StoreError);
}

TEST_F(StoreTest, ChangeLangDriverChecksItsArguments)
{
    store.createTable(schema::tempSortTable());
    // The engine's own two texts stay as they are; a missing table is told in either language.
    struct Case { const char *table; const char *driver; const char *error; const char *english; };
    // error is the exact message expected (nullptr: no error) and english is
    // LocalizedError::english() (nullptr: not localized, or no error).
    const Case cases[] = {
        {"", "DBWINUS0", "Unknown TableName or LDName", nullptr},
        {"TempSort.db", "", "Unknown TableName or LDName", nullptr},
        {"TempSort.txt", "DBWINUS0", "Unknown table type", nullptr},
        {"Missing.db", "DBWINUS0", "Таблица Missing не найдена.", "Table not found: Missing"},
        {"TempSort.db", "DBWINUS0", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        try {
            // The table name and driver come as UTF-8 text, so an empty case gives an empty
            // QString.
            store::ChangeLangDriver(store, QStringLiteral("VegaCom"), QString::fromUtf8(c.table), QString::fromUtf8(c.driver));
            // Fails if the case expected an error but the call returned normally.
            EXPECT_EQ(c.error, nullptr);
        } catch (const StoreError &error) {
            // ASSERT stops the test so the message compare below never runs on an unexpected
            // error.
            ASSERT_NE(c.error, nullptr) << error.message().toStdString();
            EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
            // A plain StoreError has no English text; an empty QString then matches
            // QString::fromUtf8(nullptr).
            const auto *localized = dynamic_cast<const store::LocalizedError *>(&error);
            EXPECT_EQ(localized ? localized->english() : QString(), QString::fromUtf8(c.english));
        }
    }
}

} // namespace
