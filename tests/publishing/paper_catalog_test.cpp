/*
 * Checks paper catalog output end to end. preparePaperCatalog turns a request into a PreparedBook
 * of groups, lines, columns and drawings, and writePaperCatalog writes that book to one or more
 * numbered files in a chosen format. The fixture builds a small parts tree with characteristics,
 * values, drawings and a position in the workspace store. Results are read back through pdftotext,
 * pdfinfo, qpdf, pdftoppm, pdfimages and a headless office converter. Further tests compute column
 * widths with bookColumns and run the command-line paper command, once on a workspace made
 * read-only.
 */
#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "publishing/paper_catalog_bands.h"
#include "publishing/paper_catalog_book.h"
#include "report/export_formats.h"
#include "report/report_text.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "cli_runner.h"
#include "temp_workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ecat;
using namespace ecat::publishing;

namespace {

// Runs the program, waits up to timeoutMs and returns its standard output as UTF-8. A program that
// cannot start gives an empty string, so the checks that follow fail rather than crash.
QString runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(timeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &file, int page = 0)
{
    QStringList args;
    // Page 0 means the whole document; any other number limits the text to that one page through
    // -f and -l.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // -layout keeps each printed line together, so a contents entry and its page number stay on
    // one line for the pattern match. "-" sends the text to standard output.
    return runProgram(QStringLiteral("pdftotext"), args << QStringLiteral("-layout") << file << QStringLiteral("-"));
}

int pdfPages(const QString &file)
{
    // pdfinfo prints a Pages: line. When none is found, the capture is empty and toInt gives 0.
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(runProgram(QStringLiteral("pdfinfo"), {file})).captured(1).toInt();
}

// "title@page" per entry, children in brackets, as qpdf reads the outline back.
QString outlineOf(const QString &file)
{
    const QString json = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), file});
    // A std::function is used so the lambda can call itself for each entry's kids.
    // destpageposfrom1 is the 1-based page the entry opens.
    const std::function<QString(const QJsonArray &)> level = [&](const QJsonArray &items) {
        QStringList parts;
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            QString text = item[QStringLiteral("title")].toString() + QLatin1Char('@')
                           + QString::number(item[QStringLiteral("destpageposfrom1")].toInt());
            const QJsonArray kids = item[QStringLiteral("kids")].toArray();
            if (!kids.isEmpty())
                text += QLatin1Char('[') + level(kids) + QLatin1Char(']');
            parts << text;
        }
        return parts.join(QLatin1Char(' '));
    };
    // The outlines key holds the top-level entries. An unreadable answer gives an empty array and
    // so an empty string.
    return level(QJsonDocument::fromJson(json.toUtf8()).object()[QStringLiteral("outlines")].toArray());
}

report::ExportFileFormat formatNamed(const char *name)
{
    // The name must be a known format, since the optional is dereferenced without a check.
    return *report::formatNamed(QString::fromLatin1(name));
}

