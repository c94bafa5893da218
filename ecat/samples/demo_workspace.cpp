/*
 * Builds a demonstration workspace with two catalogs in a staging folder and moves it into place
 * only once all of it is written. createDemoWorkspace opens a store in the staged data folder and,
 * inside one transaction, adds the unit and characteristic dictionary. A DemoBuilder then fills
 * each catalog through a CatalogWriter: systems at the top, assemblies beneath them, and parts
 * taken in turn from a fixed pool. Parts get characteristic values and side pictures, and every
 * assembly and system gets a callout illustration. The builder's set of valued keys and its
 * picture counter persist across both catalogs. After the commit, the norm template and four HTML
 * pages are written and the staging is committed.
 */
#include "samples/demo_workspace.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/workspace.h"
#include "catalog/workspace_init.h"
#include "catalog/workspace_staging.h"
#include "platform/text_files.h"
#include "samples/assembly_drawing.h"
#include "samples/catalog_writer.h"
#include "samples/vector_sketch.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>

namespace ecat::samples {

using store::Store;
using store::StoreError;

namespace {

// Characteristics of the demo, after the seeded price (1).
enum Characteristic { kPrice = 1, kFnn = 2, kMass = 3, kMaterial = 4, kOrderDesignation = 5, kDimensions = 6,
                      // These numbers are the HHar values used both in the Har rows that
                      // addDictionary inserts and in the Parts rows that CatalogWriter::addValue
                      // writes.
                      kNote = 7, kStandard = 8 };

// One entry of the part pool. fastener decides whether the part gets an empty designation, a
// quantity of 2 to 6 instead of 1 to 2, and a standard instead of dimensions and an order
// designation.
struct Part {
    const char *name;
    const char *nameEn;
    const char *material;
    const char *materialEn;
    double mass;   // kg
    double price;  // roubles
    bool fastener; // standard part: the same item wherever it is used
};

// fillCatalog's part cursor walks this pool cyclically, so its size decides when names start to
// repeat within a catalog.
const Part kParts[] = {
    {"Болт М8х20", "Bolt M8x20", "Сталь 35", "Steel 35", 0.012, 4.5, true},
    {"Гайка М8", "Nut M8", "Сталь 20", "Steel 20", 0.005, 2.1, true},
    {"Шайба 8", "Washer 8", "Сталь 08кп", "Steel 08", 0.002, 0.8, true},
    {"Шпилька М10х35", "Stud M10x35", "Сталь 40Х", "Steel 40Cr", 0.021, 9.9, true},
    {"Прокладка", "Gasket", "Паронит", "Paronite", 0.015, 38.0, false},
    {"Кронштейн", "Bracket", "Сталь 10", "Steel 10", 0.42, 214.0, false},
    {"Крышка", "Cover", "Алюминиевый сплав АК7", "Aluminium alloy AK7", 0.65, 480.0, false},
    {"Втулка", "Bush", "Бронза БрО5Ц5С5", "Bronze", 0.08, 96.0, false},
    {"Пружина", "Spring", "Сталь 65Г", "Steel 65Mn", 0.05, 57.0, false},
    {"Уплотнитель", "Seal", "Резина", "Rubber", 0.03, 44.0, false},
    {"Подшипник 6205", "Bearing 6205", "Сталь ШХ15", "Steel ShKh15", 0.13, 310.0, true},
    {"Палец", "Pin", "Сталь 45", "Steel 45", 0.11, 88.0, false},
    {"Рычаг", "Lever", "Сталь 45", "Steel 45", 0.74, 390.0, false},
    {"Кольцо стопорное", "Retaining ring", "Сталь 65Г", "Steel 65Mn", 0.004, 3.6, true},
    {"Манжета", "Lip seal", "Резина", "Rubber", 0.02, 61.0, false},
    {"Корпус", "Housing", "Чугун СЧ20", "Cast iron SCh20", 3.9, 1850.0, false},
    {"Фланец", "Flange", "Сталь 20", "Steel 20", 0.9, 420.0, false},
    {"Хомут", "Clamp", "Сталь 08кп", "Steel 08", 0.03, 22.0, true},
    {"Шланг", "Hose", "Резина", "Rubber", 0.21, 140.0, false},
    {"Штуцер", "Union", "Латунь ЛС59", "Brass", 0.06, 75.0, false},
    {"Датчик", "Sensor", "Пластмасса", "Plastic", 0.09, 690.0, false},
    {"Пробка", "Plug", "Сталь 20", "Steel 20", 0.04, 18.0, false},
    {"Вал", "Shaft", "Сталь 40Х", "Steel 40Cr", 2.4, 1320.0, false},
    {"Шестерня", "Gear", "Сталь 25ХГТ", "Steel 25CrMnTi", 1.1, 980.0, false},
    {"Тяга", "Rod", "Сталь 35", "Steel 35", 0.8, 360.0, false},
    {"Наконечник", "Tip", "Сталь 40Х", "Steel 40Cr", 0.5, 540.0, false},
};

struct Assembly {
    const char *name;
    const char *nameEn;
    int parts; // how many parts of the pool it takes
};

struct System {
    const char *name;
    const char *nameEn;
    const char *code; // designation prefix
    QList<Assembly> assemblies;
};

// Built once on the first call and returned by reference; every assembly lists how many pool parts
// it takes.
const QList<System> &lorrySystems()
{
    static const QList<System> systems = {
        {"Двигатель", "Engine", "245",
         {{"Блок цилиндров", "Cylinder block", 10},
          {"Кривошипно-шатунный механизм", "Crank mechanism", 9},
          {"Система смазки", "Lubrication system", 8}}},
        {"Сцепление", "Clutch", "4320-16",
         {{"Корзина сцепления", "Clutch cover", 8}, {"Привод сцепления", "Clutch drive", 9}}},
        {"Коробка передач", "Gearbox", "4320-17",
         {{"Картер коробки передач", "Gearbox housing", 10}, {"Механизм переключения передач", "Gear shift mechanism", 9}}},
        {"Передний мост", "Front axle", "4320-23",
         {{"Балка моста", "Axle beam", 8}, {"Ступица колеса", "Wheel hub", 10}, {"Рулевая тяга", "Tie rod", 7}}},
        {"Тормозная система", "Brake system", "4320-35",
         {{"Тормозной механизм", "Brake mechanism", 10}, {"Тормозная камера", "Brake chamber", 8}}},
        {"Кабина", "Cab", "4320-50",
         {{"Дверь кабины", "Cab door", 9}, {"Сиденье водителя", "Driver's seat", 8}}},
    };
    return systems;
}

// The engine catalog has a single system with four assemblies, and its first assembly shares name
// and code with the lorry's first one.
const QList<System> &engineSystems()
{
    static const QList<System> systems = {
        {"Двигатель Д-245.7", "Engine D-245.7", "245",
         {{"Блок цилиндров", "Cylinder block", 10},
          {"Головка цилиндров", "Cylinder head", 9},
          {"Система охлаждения", "Cooling system", 8},
          {"Топливная аппаратура", "Fuel equipment", 9}}},
    };
    return systems;
}

// Uses a comma as the decimal separator, which addPriceType's query turns back into a point;
// decimal(4.5, 2) gives "4,50".
QString decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Multiplication and modulo bind before the addition, so the running number is 100000000 plus
// seed*7919 reduced below 899999999, which is always nine digits. Seed 1 gives 4610100007919.
QString fnnOf(int seed)
{
    // Thirteen digits: a fixed prefix and a running number.
    return QStringLiteral("4610") + QStringLiteral("%1").arg(100000000 + seed * 7919 % 899999999, 9, 10, QLatin1Char('0'));
}

class DemoBuilder {
public:
    DemoBuilder(Store &store, const QString &pictureFolder) : m_store(store), m_pictureFolder(pictureFolder) {}

