/*
 * Builds an old installation on disk for the legacy import and add tests. writeOldInstallation
 * first writes the Baza folder with Cat_Path.txt, Katalog and the OtrNormAuto1 template. It then
 * writes the data folder Baza/Item/Baza with the register, two catalogs' tables, the shared
 * tables, the pictures and the information pages. Tables are written by writeOldTable with the
 * field sets from legacy_sample; several are renamed afterwards so their names differ in letter
 * case. writeBytes and renameTo throw std::runtime_error on any failure, so a broken setup stops
 * the test.
 */
#include "legacy_fixture.h"

#include "legacy/code_page_1251.h"
#include "legacy/legacy_sample.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <stdexcept>

namespace ecat::test {

using namespace ecat::legacy;

namespace {

// Makes the parent folders first, so nested paths like img/truck.png can be written. A short write
// counts as a failure, just like a failed open.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
}

// QFile::rename does not replace an existing file, so each target name must be free.
void renameTo(const QString &folder, const QString &from, const QString &to)
{
    const QDir dir(folder);
    if (!QFile::rename(dir.filePath(from), dir.filePath(to)))
        throw std::runtime_error("cannot rename a fixture file");
}

} // namespace

QString oldDataFolder(const QString &folder)
{
    // The import tests also pass this folder, or Baza above it, directly as the place to import
    // from.
    return QDir(folder).filePath(QStringLiteral("Baza/Item/Baza"));
}

