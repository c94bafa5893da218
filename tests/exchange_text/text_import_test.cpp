/*
 * Tests importListing on a workspace holding one empty catalog created in SetUp. The checks cover
 * the tree rows written, the group returned for the next import, the report lines, and picture
 * storage in RisLink, the catalog's picture-link table and the picture folder. import() parses
 * UTF-8 text with readListing, and any chooser it is given also turns picture import on. Tests
 * script the chooser's answers and record the picture numbers it was asked for. rows() and
 * select() read the tables back. The failure tests check that a thrown StoreError leaves rows,
 * links and picture files as they were. A last test covers the report block layout and appending
 * versus rewriting the report file.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "exchange/text_import.h"
#include "exchange/text_import_report.h"
#include "store/store.h"
#include "store/store_error.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::exchange;

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A workspace with one empty catalog, and a folder of pictures to choose from.
class TextImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        // createCatalog returns the table names every later query and import uses.
        tables = catalog::createCatalog(store, QStringLiteral("Каталог"), QStringLiteral("Catalog"));
        pictureFolder = catalog::pictureFolderOf(workspace.dataFolder());
    }

    // Writes a 40x30 image into the chosen folder and returns its path, for a chooser to hand
    // back.
    QString picture(const QString &name, const char *format = "JPG")
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = chosen.file(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // start is the node new groups go under. nullopt is accepted only while the tree is empty, as
    // the tests below show. currentGroup is the group returned by the import before, and parts
    // ahead of the first group line join it.
    TextImportResult import(const QString &text, std::optional<int> start, int currentGroup = 0,
                            const PictureChooser &choose = {})
    {
        // The target bundles the catalog tables, the picture folder and the start node.
        TextImportTarget target{tables, pictureFolder, start};
        TextImportOptions options;
        // Picture import is on exactly when a chooser is supplied.
        options.importPictures = bool(choose);
        options.choosePicture = choose;
        return importListing(store, target, readListing(text.toUtf8()), options, currentGroup);
    }

    // Child, Parent, NameSys, Obozn, FNN, Kol, NameSysEn of every row, by Child.
    QList<QStringList> rows()
    {
        QList<QStringList> list;
        // Rows are ordered by Child, the number each new row gets in import order.
        QSqlQuery q = store.exec(QStringLiteral("SELECT Child, Parent, NameSys, Obozn, FNN, Kol, NameSysEn FROM %1 ORDER BY Child")
                                     .arg(tables.tree));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i)
                row << q.value(i).toString();
            list << row;
        }
        return list;
    }
    QList<QStringList> select(const QString &sql)
    {
        QList<QStringList> list;
        QSqlQuery q = store.exec(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            list << row;
        }
        return list;
    }
    // Hidden files are listed too, so nothing left in the folder can escape the check.
    QStringList pictureFiles() { return QDir(pictureFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    test::TempWorkspace workspace;
    test::TempFolder chosen;
    store::Store store;
    schema::CatalogTables tables;
    QString pictureFolder;
};

// The listing has two groups and three parts. The washer has designation "_", quantity "*" and a
// blank English line. The trailing line has no English line after it, so it is never imported.
const QString kListing = QStringLiteral("Блок цилиндров\r\nCylinder block\r\n"
                                        "5  ДТ-001  Болт  4\r\nBolt\r\n"
                                        "5  _  Шайба  *\r\n\r\n"
                                        "Крышка в сборе\r\nCover\r\n"
                                        "6  ДТ-003  Прокладка  1\r\nGasket\r\n"
                                        "Лишняя строка");

TEST_F(TextImportTest, InAnEmptyTreeGroupsAreRootsAndPartsFollowTheirGroup)
{
    // The import gets no start node and no picture chooser.
    const TextImportResult result = import(kListing, std::nullopt);
    // Worked numbers: Child counts from 0 in listing order. Groups in an empty tree get Parent -1,
    // and each part takes the last group above it. FNN is the name and designation joined by "#",
    // and a group's Kol stays empty.
    const QList<QStringList> expected = {
        {"0", "-1", "Блок цилиндров", "_", "Блок цилиндров#_", "", "Cylinder block"},
        {"1", "0", "Болт", "ДТ-001", "Болт#ДТ-001", "4", "Bolt"},
        {"2", "0", "Шайба", "_", "Шайба#_", "0", ""},
        {"3", "-1", "Крышка в сборе", "_", "Крышка в сборе#_", "", "Cover"},
        {"4", "3", "Прокладка", "ДТ-003", "Прокладка#ДТ-003", "1", "Gasket"},
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(result.rows.size(), 5);
    // The last group written, Child 3, is returned for the next import.
    EXPECT_EQ(result.currentGroup, 3);
    // There is one report line per group and picture number: picture 5, shared by two parts, gives
    // one line. With no chooser, each file is reported as not connected.
    EXPECT_EQ(result.reportLines,
              QStringList({QStringLiteral("Блок цилиндров  рис.5,  файл - рисунок не подключен"),
                           QStringLiteral("Крышка в сборе  рис.6,  файл - рисунок не подключен")}));
}

TEST_F(TextImportTest, GroupsGoUnderTheStartNodeAndTheGroupNodeCarriesOver)
{
    import(QStringLiteral("Двигатель в сборе\r\nEngine\r\nКорпус рамы\r\nBody\r\n"), std::nullopt);
    // The second import starts with a part: it joins the group of the import before.
    const TextImportResult second = import(QStringLiteral("1  ДТ-9  Винт  2\r\nScrew\r\nГолова блока\r\nHead\r\n"
                                                          "2  ДТ-8  Гайка  1\r\nNut\r\n"),
                                           0, 1);
    const QList<QStringList> all = rows();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[2].mid(0, 3), QStringList({"2", "1", "Винт"}));
    EXPECT_EQ(all[3].mid(0, 3), QStringList({"3", "0", "Голова блока"}));
    EXPECT_EQ(all[4].mid(0, 3), QStringList({"4", "3", "Гайка"}));
    EXPECT_EQ(second.currentGroup, 3);

    // A start node that is gone, or none in a tree with rows: refused, nothing written.
    // No picture is asked for an import that cannot go on.
    int asked = 0;
    // Node 77 does not exist. The refusal comes before any picture is asked for, so asked stays 0.
    EXPECT_THROW(import(kListing, 77, 0, [&](const QString &) { ++asked; return QString(); }), store::StoreError);
    EXPECT_EQ(asked, 0);
    // With rows already in the tree, an import without a start node is refused.
    EXPECT_THROW(import(kListing, std::nullopt), store::StoreError);
    EXPECT_EQ(rows().size(), 5);
}

// Parts before the first group never go under a row that is not in the tree: with the group
// node of the import before gone (row 0 deleted), they go under the start node.
TEST_F(TextImportTest, PartsBeforeTheFirstGroupGoUnderTheStartNodeWhenTheGroupIsGone)
{
    import(QStringLiteral("Двигатель в сборе\r\nEngine\r\nКорпус рамы\r\nBody\r\n"), std::nullopt);
    // Row 0, the group the next call names as current, is deleted and row 1 moved to the root.
    // Parts before the listing's first group line then fall back to start node 1.
    store.exec(QStringLiteral("DELETE FROM %1 WHERE Child = 0").arg(tables.tree));
    store.exec(QStringLiteral("UPDATE %1 SET Parent = -1 WHERE Child = 1").arg(tables.tree));
    const TextImportResult result = import(QStringLiteral("1  ДТ-9  Винт  2\r\nScrew\r\nГолова блока\r\nHead\r\n"
                                                          "2  ДТ-8  Гайка  1\r\nNut\r\n"),
                                           1, 0);
    const QList<QStringList> all = rows();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[1].mid(0, 3), QStringList({"2", "1", "Винт"}));
    EXPECT_EQ(all[2].mid(0, 3), QStringList({"3", "1", "Голова блока"}));
    EXPECT_EQ(all[3].mid(0, 3), QStringList({"4", "3", "Гайка"}));
    EXPECT_EQ(result.currentGroup, 3);
}

TEST_F(TextImportTest, FiveAfterSixAfterFiveAsksAgain)
{
    // The chosen file names contain an apostrophe, checked later to be stored unchanged.
    const QString a = picture(QStringLiteral("Блок 'Б'.jpg"));
    const QString b = picture(QStringLiteral("cover.png"), "PNG");
    QStringList asked;
    QStringList answers{a, b, QString()};
    const QString listing = QStringLiteral("Блок 'Б'\r\nBlock\r\n"
                                           "5  ДТ-1  Болт  1\r\n\r\n"
                                           "5  ДТ-2  Винт  1\r\n\r\n"
                                           "6  ДТ-3  Ось  1\r\n\r\n"
                                           "5  ДТ-4  Палец  1\r\n\r\n");
    // The chooser is asked again each time the picture number differs from the previous part's.
    // The numbers 5, 5, 6, 5 therefore ask for 5, 6 and 5. The third answer is empty, so that
    // picture is reported as not connected and only 2 are stored.
    const TextImportResult result = import(listing, std::nullopt, 0, [&](const QString &number) {
        asked << number;
        return answers.takeFirst();
    });
    EXPECT_EQ(asked, QStringList({"5", "6", "5"}));
    EXPECT_EQ(result.reportLines, QStringList({QStringLiteral("Блок 'Б'  рис.5,  файл - Блок 'Б'.jpg"),
                                               QStringLiteral("Блок 'Б'  рис.6,  файл - cover.png"),
                                               QStringLiteral("Блок 'Б'  рис.5,  файл - рисунок не подключен")}));
    EXPECT_EQ(result.picturesStored, 2);
    // Names and stems with apostrophes are stored as they are.
    EXPECT_EQ(select(QStringLiteral("SELECT ChildD, FNNRDL, NameRis, NmRis FROM %1 ORDER BY rowid").arg(tables.pictureLinks)),
              QList<QStringList>({{"0", "Блок 'Б'#_", "Блок 'Б'", "1"}, {"0", "Блок 'Б'#_", "cover", "2"}}));
    // In an empty RisLink NmRis starts at 1. PathRis is a relative backslash path whose extension
    // follows the chosen file, and NameRis holds that file's stem.
    EXPECT_EQ(select(QStringLiteral("SELECT NmRis, PathRis FROM RisLink ORDER BY NmRis")),
              QList<QStringList>({{"1", "..\\Ris\\R1.jpg"}, {"2", "..\\Ris\\R2.png"}}));
    EXPECT_EQ(pictureFiles(), QStringList({"R1.jpg", "R2.png"}));
    // The stored copy keeps the source image size.
    EXPECT_EQ(QImage(QDir(pictureFolder).filePath(QStringLiteral("R2.png"))).size(), QSize(40, 30));
}

TEST_F(TextImportTest, AFailureMidwayLeavesEverythingAsItWas)
{
    import(QStringLiteral("Рама в сборе\r\nFrame\r\n"), std::nullopt);
    const QString good = picture(QStringLiteral("good.jpg"));
    const QString broken = chosen.file(QStringLiteral("broken.jpg"));
    // The second answer is a .jpg that holds text, so storing it must fail after the good picture
    // was taken.
    chosen.write(QStringLiteral("broken.jpg"), "not a picture");
    QStringList answers{good, broken};
    const QString listing = QStringLiteral("Узел крепления\r\nUnit\r\n1  А  Болт  1\r\n\r\n2  Б  Винт  1\r\n\r\n");
    // The StoreError undoes everything: no new rows, no link rows, and not even the file copied
    // for the good picture.
    EXPECT_THROW(import(listing, 0, 0, [&](const QString &) { return answers.takeFirst(); }), store::StoreError);
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM RisLink")).first().first(), QStringLiteral("0"));
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tables.pictureLinks)).first().first(), QStringLiteral("0"));
    EXPECT_EQ(pictureFiles(), QStringList());
}

TEST_F(TextImportTest, AnUnregisteredFileOfTheNewNameIsNotOverwritten)
{
    QDir().mkpath(pictureFolder);
    // A file named R1.jpg is placed without a RisLink row, which is the name the first new picture
    // would get.
    QFile stray(QDir(pictureFolder).filePath(QStringLiteral("R1.jpg")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("someone's file");
    stray.close();
    const QString good = picture(QStringLiteral("good.jpg"));
    // The import throws rather than overwrite the stray file, and it writes no rows.
    EXPECT_THROW(import(QStringLiteral("Узел крепления\r\nUnit\r\n1  А  Болт  1\r\n\r\n"), std::nullopt, 0,
                        [&](const QString &) { return good; }),
                 store::StoreError);
    EXPECT_EQ(rows().size(), 0);
    ASSERT_TRUE(stray.open(QIODevice::ReadOnly));
    EXPECT_EQ(stray.readAll(), QByteArray("someone's file"));
}

TEST(TextImportReportTest, BlockAppendedOrWrittenAnew)
{
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("ReportImport.txt"));
    // The block lays out as: a blank line, the timestamp, the source file, the product, a heading,
    // a blank line, then the given report lines.
    const QStringList block = importReportBlock(QDateTime(QDate(2026, 12, 13), QTime(8, 5, 7)), folder.file(QStringLiteral("a.txt")),
                                                QStringLiteral("Двигатель"), {QStringLiteral("Блок  рис.5,  файл - R.jpg")});
    ASSERT_EQ(block.size(), 7);
    EXPECT_EQ(block[0], QString());
    EXPECT_TRUE(block[1].startsWith(QStringLiteral("Импорт произведен: ")));
    EXPECT_EQ(block[2], QStringLiteral("Из файла: ") + folder.file(QStringLiteral("a.txt")));
    EXPECT_EQ(block[3], QStringLiteral("Для изделия: Двигатель"));
    EXPECT_EQ(block[4], QStringLiteral("Подключены следующие ветви и рисунки:"));
    EXPECT_EQ(block[5], QString());
    EXPECT_EQ(block[6], QStringLiteral("Блок  рис.5,  файл - R.jpg"));

    // Appending to a report that is not there creates it.
    writeImportReport(path, {QStringLiteral("один")}, false);
    // With false the line is appended, and each line ends with CRLF in UTF-8.
    writeImportReport(path, {QStringLiteral("два")}, false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("один\r\nдва\r\n"));
    file.close();
    // With true the file is rewritten, and the earlier lines are gone.
    writeImportReport(path, {QStringLiteral("три")}, true);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("три\r\n"));
}

} // namespace
