#include "browser/tree_data.h"
#include "cli/cli_support.h"
#include "cli/tree_listing.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

// The listing of a tree, as the rows the browser loads and printRecord give it.
QString expectedListing(store::Store &store, const QString &tree, bool english, QString *problems)
{
    const browser::TreeData data = browser::TreeData::load(store, tree);
    QString text;
    QTextStream out(&text);
    for (const browser::TreeData::Visit &visit : data.displayOrder()) {
        const browser::TreeRow &row = data.rows()[visit.row];
        cli::printRecord(out, {QString::number(visit.depth), QString::number(row.child), QString::number(row.parent),
                               english ? row.nameSysEn : row.nameSys, english ? row.oboznEn : row.obozn, row.kol,
                               row.gzak ? QStringLiteral("1") : QStringLiteral("0"),
                               row.kzak.isNull() ? QString()
                                                 : QString::number(row.kzak.toDouble(), 'f', QLocale::FloatingPointShortest)});
    }
    out.flush();
    *problems = browser::treeProblems(data, english).join(QLatin1Char('\n'));
    return text;
}

// A tree with what a listing must carry over: breaks and tabs inside names, text that is not
// UTF-8, quantities and marks of every kind, siblings ordered by SortPoz, rows left out (no
// number, a cycle, a missing parent) and a number stored as text.
TEST(TreeListing, PrintsWhatTheBrowsersRowsGiveInEitherLanguageAndToAnyStream)
{
    test::TempFolder folder;
    store::Store store;
    store.connect(folder.path(), store::Store::OpenMode::CreateIfMissing);
    store.createTable(schema::treeTable(QStringLiteral("Tree001")));
    const QString rows[] = {
        "0, -1, 'Двигатель', '4148-1', 'Engine', 'E-1', '1', 0, NULL, NULL",
        "1, 0, 'Вал' || char(9) || 'ведомый', 'В-1', 'Shaft' || char(10) || 'driven', 'S-1', '2', 1, 2.5, 3",
        "2, 0, 'Поршень', 'П-1', NULL, NULL, '1,5', 1, 0, 1",
        "3, 0, CAST(X'd092d0b0ff' AS TEXT), 'bad' || char(13), 'Bolt', 'B', NULL, 0, 1e20, NULL",
        "4, 1, 'Кольцо', '', '', '', '', '0', -0.125, 2",
        "'5', 1, 'Номер текстом', 'Н', 'Text number', 'N', '1', 'true', NULL, 1",
        "11, 'x', 'Без номера', '', '', '', '', 0, NULL, NULL",
        "7, 8, 'Цикл', '', '', '', '', 0, NULL, NULL",
        "8, 7, 'Цикл', '', '', '', '', 0, NULL, NULL",
        "9, 77, 'Без родителя', '', '', '', '', 0, NULL, NULL",
        "10, NULL, 'Второй корень', 'К-2', 'Second root', 'R-2', '1', 0, NULL, NULL",
    };
    for (const QString &values : rows)
        store.exec(QStringLiteral("INSERT INTO Tree001 (Child, Parent, NameSys, Obozn, NameSysEn, OboznEn, Kol, GZak, KZak, "
                                  "SortPoz) VALUES (%1)")
                       .arg(values));

    for (const bool english : {false, true}) {
        QString problems;
        const QString expected = expectedListing(store, QStringLiteral("Tree001"), english, &problems);
        ASSERT_EQ(expected.count(QLatin1Char('\n')), 7) << expected.toStdString();
        ASSERT_FALSE(problems.isEmpty());

        QString onString, errors;
        QTextStream out(&onString), err(&errors);
        cli::printTree(store, QStringLiteral("Tree001"), english, out, err);
        out.flush();
        err.flush();
        EXPECT_EQ(onString, expected) << english;
        EXPECT_EQ(errors, problems + QLatin1Char('\n')) << english;

        // A stream on a device (standard output) takes the bytes after what it holds already.
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        QTextStream toDevice(&device);
        QTextStream quiet(&errors);
        toDevice << "first line\n";
        cli::printTree(store, QStringLiteral("Tree001"), english, toDevice, quiet);
        toDevice.flush();
        EXPECT_EQ(QString::fromUtf8(device.data()), QStringLiteral("first line\n") + expected) << english;
    }
}

} // namespace
