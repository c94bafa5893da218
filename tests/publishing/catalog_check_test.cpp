// The catalog check: silent on the demo, each planted fault found at its place.

#include "catalog/catalog_register.h"
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "exchange/identifier_exchange.h"
#include "publishing/catalog_check.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ecat;
using publishing::Severity;
using test::CliRun;

namespace {

// Fixture: each test builds a fresh demo workspace in a temporary folder and keeps a Store open on
// its default data folder. Tests disconnect that Store before they run the command-line tool on
// the same workspace.
class CatalogCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo workspace has to exist before connect(), because connect() opens the data
        // folder that the demo creates.
        samples::createDemoWorkspace(workspace);
        store.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
    }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(workspace, arguments);
    }
    // Reads the first value of the query as an int, so a NULL result, such as MIN over no rows,
    // comes back as 0.
    int scalar(const QString &sql) { return store.scalar(sql).toInt(); }

    test::TempFolder folder;
    // The initializer calls folder.file(), so folder must stay declared above workspace: members
    // are built in declaration order.
    QString workspace = folder.file(QStringLiteral("ws"));
    store::Store store;
};

TEST_F(CatalogCheck, FindsNothingInTheDemo)
{
    // Each finding becomes a test failure that carries its place and text, so a regression names
    // exactly what the check reported.
    const publishing::CheckReport report = publishing::checkCatalogs(store, catalog::listCatalogs(store), false);
    for (const publishing::CheckFinding &finding : report.findings)
        ADD_FAILURE() << finding.place.toStdString() << ": " << finding.text.toStdString();
    store.disconnect();
    // The same check runs through the command line over all three demo catalogs. A clean demo
    // exits with 0 and writes nothing to stdout.
    const CliRun cli = run({QStringLiteral("check"), QStringLiteral("Tree001"), QStringLiteral("Tree002"), QStringLiteral("Tree003")});
    EXPECT_EQ(cli.code, 0) << cli.err.toStdString();
    EXPECT_TRUE(cli.out.isEmpty()) << cli.out.toStdString();
}