    // The seed offsets the serial counter (seed*1000) and the pool cursor (seed*5), so the two
    // catalogs start from different parts and different FNN and LKN values.
    void fillCatalog(const schema::CatalogTables &tables, const QList<System> &systems, int seed)
    {
        CatalogWriter writer(m_store, tables, m_pictureFolder);
        int serial = seed * 1000;
        int partCursor = seed * 5;
        for (const System &system : systems) {
            // A system is a top-level row whose designation is its code followed by "-0000010",
            // with quantity 1 and no group.
            const int systemRow = writer.addItem(-1, {QString::fromUtf8(system.name), QString::fromUtf8(system.nameEn),
                                                      QString::fromUtf8(system.code) + QStringLiteral("-0000010"), {},
                                                      QStringLiteral("1"), {}, {}, {}});
            QList<int> assemblyRows;
            int assemblyNumber = 0;
            for (const Assembly &assembly : system.assemblies) {
                ++assemblyNumber;
                // Assembly n gets its code plus n*100 + 10 padded to seven digits, so the second
                // assembly of code "245" is "245-0000210".
                const QString code = QString::fromUtf8(system.code)
                    + QStringLiteral("-%1").arg(assemblyNumber * 100 + 10, 7, 10, QLatin1Char('0'));
                const int assemblyRow = writer.addItem(
                    systemRow, {QString::fromUtf8(assembly.name), QString::fromUtf8(assembly.nameEn), code, {},
                                QStringLiteral("1"), {}, QStringLiteral("Группа %1").arg(assemblyNumber),
                                QStringLiteral("Group %1").arg(assemblyNumber)});
                assemblyRows << assemblyRow;
                // Each assembly is valued with the next serial, a mass of 3.5 + n kg and a price
                // of 2400 + 310n; the first assembly gets 4.5 kg and 2710. addValues skips any key
                // that is already valued.
                addValues(writer, writer.keyOf(assemblyRow), ++serial, 3.5 + assemblyNumber, 2400 + 310 * assemblyNumber,
                          QStringLiteral("Сборочная единица"), QStringLiteral("Assembly unit"));

                QList<int> partRows;
                for (int i = 0; i < assembly.parts; ++i) {
                    // The cursor keeps running across assemblies, systems and both catalogs and
                    // wraps at the end of the pool.
                    const Part &part = kParts[(partCursor++) % int(std::size(kParts))];
                    // A non-standard part takes the assembly code minus its last two characters,
                    // followed by i + 11: "245-0000110" gives "245-00001" + "11" = "245-0000111".
                    // A standard part gets an empty designation, so every use of the same fastener
                    // shares one key.
                    const QString partCode = part.fastener ? QString()
                                                           : code.left(code.size() - 2) + QStringLiteral("%1").arg(i + 11);
                    ItemSpec item{QString::fromUtf8(part.name), QString::fromUtf8(part.nameEn), partCode, {},
                                  QString::number(part.fastener ? 2 + i % 5 : 1 + i % 2), {}, {}, {}};
                    // Whether a part gets an LKN depends on (serial + i), with serial not yet
                    // advanced for this part. The LKN is six digits from 100000 to 999998.
                    if ((serial + i) % 3 == 0)
                        item.lkn = QStringLiteral("%1").arg(100000 + (serial * 37 + i * 11) % 899999, 6, 10, QLatin1Char('0'));
                    const int row = writer.addItem(assemblyRow, item);
                    partRows << row;
                    // The serial is advanced here, after the row is added, and that same value
                    // seeds the part's pictures below.
                    addPartValues(writer, writer.keyOf(row), part, ++serial);
                    // Parts with i = 1, 5 or 9 get a JPG external view. Of these, only i = 1 and 9
                    // also get a PNG installation-site view (i % 8 == 1); i = 5 passes 0, which is
                    // stored as NULL.
                    if (i % 4 == 1) {
                        const int external = writer.addPicture(drawPartView(item.name, serial, false), QStringLiteral("G"), "JPG");
                        const int site = i % 8 == 1
                            ? writer.addPicture(drawPartView(item.name, serial, true), QStringLiteral("U"), "PNG")
                            : 0;
                        writer.linkSidePictures(row, external, site);
                    }
                }
                // The drawing is asked for partRows.size() callouts, and illustrate pairs them
                // with the part rows by index.
                illustrate(writer, assemblyRow, partRows, QString::fromUtf8(assembly.name),
                           QString::fromUtf8(assembly.nameEn), serial);
            }
            // The system drawing calls out its assemblies and is seeded with serial + 500.
            illustrate(writer, systemRow, assemblyRows, QString::fromUtf8(system.name), QString::fromUtf8(system.nameEn),
                       serial + 500);
        }
    }

private:
    void addValues(CatalogWriter &writer, const QString &key, int serial, double mass, double price, const QString &note,
                   const QString &noteEn)
    {
        // m_valued spans both catalogs, so the engine's first assembly, whose key matches the
        // lorry's, is skipped.
        if (m_valued.contains(key))
            return;
        m_valued.insert(key);
        writer.addValue(key, kPrice, decimal(price, 2), decimal(price, 2));
        writer.addValue(key, kFnn, fnnOf(serial), fnnOf(serial));
        writer.addValue(key, kMass, decimal(mass, 3), decimal(mass, 3));
        writer.addValue(key, kNote, note, noteEn);
    }