void writeOldInstallation(const QString &folder)
{
    const QDir root(folder);
    const QString baza = root.filePath(QStringLiteral("Baza"));
    const QString data = oldDataFolder(folder);
    // The path is encoded in code page 1251 with a CRLF ending.
    writeBytes(root.filePath(QStringLiteral("Baza/Cat_Path.txt")), toCp1251(QStringLiteral("C:\\Каталог\\Baza\\Item\\Baza\r\n")));
    // The import test expects DB_path rewritten to the new data folder, and the section name
    // "Раздел 1" kept.
    writeOldTable(baza, QStringLiteral("Katalog"), oldWorkspaceFields(),
                  {{QStringLiteral("C:\\Каталог\\Baza\\Item\\Baza"), QStringLiteral("Раздел 1")}});
    // The template holds two rows; the import test counts them in the copied template.
    writeOldTable(baza, QStringLiteral("OtrNormAuto1"), oldTreeFields(false),
                  {{0, -1, QStringLiteral("Двигатель"), QStringLiteral("_"), QStringLiteral("Двигатель#_"), QStringLiteral("1")},
                   {1, 0, QStringLiteral("Блок"), QStringLiteral("Б-1"), QStringLiteral("Блок#Б-1"), QStringLiteral("1")}});

    // The first catalog has page about1.htm, an introduction and the exported flag set. The second
    // has nulls for those and the flag cleared.
    writeOldTable(data, QStringLiteral("Modif"), oldRegisterFields(),
                  {{QStringLiteral("Грузовик"), QStringLiteral("Lorry"), QStringLiteral("Tree001"), QStringLiteral("RisDocLink001"),
                    QStringLiteral("ListPoz001"), QStringLiteral("Price001"), QStringLiteral("about1.htm"),
                    QStringLiteral("Введение к каталогу грузовика"), true},
                   {QStringLiteral("Двигатель"), QStringLiteral("Engine"), QStringLiteral("Tree002"), QStringLiteral("RisDocLink002"),
                    QStringLiteral("ListPoz002"), QStringLiteral("Price002"), QVariant(), QVariant(), false}});
    // The register's table and memo files end up as MODIF.db and modif.mb, so the reader must find
    // them whatever their letter case.
    renameTo(data, QStringLiteral("Modif.DB"), QStringLiteral("MODIF.db"));
    renameTo(data, QStringLiteral("Modif.MB"), QStringLiteral("modif.mb"));

    // Catalog 1: a tree with every field, a memo description, a picture link and positions.
    writeOldTable(data, QStringLiteral("Tree001"), oldTreeFields(true),
                  {{0, -1, QStringLiteral("Грузовик"), QStringLiteral("_"), QStringLiteral("Грузовик#_"), QStringLiteral("1"), false,
                    QVariant(), 0.0, QVariant(), QStringLiteral("Lorry"), QVariant(), 1, QVariant(),
                    QStringLiteral("Описание грузовика: кабина, рама и двигатель в сборе."), QStringLiteral("The lorry")},
                   {1, 0, QStringLiteral("Рама"), QStringLiteral("Р-100"), QStringLiteral("Рама#Р-100"), QStringLiteral("1"), true,
                    QStringLiteral("Группа"), 2.5, QVariant(), QStringLiteral("Frame"), QStringLiteral("R-100"), 1, QStringLiteral("123456")},
                   {2, 0, QStringLiteral("Кабина"), QStringLiteral("К-200"), QStringLiteral("Кабина#К-200"), QStringLiteral("1"), false,
                    QVariant(), QVariant(), QVariant(), QStringLiteral("Cab"), QStringLiteral("K-200"), 2},
                   {2, 0, QStringLiteral("Повтор"), QStringLiteral("_"), QStringLiteral("Повтор#_")}});
    // Row 0 links picture 1 as the illustration and picture 3 as the side picture. Row 1 links
    // picture 2, whose file is never written.
    writeOldTable(data, QStringLiteral("RisDocLink001"), oldPictureLinkFields(),
                  {{0, QStringLiteral("Грузовик#_"), QVariant(), QVariant(), QVariant(), QStringLiteral("Общий вид"),
                    QStringLiteral("General view"), 1, 3, QVariant()},
                   {1, QStringLiteral("Рама#Р-100"), QVariant(), QVariant(), QVariant(), QStringLiteral("Рама"), QVariant(), 2}});
    // Two positions lie on picture 1. The third row has no RisL, so the import leaves it out and
    // reports record 3.
    writeOldTable(data, QStringLiteral("ListPoz001"), oldPositionFields(),
                  {{1, QStringLiteral("Рама#Р-100"), 1, QStringLiteral("1"), QStringLiteral("Рама"), QStringLiteral("Р-100"), 10, 40, 10, 30},
                   {1, QStringLiteral("Кабина#К-200"), 2, QStringLiteral("2"), QStringLiteral("Кабина"), QStringLiteral("К-200"), 50, 20, 5, 25},
                   {QVariant(), QStringLiteral("Кабина#К-200"), 2, QStringLiteral("3")}});
    // One price type column holds one price and its date; after import they appear as Price1 and
    // DataAct1.
    writeOldTable(data, QStringLiteral("Price001"), oldPriceFields(1),
                  {{QStringLiteral("Рама#Р-100"), QStringLiteral("Рама"), QStringLiteral("Р-100"), 1500.5, QDate(2004, 3, 15)}});

    // Catalog 2: an older tree (no SortPoz to KatOpisEn), its files in lower case.
    const QString lower[] = {QStringLiteral("tree002"), QStringLiteral("risdoclink002"), QStringLiteral("listpoz002"),
                             QStringLiteral("price002")};
    // Written under lower-case names with the older field set. The loop below also lowers the
    // extension to ".db".
    writeOldTable(data, lower[0], oldTreeFields(false),
                  {{0, -1, QStringLiteral("Двигатель"), QStringLiteral("_"), QStringLiteral("Двигатель#_"), QStringLiteral("1")},
                   {1, 0, QStringLiteral("Поршень"), QStringLiteral("П-5"), QStringLiteral("Поршень#П-5"), QStringLiteral("6")}});
    // Empty tables are still written, so the second catalog has all four of its tables.
    writeOldTable(data, lower[1], oldPictureLinkFields(), {});
    writeOldTable(data, lower[2], oldPositionFields(), {});
    writeOldTable(data, lower[3], oldPriceFields(0), {});
    for (const QString &name : lower)
        renameTo(data, name + QStringLiteral(".DB"), name + QStringLiteral(".db"));

    // In the add test, the price 1500 for Рама#Р-100 clashes with the workspace's 999 and is left
    // out. The "120,5" text is what ends up in Znach.
    writeOldTable(data, QStringLiteral("Parts"), oldSharedFields(QStringLiteral("Parts")),
                  {{QStringLiteral("Рама#Р-100"), 1, QStringLiteral("1500"), QVariant()},
                   {QStringLiteral("Рама#Р-100"), 2, QStringLiteral("120,5"), QStringLiteral("120.5")},
                   {QStringLiteral("Поршень#П-5"), 2, QStringLiteral("0,4"), QVariant()}});
    // Characteristic 1 is in unit 2 and characteristic 2 in unit 3, which the add test renumbers
    // around its own units.
    writeOldTable(data, QStringLiteral("Har"), oldSharedFields(QStringLiteral("Har")),
                  {{1, QStringLiteral("Цена"), 2, true, QStringLiteral("Price")},
                   {2, QStringLiteral("Масса"), 3, false, QStringLiteral("Mass")}});
    writeOldTable(data, QStringLiteral("EdIzm"), oldSharedFields(QStringLiteral("EdIzm")),
                  {{1, QStringLiteral(" "), QVariant()}, {2, QStringLiteral("руб."), QVariant()}, {3, QStringLiteral("кг"), QStringLiteral("kg")}});
    // Picture 3 is an absolute Windows path under the old installation, while the file on disk is
    // g3.PNG. The import must map the path into the picture folder and match the name whatever its
    // case; the import test expects ..\Ris\G3.png.
    writeOldTable(data, QStringLiteral("RisLink"), oldSharedFields(QStringLiteral("RisLink")),
                  {{1, QStringLiteral("..\\Ris\\R1.jpg")},
                   {2, QStringLiteral("..\\Ris\\R2.jpg")},
                   {3, QStringLiteral("C:\\Каталог\\Baza\\Item\\Ris\\G3.png")}});
    // The add test's workspace already uses Price1, so this type becomes Price2 there.
    writeOldTable(data, QStringLiteral("NamePrice"), oldSharedFields(QStringLiteral("NamePrice")),
                  {{QStringLiteral("Оптовая"), QStringLiteral("Price1")}});
    writeOldTable(data, QStringLiteral("ShapkaZak"), oldSharedFields(QStringLiteral("ShapkaZak")),
                  {{QStringLiteral("Заказчик"), QStringLiteral("ООО \"Ромашка\""), true}});

    const QString ris = root.filePath(QStringLiteral("Baza/Item/Ris"));
    QDir().mkpath(ris);
    // One white image is saved both as R1.jpg and g3.PNG. R2.jpg is never written, so it is
    // reported missing.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!image.save(QDir(ris).filePath(QStringLiteral("R1.jpg")), "JPG") || !image.save(QDir(ris).filePath(QStringLiteral("g3.PNG")), "PNG"))
        throw std::runtime_error("cannot write a fixture picture");

    // The page in 1251 refers to a local image with a backslash path, to a sibling page, to a web
    // page and to ../secret.png outside the root. The import test checks that secret.png is never
    // created.
    writeBytes(root.filePath(QStringLiteral("about1.htm")),
               toCp1251(QStringLiteral("<html><body>О грузовике <img src=\"img\\truck.png\"> <a href=\"Second.htm\">завод</a>"
                                       " <a href=\"http://example.org/x.htm\">web</a> <img src=\"../secret.png\"></body></html>")));
    writeBytes(root.filePath(QStringLiteral("img/truck.png")), QByteArray("png bytes"));
    // An upper-case page name; the import test expects it copied under that name.
    writeBytes(root.filePath(QStringLiteral("SECOND.HTM")), toCp1251(QStringLiteral("<html><body>О заводе</body></html>")));
}

} // namespace ecat::test