// A small catalog shaped like a parts book:
//   1 Двигатель (drawing R1 with a position)  — 2 Блок (7 Поршень П-10, 8 Кольцо К-9), 3 Болт М8,
//     4 Шайба "Ш_1", 5 Крышка (a drawing of its own, no parts), 6 Гайка М10
//   9 Рама (90 Лонжерон), 10 Кабина (100 Дверь): shown in that order, though "10" < "9" as text
//   11 Бампер: no parts, no drawing; 12 Фара: no parts, a drawing whose file is missing
class PaperCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.connect(workspace.dataFolder());
        tables = catalog::createCatalog(store, QStringLiteral("Книга"), QStringLiteral("Book"));
        struct Row { int child, parent, sortPoz; const char *group, *name, *designation, *quantity; };
        // SortPoz orders siblings. PozT is the group code printed before a heading, as in "1000
        // Двигатель". A Parent of -1 marks the top level.
        const Row rows[] = {
            {1, -1, 1, "1000", "Двигатель", "Д-245", "1"}, {2, 1, 1, "1002", "Блок", "Б-1", "1"},
            {7, 2, 1, "", "Поршень", "П-10", "4"},         {8, 2, 2, "", "Кольцо", "К-9", "12"},
            {3, 1, 2, "", "Болт", "М8", "6"},              {4, 1, 3, "", "Шайба", "Ш_1", "6"},
            {5, 1, 4, "", "Крышка", "КР-5", "1"},          {6, 1, 5, "", "Гайка", "М10", "2"},
            {9, -1, 2, "2800", "Рама", "Р-1", "1"},        {90, 9, 1, "", "Лонжерон", "Л-1", "2"},
            {10, -1, 3, "5000", "Кабина", "К-1", "1"},     {100, 10, 1, "", "Дверь", "Д-1", "2"},
            {11, -1, 4, "", "Бампер", "БМ-1", "1"},        {12, -1, 5, "", "Фара", "Ф-1", "2"},
        };
        const QStringList fields{QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("SortPoz"),
                                 QStringLiteral("PozT"),  QStringLiteral("NameSys"), QStringLiteral("Obozn"),
                                 QStringLiteral("FNN"),   QStringLiteral("Kol"),     QStringLiteral("GZak")};
        for (const Row &r : rows) {
            const QString name = QString::fromUtf8(r.name), designation = QString::fromUtf8(r.designation);
            store.insertRow(tables.tree, fields,
                            {r.child, r.parent, r.sortPoz, QString::fromUtf8(r.group), name, designation,
                             schema::itemKey(name, designation), QString::fromUtf8(r.quantity), 0});
            // keys maps each Child to its item key; values, picture links and positions are tied
            // to a node through that key.
            keys.insert(r.child, schema::itemKey(name, designation));
        }
        const QStringList har{QStringLiteral("HHar"), QStringLiteral("NameHar")};
        // Characteristic codes follow insertion order: ФНН is 2, Масса 3, Материал 4, and Х5 to Х9
        // are 5 to 9. The default request {2, 3, 4} therefore prints the first three.
        const char *names[] = {"ФНН", "Масса", "Материал", "Х5", "Х6", "Х7", "Х8", "Х9"};
        for (int i = 0; i < 8; ++i)
            store.insertRow(QStringLiteral("Har"), har, {i + 2, QString::fromUtf8(names[i])});
        // Values are stored by item key and characteristic code: Поршень gets an FNN and a mass,
        // Двигатель a mass, and Болт a material.
        value(7, 2, "1234567890123");
        value(7, 3, "0,35");
        value(1, 3, "410");
        value(3, 4, "Сталь");

        // mkpath makes the picture folder if it is missing, so the drawings can be saved.
        QDir().mkpath(pictureFolder());
        drawing(QStringLiteral("R1.png"), QSize(400, 300));
        drawing(QStringLiteral("R2.png"), QSize(200, 300));
        // Drawing numbers 1 to 3 tie a node to a RisLink path. R3.png is never written, so Фара's
        // drawing is missing.
        link(1, 1, QStringLiteral("Двигатель в сборе"), QStringLiteral("R1.png"));
        link(5, 2, QStringLiteral("Рис. 2. Крышка"), QStringLiteral("R2.png"));
        link(12, 3, QStringLiteral("Фара"), QStringLiteral("R3.png")); // no such file
        // Position "1" on drawing 1 points at Болт (child 3), with a box from x 50 to 120 and y 50
        // to 90.
        store.insertRow(tables.positions,
                        {QStringLiteral("RisL"), QStringLiteral("FNNL"), QStringLiteral("ChildL"), QStringLiteral("Poz"),
                         QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("Y1"), QStringLiteral("Y2")},
                        {1, keys[3], 3, QStringLiteral("1"), 50, 120, 50, 90});
    }

    QString pictureFolder() const { return catalog::pictureFolderOf(workspace.dataFolder()); }
    void value(int child, int har, const char *text)
    {
        // One Parts row per value, keyed by the node's item key and the characteristic code.
        store.insertRow(QStringLiteral("Parts"), {QStringLiteral("FNNP"), QStringLiteral("Har"), QStringLiteral("Znach")},
                        {keys[child], har, QString::fromUtf8(text)});
    }
    void drawing(const QString &name, QSize size)
    {
        // A white image with an ellipse inset by 10 pixels, so a rendered leader shows up as dark
        // pixels against it.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).drawEllipse(QRect(QPoint(10, 10), size - QSize(20, 20)));
        ASSERT_TRUE(image.save(QDir(pictureFolder()).filePath(name)));
    }
    void link(int child, int number, const QString &caption, const QString &file)
    {
        // Each picture needs two rows: the node's link with its caption and number, and RisLink's
        // path for that number, written relative as ..\Ris\name.
        store.insertRow(tables.pictureLinks, {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NameRis"), QStringLiteral("NmRis")},
                        {child, keys[child], caption, number});
        store.insertRow(QStringLiteral("RisLink"), {QStringLiteral("NmRis"), QStringLiteral("PathRis")},
                        {number, QString(QStringLiteral("..\\Ris\\") + file)});
    }

    // The default columns are codes 2, 3 and 4. The fixed date lets the title page text be
    // matched.
    PaperCatalogRequest request(QSet<int> codes = {2, 3, 4}) const
    {
        PaperCatalogRequest r;
        r.tables = tables;
        r.characteristics = std::move(codes);
        r.title = QStringLiteral("Каталог деталей");
        r.date = QDate(2026, 12, 13);
        return r;
    }
    PreparedBook prepare(const PaperCatalogRequest &r)
    {
        // Messages told during preparation are collected in told.
        return preparePaperCatalog(store, r, [this](const QString &m) { told << m; });
    }

    test::TempWorkspace workspace;
    test::TempFolder output;
    store::Store store;
    schema::CatalogTables tables;
    QHash<int, QString> keys;
    QStringList told;
};