    void addPartValues(CatalogWriter &writer, const QString &key, const Part &part, int serial)
    {
        if (m_valued.contains(key))
            return; // a standard part used again is the same item
        m_valued.insert(key);
        writer.addValue(key, kPrice, decimal(part.price, 2), decimal(part.price, 2));
        writer.addValue(key, kFnn, fnnOf(serial), fnnOf(serial));
        writer.addValue(key, kMass, decimal(part.mass, 3), decimal(part.mass, 3));
        writer.addValue(key, kMaterial, QString::fromUtf8(part.material), QString::fromUtf8(part.materialEn));
        if (part.fastener) {
            // The standard number comes from the serial: serial 1002 gives 100 + 1002 % 200 = 102.
            writer.addValue(key, kStandard, QStringLiteral("ОСТ 37.001.%1").arg(100 + serial % 200),
                            QStringLiteral("OST 37.001.%1").arg(100 + serial % 200));
        } else {
            // Dimensions come from the serial: serial 1002 gives 32х17х7. The Russian value uses
            // the Cyrillic letter and the English value uses a Latin x.
            writer.addValue(key, kDimensions, QStringLiteral("%1х%2х%3").arg(20 + serial % 90).arg(15 + serial % 40).arg(5 + serial % 25),
                            QStringLiteral("%1x%2x%3").arg(20 + serial % 90).arg(15 + serial % 40).arg(5 + serial % 25));
            // The order designation is the key's second '#'-separated field; QString::section with
            // index 1 takes only that field.
            writer.addValue(key, kOrderDesignation, key.section(QLatin1Char('#'), 1), key.section(QLatin1Char('#'), 1));
        }
    }