TEST_F(CatalogCheck, FindsEachPlantedFaultAtItsPlace)
{
    // The root is the smallest Child whose Parent is -1 or NULL, which is the top item of the
    // Tree002 hierarchy.
    const int root = scalar(QStringLiteral("SELECT MIN(Child) FROM Tree002 WHERE Parent = -1 OR Parent IS NULL"));
    // Takes the first drawing linked in RisDocLink002 and its owning item. Part is the owner's
    // smallest child, so a position that names part on that drawing lies under the drawing's item.
    const int drawing = scalar(QStringLiteral("SELECT NmRis FROM RisDocLink002 WHERE NmRis IS NOT NULL ORDER BY rowid LIMIT 1"));
    const int owner = scalar(QStringLiteral("SELECT ChildD FROM RisDocLink002 WHERE NmRis = %1 ORDER BY rowid LIMIT 1").arg(drawing));
    const int part = scalar(QStringLiteral("SELECT MIN(Child) FROM Tree002 WHERE Parent = %1").arg(owner));
    // The leaf is the largest Child that parents nothing. The Parent IS NOT NULL filter is needed
    // because NOT IN against a list that holds a NULL matches no row.
    const int leaf = scalar(QStringLiteral("SELECT MAX(Child) FROM Tree002 WHERE Child NOT IN (SELECT Parent FROM Tree002 WHERE Parent IS NOT NULL)"));
    const QString leafKey = store.scalar(QStringLiteral("SELECT FNN FROM Tree002 WHERE Child = %1").arg(leaf)).toString();
    auto insertRow = [&](int child, int parent, const QString &name, const QString &designation, const QString &key, const QString &nameEn) {
        store.exec(QStringLiteral("INSERT INTO Tree002 (Child, Parent, NameSys, Obozn, FNN, NameSysEn) VALUES (:c, :p, :n, :o, :k, :e)"),
                   {{QStringLiteral("c"), child}, {QStringLiteral("p"), parent}, {QStringLiteral("n"), name},
                    {QStringLiteral("o"), designation}, {QStringLiteral("k"), key}, {QStringLiteral("e"), nameEn}});
    };
    // The parent 90000 does not exist, so row 90001 cannot be reached from the root.
    insertRow(90001, 90000, QStringLiteral("Сирота"), QStringLiteral("1"), QStringLiteral("Сирота#1"), QString());
    // An empty NameSys must give the "no name" error for row 90002.
    insertRow(90002, root, QString(), QStringLiteral("X"), QStringLiteral("#X"), QString());
    const QString leafName = store.scalar(QStringLiteral("SELECT NameSys FROM Tree002 WHERE Child = %1").arg(leaf)).toString();
    const QString leafDesignation = store.scalar(QStringLiteral("SELECT Obozn FROM Tree002 WHERE Child = %1").arg(leaf)).toString();
    // Row 90003 copies the leaf's name, designation and key but has a different English name. The
    // same item is then named two ways.
    insertRow(90003, root, leafName, leafDesignation, leafKey, QStringLiteral("Другое имя"));
    auto position = [&](int picture, int child, int x1) {
        store.exec(QStringLiteral("INSERT INTO ListPoz002 (RisL, ChildL, Poz, X1, Y1, X2, Y2) VALUES (:r, :c, '99', :x, 10, 20, 20)"),
                   {{QStringLiteral("r"), picture}, {QStringLiteral("c"), child}, {QStringLiteral("x"), x1}});
    };
    // Three planted positions: child 95000 does not exist, the root is not under the drawing's
    // item, and X1 = 100000 lies far outside the picture.
    position(drawing, 95000, 10);   // a row that is gone
    position(drawing, root, 10);    // a row not under the drawing's item
    position(drawing, part, 100000); // off the picture
    const QString pictures = catalog::pictureFolderOf(store.dataFolder());
    // Picture 9001 points to a file that is never created. Picture 9002 points to bad.jpg, which
    // gets text bytes that no image reader can decode.
    store.exec(QStringLiteral("INSERT INTO RisLink (NmRis, PathRis) VALUES (9001, '..\\Ris\\R9001.jpg'), (9002, '..\\Ris\\bad.jpg')"));
    QFile bad(QDir(pictures).filePath(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    // Both broken pictures are linked to part, so both faults are reported at part's row.
    store.exec(QStringLiteral("INSERT INTO RisDocLink002 (ChildD, NmRisKat, NmRisUst) VALUES (%1, 9001, 9002)").arg(part));
    // An empty file that no RisLink row names, which should give the "nobody refers to it"
    // warning.
    QFile stray(QDir(pictures).filePath(QStringLiteral("stray.png")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // Parts and Price rows keyed by names that no Tree row carries should each give a warning, not
    // an error.
    store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES ('Призрак#1', 1, '5')"));
    store.exec(QStringLiteral("INSERT INTO Price002 (FNNPr) VALUES ('Призрак#2')"));
    // '12a' is not a plain number, so the LKN error is expected on part.
    store.exec(QStringLiteral("UPDATE Tree002 SET LKN = '12a' WHERE Child = %1").arg(part));
    const std::optional<int> fnn = exchange::fnnCharacteristic(store);
    ASSERT_TRUE(fnn);
    const QString partKey = store.scalar(QStringLiteral("SELECT FNN FROM Tree002 WHERE Child = %1").arg(part)).toString();
    // The existing FNN characteristic row is deleted first so that only one value, '123', remains.
    // That value differs from part's key.
    store.exec(QStringLiteral("DELETE FROM Parts WHERE FNNP = :k AND Har = :h"), {{QStringLiteral("k"), partKey}, {QStringLiteral("h"), *fnn}});
    store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach) VALUES (:k, :h, '123')"), {{QStringLiteral("k"), partKey}, {QStringLiteral("h"), *fnn}});

    const auto catalog = catalog::findCatalog(store, QStringLiteral("Tree002"));
    ASSERT_TRUE(catalog);
    const publishing::CheckReport report = publishing::checkCatalogs(store, {*catalog}, false);
    // A finding on a tree row has the place "Tree002:<Child>", for example "Tree002:90001".
    auto rowPlace = [](int child) { return QStringLiteral("Tree002:%1").arg(child); };
    struct Expected {
        Severity severity;
        QString place;
        QString words;
    };
    const QList<Expected> expected{
        {Severity::Error, rowPlace(90001), QStringLiteral("недостижима")},
        {Severity::Error, rowPlace(90002), QStringLiteral("без наименования")},
        {Severity::Error, rowPlace(90003), QStringLiteral("названо иначе")},
        {Severity::Error, QStringLiteral("ListPoz002:"), QStringLiteral("которой нет")},
        {Severity::Error, rowPlace(root), QStringLiteral("не под изделием")},
        {Severity::Error, rowPlace(part), QStringLiteral("вне рисунка")},
        {Severity::Error, rowPlace(part), QStringLiteral("Нет файла рисунка 9001")},
        {Severity::Error, rowPlace(part), QStringLiteral("не читается")},
        {Severity::Warning, QStringLiteral("Ris:stray.png"), QStringLiteral("никто не ссылается")},
        {Severity::Warning, QStringLiteral("Parts:Призрак#1"), QStringLiteral("нет ни в одном")},
        {Severity::Warning, QStringLiteral("Price002:Призрак#2"), QStringLiteral("Цена изделия")},
        {Severity::Error, rowPlace(part), QStringLiteral("ЛКН «12a»")},
        {Severity::Error, rowPlace(part), QStringLiteral("ФНН «123»")},
    };
    // Order does not matter: each expected entry needs some finding with the same severity, a
    // place that starts with the given prefix, and text that contains the fragment. The ListPoz002
    // entry matches on its prefix alone.
    for (const Expected &want : expected) {
        bool found = false;
        for (const publishing::CheckFinding &finding : report.findings)
            found = found || (finding.severity == want.severity && finding.place.startsWith(want.place) && finding.text.contains(want.words));
        EXPECT_TRUE(found) << want.place.toStdString() << " " << want.words.toStdString();
    }
    // A finding on a row leads to it.
    for (const publishing::CheckFinding &finding : report.findings) {
        if (finding.place.startsWith(QStringLiteral("Tree002:"))) {
            // The child field must equal the number after the colon, for example child 90002 for
            // "Tree002:90002".
            EXPECT_EQ(finding.child, finding.place.section(u':', 1).toInt()) << finding.place.toStdString();
        }
    }
    // This equals the ten Error entries listed above, so an extra or missing error changes the
    // count.
    EXPECT_EQ(report.errorsOf(QStringLiteral("Tree002")), 10);

    store.disconnect();
    const CliRun cli = run({QStringLiteral("check"), QStringLiteral("Tree002")});
    // With errors present, the check exits with 1 and prints one tab-separated line per finding,
    // starting with the severity word and the place.
    EXPECT_EQ(cli.code, 1);
    EXPECT_TRUE(cli.out.contains(QStringLiteral("ошибка\tTree002:90001\t"))) << cli.out.toStdString();
    EXPECT_EQ(cli.out.count(u'\n'), report.findings.size());
    // Publishing asks first: --strict answers No.
    const CliRun strict = run({QStringLiteral("publish"), QStringLiteral("Tree002"), QStringLiteral("--strict")});
    EXPECT_EQ(strict.code, 0);
    EXPECT_TRUE(strict.err.contains(QStringLiteral("Всё равно экспортировать?"))) << strict.err.toStdString();
    EXPECT_FALSE(QDir(QDir(workspace).filePath(QStringLiteral("Export_ECat"))).exists(QStringLiteral("Catalog")));
}

} // namespace