// Up to seven characteristics are accepted. More are refused with a message naming how many to
// remove: eight asks for 1, nine for 2. An empty choice is refused too.
TEST_F(PaperCatalogTest, SevenCharacteristicsAreAcceptedEightRefusedWithTheNumberOneNoneRefused)
{
    const struct { QSet<int> codes; QString message; } cases[] = {
        {{2, 3, 4, 5, 6, 7, 8}, QString()},
        {{2, 3, 4, 5, 6, 7, 8, 9}, QStringLiteral("Выбрано слишком много характеристик. Уберите не меньше 1 характеристик.")},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, QStringLiteral("Выбрано слишком много характеристик. Уберите не меньше 2 характеристик.")},
        {{}, QStringLiteral("Не выбрано ни одной характеристики!!!")},
    };
    for (const auto &c : cases) {
        // Sost of code 1 is set before each case. A refused run must leave it at 1, and an
        // accepted run must clear it.
        store.exec(QStringLiteral("UPDATE Har SET Sost = 1 WHERE HHar = 1"));
        QString refused;
        try {
            prepare(request(c.codes));
        } catch (const PaperCatalogRefused &e) {
            refused = e.message();
        }
        EXPECT_EQ(refused, c.message);
        // A refused choice is not recorded; an accepted one is kept in Sost.
        const int sostOfPrice = store.scalar(QStringLiteral("SELECT Sost FROM Har WHERE HHar = 1")).toInt();
        const int ticked = store.scalar(QStringLiteral("SELECT COUNT(*) FROM Har WHERE Sost = 1")).toInt();
        if (c.message.isEmpty()) {
            EXPECT_EQ(sostOfPrice, 0);
            EXPECT_EQ(ticked, 7);
        } else {
            EXPECT_EQ(sostOfPrice, 1);
        }
    }
}

// Portrait is used only when it is wished and at most three characteristic columns are chosen.
// Four columns force landscape even when portrait is wished.
TEST_F(PaperCatalogTest, PortraitOnlyWithThreeColumnsOrFewerWhenItIsWished)
{
    const struct { QSet<int> codes; bool portrait; report::Orientation expected; } cases[] = {
        {{2, 3, 4}, true, report::Orientation::Portrait},
        {{2, 3, 4}, false, report::Orientation::Landscape},
        {{2, 3, 4, 5}, true, report::Orientation::Landscape},
        {{2}, true, report::Orientation::Portrait},
    };
    for (const auto &c : cases) {
        PaperCatalogRequest r = request(c.codes);
        r.portraitWished = c.portrait;
        EXPECT_EQ(prepare(r).page.orientation, c.expected) << c.codes.size() << c.portrait;
    }
    // The page a PDF reader shows: A4 on its side with four columns.
    PaperCatalogRequest r = request({2, 3, 4, 5});
    const QStringList files = writePaperCatalog(prepare(r), output.file(QStringLiteral("wide.pdf")), formatNamed("pdf"));
    ASSERT_EQ(files.size(), 1);
    // 842 x 595 points is an A4 page turned on its side.
    EXPECT_TRUE(runProgram(QStringLiteral("pdfinfo"), {files[0]}).contains(QStringLiteral("842 x 595")));
}

// Groups follow the tree depth first, in SortPoz order, so Блок and Крышка come under Двигатель
// before Рама. A node with neither parts nor a drawing link is left out.
TEST_F(PaperCatalogTest, GroupsFollowTheTreeAndItemsWithoutPartsAndPictureAreLeftOut)
{
    const PreparedBook book = prepare(request());
    QStringList headings;
    for (const BookGroup &group : book.data.groups)
        headings << group.heading;
    // Node 9 before node 10 as the tree shows them; Бампер (no parts, no drawing) is not there.
    EXPECT_EQ(headings, QStringList({QStringLiteral("1000 Двигатель"), QStringLiteral("1002 Блок"), QStringLiteral("Крышка"),
                                     QStringLiteral("2800 Рама"), QStringLiteral("5000 Кабина"), QStringLiteral("Фара")}));
    // A group's first line is the node itself, headed by its group code; its children follow in
    // SortPoz order. Values follow the chosen columns, so Двигатель with only a mass gives
    // "/410/". Шайба's designation Ш_1 comes out empty.
    const BookGroup &engine = book.data.groups[0];
    EXPECT_EQ(engine.caption, QStringLiteral("Рис.  Двигатель в сборе"));
    EXPECT_FALSE(engine.pictureOnly);
    QStringList lines;
    for (const BookLine &line : engine.lines)
        lines << line.name + QLatin1Char('|') + line.designation + QLatin1Char('|') + line.quantity + QLatin1Char('|')
                     + line.values.join(QLatin1Char('/'));
    EXPECT_EQ(lines, QStringList({QStringLiteral("1000 Двигатель|Д-245|1|/410/"), QStringLiteral("1002 Блок|Б-1|1|//"),
                                  QStringLiteral("Болт|М8|6|//Сталь"), QStringLiteral("Шайба||6|//"),
                                  QStringLiteral("Крышка|КР-5|1|//"), QStringLiteral("Гайка|М10|2|//")}));
    // parentGroup is an index into groups: Блок's parent is group 0, Двигатель, and top-level
    // groups have -1.
    EXPECT_EQ(book.data.groups[1].parentGroup, 0);
    // lines[1] is Поршень: its FNN and mass fill the first two columns, and its material is empty.
    EXPECT_EQ(book.data.groups[1].lines[1].values, QStringList({QStringLiteral("1234567890123"), QStringLiteral("0,35"), QString()}));
    EXPECT_EQ(book.data.groups[2].caption, QStringLiteral("Рис. 2. Крышка")); // not "Рис.  Рис. 2. …"
    // Крышка has a drawing but no parts, so its group holds the picture alone.
    EXPECT_TRUE(book.data.groups[2].pictureOnly);
    EXPECT_TRUE(book.data.groups[2].lines.isEmpty());
    EXPECT_EQ(book.data.groups[3].parentGroup, -1);
}