    void illustrate(CatalogWriter &writer, int owner, const QList<int> &children, const QString &name,
                    const QString &nameEn, int seed)
    {
        // Every format the catalog shows turns up among the demo's drawings.
        static const char *const formats[] = {"jpg", "png", "dxf", "emf", "bmp", "pcx", "wmf", "jpg"};
        // The counter runs across every illustration of both catalogs, so the formats keep cycling
        // over the eight entries, with jpg appearing twice.
        const QString format = QString::fromLatin1(formats[m_pictureCount++ % std::size(formats)]);
        QList<Callout> callouts;
        int picture = 0;
        // Raster formats are drawn as images, bmp at 1000×750 and the others at 1200×900, and
        // addPicture encodes them under the upper-case format name. The other formats arrive as
        // finished file bytes.
        if (format == QLatin1String("jpg") || format == QLatin1String("png") || format == QLatin1String("bmp")) {
            const AssemblyDrawing drawing = drawAssembly(name, int(children.size()), seed,
                                                         format == QLatin1String("bmp") ? QSize(1000, 750) : QSize(1200, 900));
            picture = writer.addPicture(drawing.image, QStringLiteral("R"), format.toUpper().toLatin1().constData());
            callouts = drawing.callouts;
        } else {
            // Any format here other than dxf, emf or wmf is treated as pcx.
            const SketchFormat sketch = format == QLatin1String("dxf") ? SketchFormat::Dxf
                : format == QLatin1String("emf")                       ? SketchFormat::Emf
                : format == QLatin1String("wmf")                       ? SketchFormat::Wmf
                                                                       : SketchFormat::Pcx;
            const VectorDrawing drawing = drawAssemblyAs(sketch, name, int(children.size()), seed);
            picture = writer.addPictureFile(drawing.file, QStringLiteral("R"), format);
            callouts = drawing.callouts;
        }
        // The captions carry the picture number, for example "Fig. 7. Clutch".
        writer.linkIllustration(owner, picture, QStringLiteral("Рис. %1. %2").arg(picture).arg(name),
                                QStringLiteral("Fig. %1. %2").arg(picture).arg(nameEn));
        // callouts[i] is read for every child, which relies on each drawing returning exactly
        // children.size() callouts.
        for (int i = 0; i < children.size(); ++i)
            writer.addPosition(picture, children[i], callouts[i].number, callouts[i].pointed, callouts[i].label);
    }

