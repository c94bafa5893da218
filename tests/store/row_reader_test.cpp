/*
 * Compares store::RowReader with QSqlQuery on the same Store. The fixture creates table T with
 * integer, varchar and real columns. The first test puts each literal into all three columns, so
 * SQLite's column affinity stores it differently per column. It then reads the rows through both
 * readers in step and compares value, type, null-ness, text, boolean and raw UTF-8 bytes. The
 * other tests show that a reader sees rows of an open Transaction, binds named values, and throws
 * StoreError on bad SQL, an unknown parameter or an unconnected store.
 */
#include "store/row_reader.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ecat;
using store::RowReader;
using store::Store;

namespace {

class RowReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(folder.path(), Store::OpenMode::CreateIfMissing);
        store.exec(QStringLiteral("CREATE TABLE T (n INTEGER, v VARCHAR(255), r REAL)"));
    }

    test::TempFolder folder;
    Store store;
};

// Every storage class, in a column of each affinity, reads as Qt SQL reads it: the hot reads of
// the tree must give the rows the rest of the program builds from QSqlQuery.
TEST_F(RowReaderTest, ValuesReadAsQtSqlReadsThem)
{
    // Integers near the 64-bit minimum, reals, a blob, the empty string, NULL, numeric text with
    // and without spaces, non-ASCII and four-byte UTF-8 text, and strings that look like booleans.
    const QString literals[] = {
        QStringLiteral("7"), QStringLiteral("-9223372036854775807"), QStringLiteral("2.5"), QStringLiteral("1e300"),
        QStringLiteral("'Вал ведомый'"), QStringLiteral("''"), QStringLiteral("NULL"), QStringLiteral("X'00ff41'"),
        QStringLiteral("'12'"), QStringLiteral("' 12 '"), QStringLiteral("'abc'"), QStringLiteral("'Ø 8 мм 😀'"),
        QStringLiteral("0.1"), QStringLiteral("3.0"), QStringLiteral("0"), QStringLiteral("'0'"), QStringLiteral("'false'"),
        QStringLiteral("'True'"),
    };
    for (const QString &literal : literals)
        store.exec(QStringLiteral("INSERT INTO T VALUES (%1, %1, %1)").arg(literal));

    QSqlQuery qt = store.exec(QStringLiteral("SELECT n, v, r FROM T ORDER BY rowid"));
    // The same statement is read a second time, independently; ORDER BY rowid keeps both readers
    // on the same row.
    RowReader raw(store, QStringLiteral("SELECT n, v, r FROM T ORDER BY rowid"));
    int rows = 0;
    while (qt.next()) {
        ASSERT_TRUE(raw.next());
        for (int c = 0; c < 3; ++c) {
            // Failure messages name the literal and the column.
            const QString where = QStringLiteral("%1, column %2").arg(literals[rows]).arg(c);
            EXPECT_EQ(raw.value(c), qt.value(c)) << where.toStdString();
            EXPECT_EQ(raw.value(c).typeId(), qt.value(c).typeId()) << where.toStdString();
            EXPECT_EQ(raw.value(c).isNull(), qt.value(c).isNull()) << where.toStdString();
            EXPECT_EQ(raw.text(c), qt.value(c).toString()) << where.toStdString();
            EXPECT_EQ(raw.isNull(c), qt.value(c).isNull()) << where.toStdString();
            EXPECT_EQ(raw.boolean(c), qt.value(c).toBool()) << where.toStdString();
            // Raw bytes are compared only for cells stored as text.
            if (raw.type(c) == RowReader::Type::Text) {
                EXPECT_EQ(QString::fromUtf8(raw.textBytes(c)), qt.value(c).toString()) << where.toStdString();
            }
        }
        ++rows;
    }
    // Both readers must run out at the same row, and every literal must have been read.
    EXPECT_FALSE(raw.next());
    EXPECT_EQ(rows, int(std::size(literals)));
}

TEST_F(RowReaderTest, SeesTheOpenTransactionAndBindsItsValues)
{
    // The reader uses the store's connection, so it sees rows inserted but not yet committed.
    store::Transaction transaction(store);
    store.insertRow(QStringLiteral("T"), {QStringLiteral("n"), QStringLiteral("v")}, {1, QStringLiteral("один")});
    store.insertRow(QStringLiteral("T"), {QStringLiteral("n"), QStringLiteral("v")}, {2, QStringLiteral("два'); DROP TABLE T; --")});
    // A value that looks like SQL stays a value.
    RowReader reader(store, QStringLiteral("SELECT n FROM T WHERE v = :v"),
                     {{QStringLiteral("v"), QStringLiteral("два'); DROP TABLE T; --")}});
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.integer(0), 2);
    // Only the row whose v equals the bound text matches.
    EXPECT_FALSE(reader.next());
    transaction.commit();
    EXPECT_EQ(store.rowCount(QStringLiteral("T")), 2);
}

TEST_F(RowReaderTest, FailuresThrowStoreErrors)
{
    // An unknown column fails when the reader is built, not at the first next.
    EXPECT_THROW(RowReader(store, QStringLiteral("SELECT nothing FROM T")), store::StoreError);
    // Binding a name that the statement does not have also throws.
    EXPECT_THROW(RowReader(store, QStringLiteral("SELECT n FROM T"), {{QStringLiteral("absent"), 1}}), store::StoreError);
    Store closed;
    // A store that was never connected throws even for a trivial statement.
    EXPECT_THROW(RowReader(closed, QStringLiteral("SELECT 1")), store::StoreError);
}

} // namespace