TEST_F(PaperCatalogTest, MissingIllustrationIsToldOnceAndDrawingsAreCachedWithTheirPositions)
{
    const PreparedBook book = prepare(request());
    // A missing drawing is told once. Drawings that exist are rendered with their positions into
    // name_1.jpg in the picture folder.
    EXPECT_EQ(told, QStringList({QStringLiteral("Необходимо подключить иллюстрацию к изделию: Фара")}));
    EXPECT_TRUE(QFile::exists(QDir(pictureFolder()).filePath(QStringLiteral("R1_1.jpg"))));
    EXPECT_TRUE(QFile::exists(QDir(pictureFolder()).filePath(QStringLiteral("R2_1.jpg"))));
    // book.pictures is indexed like book.data.groups: 0 is Двигатель and 5 is Фара.
    ASSERT_TRUE(book.pictures[0]);
    EXPECT_EQ(book.pictures[0]->size(), QSize(400, 300));
    EXPECT_FALSE(book.pictures[5]); // Фара: printed without a picture
    // The rendering is the one printed: the leader is drawn in.
    const QImage cached(QDir(pictureFolder()).filePath(QStringLiteral("R1_1.jpg")));
    // (85, 70) is the centre of Болт's position box (x 50 to 120, y 50 to 90), where the drawn
    // leader must be dark.
    EXPECT_LT(qGray(cached.pixel(85, 70)), 128);

    // The preview holds no picture: each is read when its page is painted.
    const report::Document document = paperCatalogDocument(book);
    int sources = 0;
    for (const report::Page &page : document.pages)
        for (const report::PlacedBand &band : page.bands)
            for (const report::PictureItem &picture : band.pictures) {
                EXPECT_TRUE(picture.image.isNull());
                sources += picture.source ? 1 : 0;
            }
    // Two groups carry a picture source, Двигатель and Крышка; Фара has none.
    EXPECT_EQ(sources, 2);
}