    Store &m_store;
    QString m_pictureFolder;
    QSet<QString> m_valued;
    int m_pictureCount = 0;
};

// Adds units 3 (kg) and 4 (mm) and sets the English names of the seeded unit 2 and price
// characteristic 1. Each characteristic row then gives HHar, name, unit index, Sost and English
// name; mass uses kg and dimensions use mm.
void addDictionary(Store &store)
{
    const QList<QVariantList> units = {{3, QStringLiteral("кг"), QStringLiteral("kg")},
                                       {4, QStringLiteral("мм"), QStringLiteral("mm")}};
    for (const QVariantList &unit : units)
        store.insertRow(QStringLiteral("EdIzm"), {QStringLiteral("IndxEdIzmE"), QStringLiteral("NameEdIzm"),
                                                  QStringLiteral("NameEdIzmEn")}, unit);
    store.exec(QStringLiteral("UPDATE EdIzm SET NameEdIzmEn = :name WHERE IndxEdIzmE = 2"),
               {{QStringLiteral("name"), QStringLiteral("rbl.")}});
    store.exec(QStringLiteral("UPDATE Har SET NameHarEn = :name WHERE HHar = 1"), {{QStringLiteral("name"), QStringLiteral("Price")}});
    const QList<QVariantList> characteristics = {
        {kFnn, QStringLiteral("ФНН"), 1, 0, QStringLiteral("FNN")},
        {kMass, QStringLiteral("Масса"), 3, 1, QStringLiteral("Mass")},
        {kMaterial, QStringLiteral("Материал"), 1, 1, QStringLiteral("Material")},
        {kOrderDesignation, QStringLiteral("Обозначение при заказе"), 1, 0, QStringLiteral("Order designation")},
        {kDimensions, QStringLiteral("Габаритные размеры"), 4, 0, QStringLiteral("Overall dimensions")},
        {kNote, QStringLiteral("Примечание"), 1, 0, QStringLiteral("Note")},
        {kStandard, QStringLiteral("Стандарт на изготовление"), 1, 0, QStringLiteral("Manufacturing standard")},
    };
    for (const QVariantList &row : characteristics)
        store.insertRow(QStringLiteral("Har"), {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm"),
                                                QStringLiteral("Sost"), QStringLiteral("NameHarEn")},
                        row);
}

// A price type with its column pair, filled from the current prices with a rebate.
void addPriceType(Store &store, const schema::CatalogTables &tables)
{
    // Registers the price type Price1 and adds its value and date columns to the catalog's price
    // table. It then copies one row per FNN from the Parts price (characteristic 1), turning the
    // comma back into a point and applying the 0.9 rebate rounded to two places: "214,00" becomes
    // 192.6. GROUP BY gives a fastener used under several parents a single row, and INSERT OR
    // IGNORE skips rows the table already holds.
    store.insertRow(QStringLiteral("NamePrice"), {QStringLiteral("NmPrc"), QStringLiteral("IDPrc")},
                    {QStringLiteral("Оптовая"), QStringLiteral("Price1")});
    store.addColumns(tables.prices, {{QStringLiteral("Price1"), store::FieldType::Numeric},
                                     {QStringLiteral("DataAct1"), store::FieldType::Date}});
    const QString tree = store::quoteIdentifier(tables.tree);
    store.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (FNNPr, NameSysPr, OboznPr, Price1, DataAct1) "
                              "SELECT t.FNN, MIN(t.NameSys), MIN(t.Obozn), "
                              "ROUND(CAST(REPLACE(p.Znach, ',', '.') AS REAL) * :rebate, 2), :date "
                              "FROM %2 t JOIN Parts p ON p.FNNP = t.FNN AND p.Har = 1 GROUP BY t.FNN")
                   .arg(store::quoteIdentifier(tables.prices), tree),
               {{QStringLiteral("rebate"), 0.9}, {QStringLiteral("date"), QStringLiteral("2026-12-01")}});
}

// Returns twenty fixed rows, children 0 to 19, in the commented column order. Each row has
// designation "_", quantity 1, GZak 0, three NULL columns, and a SortPoz counted from 1 for each
// parent.
QList<QVariantList> normTemplateRows()
{
    // Child, Parent, NameSys, Obozn, FNN, Kol, GZak, PozT, KZak, PozTEn, NameSysEn, OboznEn, SortPoz
    const QList<std::tuple<int, int, const char *, const char *>> rows = {
        {0, -1, "Двигатель", "Engine"},           {1, 0, "Блок цилиндров", "Cylinder block"},
        {2, 0, "Головка цилиндров", "Cylinder head"}, {3, 0, "Система смазки", "Lubrication system"},
        {4, 0, "Система охлаждения", "Cooling system"}, {5, -1, "Система питания", "Fuel system"},
        {6, 5, "Топливный бак", "Fuel tank"},     {7, 5, "Топливопроводы", "Fuel lines"},
        {8, -1, "Сцепление", "Clutch"},           {9, -1, "Коробка передач", "Gearbox"},
        {10, -1, "Карданная передача", "Propeller shaft"}, {11, -1, "Задний мост", "Rear axle"},
        {12, -1, "Передний мост", "Front axle"},  {13, -1, "Подвеска", "Suspension"},
        {14, -1, "Колёса и шины", "Wheels and tyres"}, {15, -1, "Рулевое управление", "Steering"},
        {16, -1, "Тормозная система", "Brake system"}, {17, -1, "Электрооборудование", "Electrical equipment"},
        {18, -1, "Кабина", "Cab"},                {19, -1, "Платформа", "Body"},
    };
    QList<QVariantList> result;
    QHash<int, int> sort;
    for (const auto &[child, parent, name, nameEn] : rows) {
        const QString ru = QString::fromUtf8(name);
        result << QVariantList{child, parent, ru, QStringLiteral("_"), schema::itemKey(ru, QString()), QStringLiteral("1"),
                               0, QVariant(), QVariant(), QVariant(), QString::fromUtf8(nameEn), QStringLiteral("_"),
                               ++sort[parent]};
    }
    return result;
}

// QString::arg with two arguments fills every %1 with the title, so it serves as both title and
// heading; the body is inserted as raw HTML.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                          "<body style=\"font-family: sans-serif\">\n<h1>%1</h1>\n%2\n</body></html>\n")
        .arg(title, body);
}