TEST_F(PaperCatalogTest, PdfReadsBackWithTitleContentsTablesIndexAndOutline)
{
    const QStringList files = writePaperCatalog(prepare(request()), output.file(QStringLiteral("book.pdf")), formatNamed("pdf"));
    // A single file still takes 001 before its suffix.
    ASSERT_EQ(files, QStringList({output.file(QStringLiteral("book001.pdf"))}));
    const QString pdf = files[0];
    const int pages = pdfPages(pdf);
    // The last page holds the index that is read below.
    ASSERT_GE(pages, 7);
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Каталог деталей")));
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("13.12.2026")));
    const QString contents = pdfText(pdf, 2);
    EXPECT_TRUE(contents.contains(QStringLiteral("Содержание")));

    // Each group's page as the contents give it is the page its heading stands on, and the
    // outline opens the same page, nested as the tree nests the groups.
    const QStringList groups{QStringLiteral("1000 Двигатель"), QStringLiteral("1002 Блок"), QStringLiteral("Крышка"),
                             QStringLiteral("2800 Рама"), QStringLiteral("5000 Кабина"), QStringLiteral("Фара")};
    QStringList outline;
    QHash<QString, int> pageOf;
    // For each group, the number at the end of its contents line is taken as its page. That page
    // must hold the group's heading and the page label with the same number.
    for (const QString &group : groups) {
        const QRegularExpression line(QRegularExpression::escape(group) + QStringLiteral("\\s+(\\d+)\\s*$"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(contents);
        ASSERT_TRUE(match.hasMatch()) << group.toStdString() << contents.toStdString();
        const int page = match.captured(1).toInt();
        pageOf.insert(group, page);
        EXPECT_TRUE(pdfText(pdf, page).contains(group)) << group.toStdString() << " on " << page;
        EXPECT_TRUE(pdfText(pdf, page).contains(QStringLiteral("Страница %1").arg(page)));
    }
    const auto at = [&](const QString &g) { return QString(g + QLatin1Char('@') + QString::number(pageOf[g])); };
    // The expected outline has the contents on page 2, Блок and Крышка nested under Двигатель, the
    // other groups at top level, and the index on the last page.
    const QString expected = QStringLiteral("Содержание@2 %1[%2 %3] %4 %5 %6 Указатель обозначений@%7")
                                 .arg(at(groups[0]), at(groups[1]), at(groups[2]), at(groups[3]), at(groups[4]), at(groups[5]))
                                 .arg(pages);
    EXPECT_EQ(outlineOf(pdf), expected);

    // The picture page holds the caption; the table follows with the chosen columns' values.
    EXPECT_TRUE(pdfText(pdf, pageOf[groups[0]]).contains(QRegularExpression(QStringLiteral("Рис\\.\\s+Двигатель в сборе"))));
    const QString blockTable = pdfText(pdf, pageOf[groups[1]]);
    EXPECT_TRUE(blockTable.contains(QStringLiteral("ФНН")));
    EXPECT_TRUE(blockTable.contains(QStringLiteral("1234567890123")));
    EXPECT_TRUE(blockTable.contains(QStringLiteral("П-10")));

    // The index: designations in ascending order with their group and page; "Ш_1" prints empty.
    const QString index = pdfText(pdf, pages);
    EXPECT_TRUE(index.contains(QStringLiteral("Указатель обозначений")));
    // The index order is checked by the first occurrence of each designation in its text.
    const qsizetype d = index.indexOf(QStringLiteral("Д-1")), k = index.indexOf(QStringLiteral("К-9")),
                    m8 = index.indexOf(QStringLiteral("М8")), m10 = index.indexOf(QStringLiteral("М10"));
    EXPECT_TRUE(d >= 0 && d < k && k < m8 && m8 < m10) << index.toStdString();
    // The whole document's text is searched, not only the index, so Ш_1 is printed nowhere.
    EXPECT_FALSE(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Ш_1")));
}

// Rendering the drawings while the book is written gives the same pages as rendering them
// first; a drawing that cannot be read is told once, by the writer.
TEST_F(PaperCatalogTest, DrawingsRenderedWhileWritingLookAsRenderedBeforeAndADamagedOneIsToldOnce)
{
    // R3.png, Фара's drawing, now exists but cannot be read as a picture.
    QFile damaged(QDir(pictureFolder()).filePath(QStringLiteral("R3.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x89PNG\r\n\x1a\n not a picture");
    damaged.close();
    const QString missing = QStringLiteral("Необходимо подключить иллюстрацию к изделию: Фара");
    // Renderings are removed before each run, so each run renders the drawings anew.
    const auto removeRenderings = [&] {
        for (const QString &name : QDir(pictureFolder()).entryList({QStringLiteral("*_1.jpg")}))
            QFile::remove(QDir(pictureFolder()).filePath(name));
    };
    // Rasterises each page at 100 dpi with pdftoppm and returns the image files' bytes in name
    // order, so two PDFs can be compared page by page.
    const auto pages = [&](const QString &pdf, const QString &prefix) {
        runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), pdf, output.file(prefix)});
        QList<QByteArray> images;
        for (const QString &name : QDir(output.path()).entryList({prefix + QStringLiteral("*.ppm")}, QDir::Files, QDir::Name)) {
            QFile file(output.file(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            images << file.readAll();
        }
        return images;
    };

    removeRenderings();
    const QStringList before = writePaperCatalog(prepare(request()), output.file(QStringLiteral("before.pdf")), formatNamed("pdf"));
    // Rendering at preparation tells the unreadable drawing once, during preparation.
    EXPECT_EQ(told, QStringList({missing}));

    removeRenderings();
    told.clear();
    PaperCatalogRequest r = request();
    // With renderWhileWriting set, preparation tells nothing and writes no rendering. The writer,
    // given its own message sink, tells the drawing once and leaves the renderings behind.
    r.renderWhileWriting = true;
    const PreparedBook book = prepare(r);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(pictureFolder()).filePath(QStringLiteral("R1_1.jpg")))) << "rendered while writing";
    const QStringList after = writePaperCatalog(book, output.file(QStringLiteral("after.pdf")), formatNamed("pdf"), {},
                                                [this](const QString &m) { told << m; });
    EXPECT_EQ(told, QStringList({missing}));
    EXPECT_TRUE(QFile::exists(QDir(pictureFolder()).filePath(QStringLiteral("R1_1.jpg"))));
    EXPECT_TRUE(QFile::exists(QDir(pictureFolder()).filePath(QStringLiteral("R2_1.jpg"))));

    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(after.size(), 1);
    const QList<QByteArray> beforePages = pages(before[0], QStringLiteral("before"));
    ASSERT_GE(beforePages.size(), 7);
    // Pages rendered both ways must be byte-identical images, and the outlines must be equal.
    EXPECT_TRUE(beforePages == pages(after[0], QStringLiteral("after")));
    EXPECT_EQ(outlineOf(after[0]), outlineOf(before[0]));
}

TEST_F(PaperCatalogTest, ContentsAndIndexCanBeLeftOut)
{
    PaperCatalogRequest r = request();
    // With contents, index and title all off, the first page starts with the first group.
    r.contents = false;
    r.index = false;
    r.title.reset();
    const QStringList files = writePaperCatalog(prepare(r), output.file(QStringLiteral("bare.pdf")), formatNamed("pdf"));
    const QString text = runProgram(QStringLiteral("pdftotext"), {files.value(0), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("1000 Двигатель")));
    EXPECT_FALSE(text.contains(QStringLiteral("Содержание")));
    EXPECT_FALSE(text.contains(QStringLiteral("Указатель обозначений")));
    EXPECT_FALSE(text.contains(QStringLiteral("Каталог деталей")));
    EXPECT_TRUE(pdfText(files.value(0), 1).contains(QStringLiteral("1000 Двигатель")));
}

// Twelve groups: RTF files of five groups, PDF files of ten, page numbers running on.
class TwelveGroupsTest : public PaperCatalogTest {
protected:
    // The fixture's tree and picture links are replaced by twelve top-level nodes with one part
    // each. Only node 1 keeps a drawing link, number 1, whose RisLink row from the fixture still
    // names R1.png.
    void SetUp() override
    {
        PaperCatalogTest::SetUp();
        store.exec(QStringLiteral("DELETE FROM %1").arg(tables.tree));
        store.exec(QStringLiteral("DELETE FROM %1").arg(tables.pictureLinks));
        const QStringList fields{QStringLiteral("Child"), QStringLiteral("Parent"), QStringLiteral("SortPoz"),
                                 QStringLiteral("NameSys"), QStringLiteral("Obozn"), QStringLiteral("FNN"), QStringLiteral("Kol")};
        for (int g = 1; g <= 12; ++g) {
            const QString name = QStringLiteral("Узел %1").arg(g);
            // A Parent of -1 and a SortPoz of g keep the nodes in numeric order.
            store.insertRow(tables.tree, fields, {g, -1, g, name, QString(), schema::itemKey(name, QString()), QStringLiteral("1")});
            const QString part = QStringLiteral("Деталь %1").arg(g);
            store.insertRow(tables.tree, fields,
                            {100 + g, g, 1, part, QStringLiteral("Д-%1").arg(g), schema::itemKey(part, QString()), QStringLiteral("2")});
        }
        store.insertRow(tables.pictureLinks, {QStringLiteral("ChildD"), QStringLiteral("FNNRDL"), QStringLiteral("NameRis"), QStringLiteral("NmRis")},
                        {1, schema::itemKey(QStringLiteral("Узел 1"), QString()), QStringLiteral("Узел 1"), 1});
    }
};

// RTF splits the book into files of five groups and PDF into files of ten. Each file's page
// numbers carry on from the previous file.
TEST_F(TwelveGroupsTest, RtfMakesThreeFilesWithTheTitleInTheFirstAndPageNumbersRunningOn)
{
    const PreparedBook book = prepare(request());
    const QStringList files = writePaperCatalog(book, output.file(QStringLiteral("book.rtf")), formatNamed("rtf"));
    ASSERT_EQ(files, QStringList({output.file(QStringLiteral("book001.rtf")), output.file(QStringLiteral("book002.rtf")),
                                  output.file(QStringLiteral("book003.rtf"))}));
    // Where each file's page numbers start, as the PDF of the same book numbers its pages.
    const QStringList pdfs = writePaperCatalog(book, output.file(QStringLiteral("book.pdf")), formatNamed("pdf"));
    ASSERT_EQ(pdfs.size(), 2);
    // The RTF control word \pgnstarts sets a section's first page number; the first match in each
    // file is read.
    const QRegularExpression start(QStringLiteral("\\\\pgnstarts(\\d+)"));
    QList<int> starts;
    for (const QString &file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromLatin1(f.readAll());
        starts << start.match(rtf).captured(1).toInt();
    }
    // The first file: the title page (1), the contents (2), group 1's picture (3) and table (4),
    // groups 2–5 on page 5 (a group after a picture starts a page, the others follow on); the
    // second file starts at 6 with groups 6–10, the third at 7.
    EXPECT_EQ(starts, QList<int>({1, 6, 7}));

    // LibreOffice opens every file: the title in the first only, each file's five groups. (It
    // numbers each file's pages from 1: it does not read a section's start number.)
    const QString converted = output.file(QStringLiteral("pdf"));
    // -env:UserInstallation points the converter at a profile folder inside output, so it does not
    // use the user's own profile.
    runProgram(QStringLiteral("soffice"),
               QStringList{QStringLiteral("-env:UserInstallation=file://") + output.file(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf:writer_pdf_Export"),
                           QStringLiteral("--outdir"), converted} + files,
               240000);
    // The converter keeps each input's base name, so bookNNN.rtf becomes bookNNN.pdf with
    // three-digit zero padding.
    const auto office = [&](int n) { return QDir(converted).filePath(QStringLiteral("book%1.pdf").arg(n, 3, 10, QLatin1Char('0'))); };
    const auto textOf = [&](int n) { return runProgram(QStringLiteral("pdftotext"), {office(n), QStringLiteral("-")}); };
    // File 1 holds the title and groups up to 5, file 2 groups 6 to 10, and file 3 groups 11 and
    // 12 with the index.
    EXPECT_TRUE(textOf(1).contains(QStringLiteral("Каталог деталей")));
    EXPECT_TRUE(textOf(1).contains(QStringLiteral("Деталь 5")));
    EXPECT_FALSE(textOf(1).contains(QStringLiteral("Деталь 6")));
    EXPECT_FALSE(textOf(2).contains(QStringLiteral("Каталог деталей")));
    EXPECT_TRUE(textOf(2).contains(QStringLiteral("Деталь 10")));
    EXPECT_FALSE(textOf(2).contains(QStringLiteral("Деталь 11")));
    EXPECT_TRUE(textOf(3).contains(QStringLiteral("Деталь 12")));
    EXPECT_TRUE(textOf(3).contains(QStringLiteral("Указатель обозначений")));

    // The second PDF file numbers its pages after the first's, and its outline opens its own.
    const int firstPages = pdfPages(pdfs[0]);
    // The second PDF's first page carries the label of the page after the first file's last page.
    EXPECT_TRUE(pdfText(pdfs[1], 1).contains(QStringLiteral("Страница %1").arg(firstPages + 1)));
    // Its outline gives pages within its own file, so Узел 11 opens page 1.
    EXPECT_TRUE(outlineOf(pdfs[1]).startsWith(QStringLiteral("Узел 11@1 Узел 12@")));

    // Formats without files of a few groups write one file, numbered all the same.
    EXPECT_EQ(writePaperCatalog(book, output.file(QStringLiteral("all.htm")), formatNamed("htm")),
              QStringList({output.file(QStringLiteral("all001.htm"))}));
}

TEST(PaperCatalogColumns, FreeWidthIsSharedAndFnnAndDesignationsStayOnOneLine)
{
    BookData book;
    report::PageSetup portrait;
    book.columns = {{2, QStringLiteral("Масса")}, {3, QStringLiteral("Материал")}, {4, QStringLiteral("Цвет")}};
    // bookColumns returns three fixed columns, column 1 holding the designation, then one column
    // per chosen characteristic; column 3 is the first characteristic.
    QVector<BookColumn> c = bookColumns(book, portrait);
    // F = 575 − 382 − 3 × 58 = 19: b = 3, e = 2.
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c[0].width, 223);
    EXPECT_EQ(c[1].left, 227);
    EXPECT_EQ(c[1].width, 103);
    EXPECT_EQ(c[2].left, 331);
    EXPECT_EQ(c[3].left, 382 + 9 + 2);
    EXPECT_EQ(c[4].left, 382 + 9 + 2 + 58 + 2);
    EXPECT_EQ(c[5].width, 59);

    // Seven columns on a landscape page leave an FNN column too narrow for thirteen digits.
    report::PageSetup landscape;
    landscape.orientation = report::Orientation::Landscape;
    book.columns = {{2, QStringLiteral("ФНН")}, {3, QStringLiteral("Б")}, {4, QStringLiteral("В")}, {5, QStringLiteral("Г")},
                    {6, QStringLiteral("Д")}, {7, QStringLiteral("Е")}, {8, QStringLiteral("Ж")}};
    BookGroup group;
    // An 18-character designation and a 13-digit FNN are the widest texts. At 8 points, each must
    // fit its column on one line.
    group.lines << BookLine{1, QStringLiteral("Изделие"), QStringLiteral("ABCD.123456.789-01"), QStringLiteral("1"),
                            {QStringLiteral("1234567890123")}};
    book.groups << group;
    c = bookColumns(book, landscape);
    report::TextStyle style;
    style.pointSize = 8;
    for (int column : {1, 3}) {
        const QString widest = column == 1 ? group.lines[0].designation : group.lines[0].values[0];
        const report::WrappedText wrapped = report::wrapText(widest, style, c[column].width);
        EXPECT_EQ(wrapped.lines.size(), 1) << column;
    }
    // No column may start before the one on its left ends.
    for (int i = 1; i < c.size(); ++i)
        EXPECT_GE(c[i].left, c[i - 1].left + c[i - 1].width) << i;
}

} // namespace