// Writes four fixed pages into the staged program folder; the first two are the pages the Modif
// rows point at. Any write error throws before the staging is committed.
void writePages(const QString &programFolder)
{
    const QDir dir(programFolder);
    const QList<std::pair<QString, QString>> pages = {
        {QStringLiteral("Info_VK4320.htm"),
         page(QStringLiteral("Автомобиль грузовой ВК-4320"),
              QStringLiteral("<p>Трёхосный грузовой автомобиль повышенной проходимости с колёсной формулой 6×6, "
                             "дизельным двигателем Д-245.7 и пятиступенчатой коробкой передач.</p>"
                             "<table border=\"1\" cellpadding=\"4\"><tr><td>Грузоподъёмность</td><td>6000 кг</td></tr>"
                             "<tr><td>Полная масса</td><td>15 200 кг</td></tr><tr><td>Мощность двигателя</td>"
                             "<td>125 кВт</td></tr><tr><td>Максимальная скорость</td><td>85 км/ч</td></tr></table>"))},
        {QStringLiteral("Info_D245.htm"),
         page(QStringLiteral("Двигатель Д-245.7"),
              QStringLiteral("<p>Четырёхцилиндровый рядный дизельный двигатель с турбонаддувом и "
                             "жидкостным охлаждением. Рабочий объём 4,75 л.</p>"))},
        {QStringLiteral("Second.htm"),
         page(QStringLiteral("О заводе"),
              QStringLiteral("<p>Завод «Вектор-Авто» выпускает грузовые автомобили и агрегаты к ним с 1962 года. "
                             "Служба запасных частей обеспечивает поставку деталей по каталогу в течение всего "
                             "срока службы автомобиля.</p>"))},
        {QStringLiteral("Third.htm"),
         page(QStringLiteral("Продукция завода"),
              QStringLiteral("<ul><li>Автомобили грузовые ВК-4320 и их модификации</li>"
                             "<li>Двигатели Д-245.7 в сборе</li><li>Агрегаты трансмиссии и мосты</li>"
                             "<li>Запасные части и ремонтные комплекты</li></ul>"))},
    };
    for (const auto &[name, html] : pages) {
        QString error;
        if (!platform::writeTextFile(dir.filePath(name), html, &error))
            throw StoreError(error);
    }
}

} // namespace

void createDemoWorkspace(const QString &programFolder)
{
    // Built beside its place and moved in at the end: a stopped run leaves no half-made demo.
    catalog::WorkspaceStaging staging(programFolder);
    const QString dataFolder = staging.staging().defaultDataFolder();
    catalog::makeEmptyWorkspace(staging.staging(), staging.target().defaultDataFolder());
    {
        // The store and transaction are scoped so they are destroyed before the template and pages
        // are written and the staging is committed.
        Store store;
        store.connect(dataFolder);
        // All rows share one transaction, and commit is reached only when every step before it has
        // returned.
        store::Transaction transaction(store);
        addDictionary(store);
        DemoBuilder builder(store, catalog::pictureFolderOf(dataFolder));
        const auto lorry = catalog::createCatalog(store, QStringLiteral("Автомобиль грузовой ВК-4320"),
                                              QStringLiteral("Truck VK-4320"));
        // Both catalogs share one builder, so picture formats keep rotating from the lorry into
        // the engine catalog, and keys the lorry has valued are not valued again.
        builder.fillCatalog(lorry, lorrySystems(), 1);
        // Only the lorry catalog gets the price type.
        addPriceType(store, lorry);
        const auto engine = catalog::createCatalog(store, QStringLiteral("Двигатель Д-245.7"),
                                               QStringLiteral("Engine D-245.7"));
        builder.fillCatalog(engine, engineSystems(), 2);
        // Links each catalog's Modif row, found by its tree table, to the page that writePages
        // writes later.
        const QString describe = QStringLiteral("UPDATE Modif SET HTMLLink = :page, About = :about WHERE TreeLink = :t");
        store.exec(describe, {{QStringLiteral("page"), QStringLiteral("Info_VK4320.htm")},
                              {QStringLiteral("about"), QStringLiteral("Базовая модель, выпуск с 2024 года")},
                              {QStringLiteral("t"), lorry.tree}});
        store.exec(describe, {{QStringLiteral("page"), QStringLiteral("Info_D245.htm")},
                              {QStringLiteral("about"), QStringLiteral("Комплектующие двигателя")},
                              {QStringLiteral("t"), engine.tree}});
        const auto entry = catalog::findCatalog(store, lorry.tree);
        // The variant is made from the lorry's catalog entry, looked up by its tree table after
        // both catalogs are filled.
        catalog::createVariant(store, *entry, QStringLiteral("Автомобиль грузовой ВК-4320-01 (шасси)"),
                           QStringLiteral("Truck VK-4320-01 (chassis)"));
        transaction.commit();
    }
    // Written after the transaction commits, into the staged data folder.
    catalog::writeNormTemplate(catalog::normTemplateFile(dataFolder), normTemplateRows());
    writePages(staging.staging().programFolder);
    // Moves the finished workspace into place; any step that threw earlier never reaches this
    // line.
    staging.commit();
}

} // namespace ecat::samples