namespace {

// `ecat-cli paper` end to end on the demo workspace.
TEST(PaperCatalogCli, WritesNumberedFilesAndRefusesEightColumnsWithTheMessage)
{
    test::TempFolder folder;
    const auto run = [&](QStringList arguments) {
        return test::runCli(QStringList{QStringLiteral("--workspace"), folder.path()} + arguments);
    };
    // demo fills the workspace first; paper then reads Tree001 from it.
    ASSERT_EQ(run({QStringLiteral("demo")}).code, 0);
    const test::CliRun book = run({QStringLiteral("paper"), QStringLiteral("Tree001"), QStringLiteral("--out"), folder.file(QStringLiteral("b.pdf")),
                                   QStringLiteral("--title"), QStringLiteral("Каталог"), QStringLiteral("--columns"), QStringLiteral("ФНН,Масса"),
                                   QStringLiteral("--no-index")});
    ASSERT_EQ(book.code, 0) << book.err.toStdString();
    const QStringList files = book.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(files.size(), 2);
    EXPECT_EQ(files[0], folder.file(QStringLiteral("b001.pdf")));
    EXPECT_EQ(files[1], folder.file(QStringLiteral("b002.pdf")));
    EXPECT_TRUE(book.err.isEmpty()) << book.err.toStdString(); // no progress lines into a pipe
    const QString text = runProgram(QStringLiteral("pdftotext"), {files[0], QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Каталог")));
    EXPECT_TRUE(text.contains(QStringLiteral("Содержание")));
    // --no-index leaves the index out of the last file.
    EXPECT_FALSE(runProgram(QStringLiteral("pdftotext"), {files.last(), QStringLiteral("-")}).contains(QStringLiteral("Указатель обозначений")));

    // Eight names, one more than the seven allowed.
    const test::CliRun tooMany = run({QStringLiteral("paper"), QStringLiteral("Tree001"), QStringLiteral("--out"), folder.file(QStringLiteral("c.pdf")),
                                      QStringLiteral("--columns"),
                                      QStringLiteral("Цена,ФНН,Масса,Материал,Обозначение при заказе,Габаритные размеры,Примечание,Стандарт на изготовление")});
    EXPECT_EQ(tooMany.code, 1);
    EXPECT_TRUE(tooMany.err.contains(QStringLiteral("Выбрано слишком много характеристик. Уберите не меньше 1 характеристик.")))
        << tooMany.err.toStdString();
    // The refusal writes no file at all.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("c001.pdf"))));
    EXPECT_EQ(run({QStringLiteral("paper"), QStringLiteral("Tree001"), QStringLiteral("--out"), folder.file(QStringLiteral("d.pdf"))}).code, 2);
}

} // namespace

namespace {

// A catalog on read-only media prints: the choice is not kept and the drawings, which have no
// cache there, are rendered with their positions when their pages are drawn.
TEST(PaperCatalogCli, ReadOnlyCatalogPrintsWithItsDrawings)
{
    test::TempFolder folder;
    const QString workspace = folder.file(QStringLiteral("ws"));
    QDir().mkpath(workspace);
    ASSERT_EQ(test::runCli({QStringLiteral("--workspace"), workspace, QStringLiteral("demo")}).code, 0);
    {
        store::Store store;
        // The store is opened and dropped inside its own block after useRollbackJournal, so no
        // connection is open when the files become read-only.
        store.connect(catalog::WorkspacePaths(workspace).defaultDataFolder());
        store.useRollbackJournal();
    }
    const QDir pictures(catalog::pictureFolderOf(catalog::WorkspacePaths(workspace).defaultDataFolder()));
    // Renderings already present before the run; the read-only run must add none.
    const QStringList cachedBefore = pictures.entryList({QStringLiteral("*_1.jpg")});
    QStringList everything;
    // Every entry under the workspace, hidden ones included, plus the workspace folder itself, is
    // made readable only. Folders also keep execute rights so they can be listed and entered.
    QDirIterator it(workspace, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << it.next();
    everything << workspace;
    for (const QString &path : everything) {
        QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (QFileInfo(path).isDir())
            read |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, read);
    }
    // The temp folder must be readable and enterable by others, or an unprivileged user could not
    // reach the workspace or the output folder.
    QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFile::ReadOther | QFile::ExeOther);
    const QString out = folder.file(QStringLiteral("out"));
    QDir().mkpath(out);
    // The output folder is opened to every user, so the unprivileged run can write its PDF there.
    QFile::setPermissions(out, QFile::Permissions(0x7777));
    // Root writes whatever the rights say, so the catalog is read as an unprivileged user.
    QStringList runner{test::cliProgram()};
    // Under root, the CLI runs through setpriv with the given user and group ids and no extra
    // groups; without setpriv the test is skipped.
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is needed to read as an unprivileged user";
        runner = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                  test::cliProgram()};
    }
    QProcess process;
    // The CLI is started with the runner prefix, so the same arguments work whether or not setpriv
    // wraps it.
    process.start(runner.first(), runner.mid(1) + QStringList{QStringLiteral("--workspace"), workspace, QStringLiteral("paper"),
                                                                QStringLiteral("Tree002"), QStringLiteral("--out"),
                                                                QDir(out).filePath(QStringLiteral("b.pdf")), QStringLiteral("--columns"),
                                                                QStringLiteral("ФНН")});
    const test::CliRun book = test::finishCli(process);
    // Owner write rights are restored before any assertion, so the temp folders can be removed
    // even when the run failed.
    for (const QString &path : everything)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    ASSERT_EQ(book.code, 0) << book.err.toStdString();
    const QString pdf = QDir(out).filePath(QStringLiteral("b001.pdf"));
    EXPECT_TRUE(book.err.isEmpty()) << book.err.toStdString(); // no drawing is missing
    // The drawing's page holds a picture.
    EXPECT_TRUE(runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).contains(QStringLiteral("image")));
    EXPECT_EQ(pictures.entryList({QStringLiteral("*_1.jpg")}), cachedBefore); // nothing written there
}

} // namespace
