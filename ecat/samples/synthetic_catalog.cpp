/*
 * Builds a generated catalog of a lorry inside one store transaction and fills its tree of
 * systems, assemblies and parts with characteristic values and drawings. createSyntheticCatalog
 * checks the options, creates and names the catalog, and finds or adds the four characteristics.
 * It then runs a Generator, whose buildTree must come before drawPictures because the drawings
 * read the child lists and titles that the tree records. Every random choice comes from one
 * generator seeded with options.seed, so the order of calls decides every value drawn. Values are
 * written once per item key, tracked in m_valued, which starts from what Parts already holds.
 */
#include "samples/synthetic_catalog.h"

#include "catalog/catalog_lifecycle.h"
#include "catalog/pending_pictures.h"
#include "samples/assembly_drawing.h"
#include "samples/catalog_writer.h"
#include "store/numbering.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

namespace ecat::samples {

using store::Store;
using store::StoreError;

namespace {

// Shape of the tree. A system stands at level 1; parts stand at level 3 to 5.
constexpr int kMaxLevel = 5;
// Least number of children a generated node aims for; it sets the least rows a sub-assembly gets
// (this value plus one) and the least child count in fill.
constexpr int kMinChildren = 5;
// Cap on children under one node; capacityBelow raises it to a power per level, so changing it
// changes the largest allowed catalog.
constexpr int kMaxChildren = 40;
// Must equal the number of entries in kSystems, which buildTree indexes by system number.
constexpr int kMaxSystems = 36;
// One system per this many rows, clamped to 1..kMaxSystems: 1000 rows give 3 systems, 100 rows
// give 1.
constexpr int kRowsPerSystem = 300;
// The price characteristic is taken as number 1 without a lookup, unlike the other three.
constexpr int kPriceCharacteristic = 1;
// Pixel size passed to drawAssembly for every drawing.
constexpr QSize kDrawingSize(1600, 1200);

// A Russian and an English text as UTF-8 literals, turned into QString where used.
struct Text {
    const char *ru;
    const char *en;
};

// System s of buildTree takes entry s, so the order here is the order of systems in the tree.
const Text kSystems[kMaxSystems] = {
    {"Двигатель", "Engine"},
    {"Система питания", "Fuel system"},
    {"Система выпуска газов", "Exhaust system"},
    {"Система охлаждения", "Cooling system"},
    {"Система смазки", "Lubrication system"},
    {"Система пуска", "Starting system"},
    {"Сцепление", "Clutch"},
    {"Коробка передач", "Gearbox"},
    {"Раздаточная коробка", "Transfer case"},
    {"Коробка отбора мощности", "Power take-off"},
    {"Карданная передача", "Propeller shafts"},
    {"Передний мост", "Front axle"},
    {"Средний мост", "Intermediate axle"},
    {"Задний мост", "Rear axle"},
    {"Подвеска", "Suspension"},
    {"Колёса и ступицы", "Wheels and hubs"},
    {"Рулевое управление", "Steering"},
    {"Тормозная система", "Brake system"},
    {"Пневмооборудование", "Pneumatic equipment"},
    {"Гидрооборудование", "Hydraulic equipment"},
    {"Электрооборудование", "Electrical equipment"},
    {"Приборы", "Instruments"},
    {"Освещение и сигнализация", "Lighting and signalling"},
    {"Рама", "Frame"},
    {"Буксирное устройство", "Towing device"},
    {"Кабина", "Cab"},
    {"Двери кабины", "Cab doors"},
    {"Сиденья", "Seats"},
    {"Отопление и вентиляция", "Heating and ventilation"},
    {"Стеклоочистители и омыватели", "Wipers and washers"},
    {"Оперение", "Bonnet and wings"},
    {"Платформа", "Body"},
    {"Лебёдка", "Winch"},
    {"Топливные баки", "Fuel tanks"},
    {"Дополнительное оборудование", "Optional equipment"},
    {"Инструмент и принадлежности", "Tools and accessories"},
};

// Every assembly below level 1 takes a random entry, so names repeat across the tree while
// designations stay distinct.
const Text kAssemblies[] = {
    {"Блок цилиндров", "Cylinder block"},
    {"Головка цилиндров", "Cylinder head"},
    {"Механизм газораспределения", "Valve train"},
    {"Кривошипно-шатунный механизм", "Crank mechanism"},
    {"Насос водяной", "Water pump"},
    {"Радиатор", "Radiator"},
    {"Термостат", "Thermostat"},
    {"Насос масляный", "Oil pump"},
    {"Фильтр масляный", "Oil filter"},
    {"Насос топливный", "Fuel pump"},
    {"Фильтр топливный", "Fuel filter"},
    {"Форсунка", "Injector"},
    {"Турбокомпрессор", "Turbocharger"},
    {"Глушитель", "Silencer"},
    {"Компрессор", "Compressor"},
    {"Генератор", "Alternator"},
    {"Стартер", "Starter"},
    {"Корзина сцепления", "Clutch cover"},
    {"Привод сцепления", "Clutch drive"},
    {"Картер", "Housing assembly"},
    {"Механизм переключения передач", "Gear shift mechanism"},
    {"Вал первичный", "Input shaft"},
    {"Вал вторичный", "Output shaft"},
    {"Вал промежуточный", "Countershaft"},
    {"Редуктор", "Final drive"},
    {"Дифференциал", "Differential"},
    {"Ступица", "Hub"},
    {"Рессора", "Leaf spring"},
    {"Амортизатор", "Shock absorber"},
    {"Стабилизатор", "Anti-roll bar"},
    {"Рулевой механизм", "Steering gear"},
    {"Насос гидроусилителя", "Power steering pump"},
    {"Тяга рулевая", "Steering rod"},
    {"Колонка рулевая", "Steering column"},
    {"Тормозной механизм", "Brake mechanism"},
    {"Камера тормозная", "Brake chamber"},
    {"Кран тормозной", "Brake valve"},
    {"Ресивер", "Air receiver"},
    {"Осушитель воздуха", "Air dryer"},
    {"Фара", "Headlamp"},
    {"Фонарь", "Lamp"},
    {"Щиток приборов", "Instrument panel"},
    {"Жгут проводов", "Wiring harness"},
    {"Замок двери", "Door lock"},
    {"Стеклоподъёмник", "Window regulator"},
    {"Сиденье", "Seat"},
    {"Отопитель", "Heater"},
    {"Вентилятор", "Fan"},
    {"Бак топливный", "Fuel tank"},
    {"Поперечина", "Cross member"},
};

// The enumerator order must match kMaterials, because a Material indexes m_materials directly.
enum Material { kSteel10, kSteel20, kSteel35, kSteel45, kSteel40Cr, kSteel65Mn, kSteel25Cr, kSteel08, kCastIron,
                kAluminium, kBronze, kBrass, kCopper, kRubber, kParonite, kPlastic, kFriction, kGlass, kPaper,
                kVarious };

// Russian and English material texts written as the material characteristic, in the order of
// Material.
const Text kMaterials[] = {
    {"Сталь 10", "Steel 10"},
    {"Сталь 20", "Steel 20"},
    {"Сталь 35", "Steel 35"},
    {"Сталь 45", "Steel 45"},
    {"Сталь 40Х", "Steel 40Cr"},
    {"Сталь 65Г", "Steel 65Mn"},
    {"Сталь 25ХГТ", "Steel 25CrMnTi"},
    {"Сталь 08кп", "Steel 08"},
    {"Чугун СЧ20", "Cast iron SCh20"},
    {"Алюминиевый сплав АК7", "Aluminium alloy AK7"},
    {"Бронза БрО5Ц5С5", "Bronze"},
    {"Латунь ЛС59", "Brass"},
    {"Медь М1", "Copper M1"},
    {"Резина", "Rubber"},
    {"Паронит", "Paronite"},
    {"Пластмасса", "Plastic"},
    {"Фрикционный материал", "Friction material"},
    {"Стекло", "Glass"},
    {"Бумага фильтровальная", "Filter paper"},
    {"Разные", "Various"},
};

// A kind of unique part; mass and price are base values scaled by factor() (0.7 to 1.3) on each
// use.
struct PartKind {
    Text name;
    Material material;
    double mass;  // kg
    double price; // roubles
};

// addPart picks one entry uniformly for each new unique part.
const PartKind kPartKinds[] = {
    {{"Кронштейн", "Bracket"}, kSteel10, 0.42, 214},
    {{"Крышка", "Cover"}, kAluminium, 0.65, 480},
    {{"Втулка", "Bush"}, kBronze, 0.08, 96},
    {{"Пружина", "Spring"}, kSteel65Mn, 0.05, 57},
    {{"Уплотнитель", "Seal"}, kRubber, 0.03, 44},
    {{"Палец", "Pin"}, kSteel45, 0.11, 88},
    {{"Рычаг", "Lever"}, kSteel45, 0.74, 390},
    {{"Манжета", "Lip seal"}, kRubber, 0.02, 61},
    {{"Корпус", "Housing"}, kCastIron, 3.9, 1850},
    {{"Фланец", "Flange"}, kSteel20, 0.9, 420},
    {{"Шланг", "Hose"}, kRubber, 0.21, 140},
    {{"Штуцер", "Union"}, kBrass, 0.06, 75},
    {{"Датчик", "Sensor"}, kPlastic, 0.09, 690},
    {{"Пробка", "Plug"}, kSteel20, 0.04, 18},
    {{"Вал", "Shaft"}, kSteel40Cr, 2.4, 1320},
    {{"Шестерня", "Gear"}, kSteel25Cr, 1.1, 980},
    {{"Тяга", "Rod"}, kSteel35, 0.8, 360},
    {{"Наконечник", "Tip"}, kSteel40Cr, 0.5, 540},
    {{"Прокладка", "Gasket"}, kParonite, 0.015, 38},
    {{"Трубка", "Tube"}, kCopper, 0.12, 65},
    {{"Ось", "Axle pin"}, kSteel45, 0.3, 150},
    {{"Шкив", "Pulley"}, kCastIron, 1.6, 720},
    {{"Ремень", "Belt"}, kRubber, 0.25, 390},
    {{"Патрубок", "Branch pipe"}, kRubber, 0.18, 210},
    {{"Планка", "Strip"}, kSteel08, 0.1, 45},
    {{"Накладка", "Lining"}, kFriction, 0.35, 260},
    {{"Пластина", "Plate"}, kSteel20, 0.2, 70},
    {{"Упор", "Stop"}, kSteel35, 0.09, 55},
    {{"Кожух", "Casing"}, kSteel08, 0.7, 310},
    {{"Экран", "Shield"}, kSteel08, 0.4, 190},
    {{"Ручка", "Handle"}, kPlastic, 0.12, 160},
    {{"Стойка", "Post"}, kSteel20, 0.9, 270},
    {{"Диск", "Disc"}, kSteel45, 1.8, 860},
    {{"Кольцо", "Ring"}, kSteel65Mn, 0.02, 25},
    {{"Муфта", "Coupling"}, kSteel40Cr, 0.6, 640},
    {{"Толкатель", "Tappet"}, kSteel40Cr, 0.07, 120},
    {{"Клапан", "Valve"}, kSteel40Cr, 0.05, 180},
    {{"Поршень", "Piston"}, kAluminium, 0.9, 1450},
    {{"Фильтрующий элемент", "Filter element"}, kPaper, 0.15, 230},
    {{"Провод", "Wire"}, kCopper, 0.05, 35},
    {{"Предохранитель", "Fuse"}, kPlastic, 0.005, 15},
    {{"Лампа", "Bulb"}, kGlass, 0.01, 40},
    {{"Зеркало", "Mirror"}, kGlass, 0.8, 950},
    {{"Стекло", "Glass pane"}, kGlass, 2.5, 1600},
};

// Ends the designation of every standard part.
const QString kStandardSuffix = QStringLiteral("-П29");

// Picked uniformly, so the repeated "2" and "4" each come up twice as often as any other quantity.
const char *const kFastenerQuantities[] = {"2", "4", "4", "6", "8", "1", "2", "3", "10", "12"};

// A part defined once and used as the same item wherever it is placed.
struct SharedItem {
    // The quantity is not set here; addFastener gives each placement its own quantity.
    ItemSpec spec;
    Material material;
    double mass;
    double price;
    int weight; // how often it is picked
};

// Fixed number of decimals with a comma as the decimal mark: decimal(2, 2) gives "2,00".
QString decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Rows a node at `level` can hold below itself without breaking the shape.
qint64 capacityBelow(int level)
{
    // Sums kMaxChildren to the power of each deeper level down to kMaxLevel: capacityBelow(1) is
    // 40 + 1600 + 64000 + 2560000 = 2625640, capacityBelow(4) is 40 and capacityBelow(5) is 0.
    qint64 total = 0;
    qint64 layer = 1;
    for (int l = level + 1; l <= kMaxLevel; ++l) {
        layer *= kMaxChildren;
        total += layer;
    }
    return total;
}

// Standard fasteners and bearings, as in any vehicle: the commonest sizes are picked most often.
QList<SharedItem> standardParts(QRandomGenerator &random)
{
    QList<SharedItem> items;
    // Each call draws from the generator for the LKN, so adding or reordering calls shifts every
    // later random choice for the same seed.
    auto add = [&](const QString &name, const QString &nameEn, const QString &code, Material material, double mass,
                   double price, int weight) {
        ItemSpec spec;
        spec.name = name;
        spec.nameEn = nameEn;
        // Russian designations carry the coating code in Cyrillic.
        spec.designation = code + kStandardSuffix;
        // The English designation uses a Latin suffix, so both languages keep distinct strings for
        // the same part.
        spec.designationEn = code + QStringLiteral("-P29");
        // About one standard part in three gets a six-digit LKN from 100000 to 999999.
        if (random.bounded(3) == 0)
            spec.lkn = QString::number(100000 + random.bounded(900000));
        items.append({spec, material, mass, price, weight});
    };
    // M8 and M10 weigh 12, M6 and M12 weigh 6, any other size 2, so the common sizes dominate
    // weighted picks.
    auto weightOf = [](int d) { return d == 8 || d == 10 ? 12 : d == 6 || d == 12 ? 6 : 2; };
    // One counter runs through all groups, so the three-digit serial never repeats: the 30 bolts
    // get 201001 to 201030 and the first nut gets 250031.
    int serial = 0;
    for (int d : {6, 8, 10, 12, 16}) {
        for (int l : {16, 20, 25, 30, 40, 50}) {
            // Mass and price grow with diameter and length: an M8x20 bolt weighs 0.0004 * 8 * 20 =
            // 0.064 kg and costs 0.05 * 8 * 20 / 4 = 2.
            add(QStringLiteral("Болт М%1х%2").arg(d).arg(l), QStringLiteral("Bolt M%1x%2").arg(d).arg(l),
                QStringLiteral("201%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel35, 0.0004 * d * l,
                0.05 * d * l / 4, weightOf(d));
        }
    }
    for (int d : {6, 8, 10, 12, 16, 20}) {
        add(QStringLiteral("Гайка М%1").arg(d), QStringLiteral("Nut M%1").arg(d),
            QStringLiteral("250%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel20, 0.0006 * d, 0.3 * d, weightOf(d));
        add(QStringLiteral("Шайба %1").arg(d), QStringLiteral("Washer %1").arg(d),
            QStringLiteral("252%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel08, 0.0002 * d, 0.1 * d, weightOf(d));
        // Spring washers share the 252 prefix with plain washers but take their own serial; their
        // weight is half the size weight plus one, so M8 gives 7.
        add(QStringLiteral("Шайба пружинная %1").arg(d), QStringLiteral("Spring washer %1").arg(d),
            QStringLiteral("252%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel65Mn, 0.0002 * d, 0.15 * d,
            weightOf(d) / 2 + 1);
    }
    for (int d : {8, 10, 12}) {
        add(QStringLiteral("Гайка самоконтрящаяся М%1").arg(d), QStringLiteral("Self-locking nut M%1").arg(d),
            QStringLiteral("250%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel20, 0.0008 * d, 0.9 * d, 3);
    }
    for (int d : {4, 5, 6}) {
        for (int l : {10, 12, 16, 20}) {
            add(QStringLiteral("Винт М%1х%2").arg(d).arg(l), QStringLiteral("Screw M%1x%2").arg(d).arg(l),
                QStringLiteral("220%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel35, 0.0002 * d * l,
                0.04 * d * l, 3);
        }
    }
    // Sizes are kept as text so the Russian name can keep the comma in "3,2".
    const std::pair<const char *, int> pins[] = {{"2", 16}, {"3,2", 20}, {"4", 25}};
    for (const auto &[d, l] : pins) {
        const QString size = QString::fromLatin1(d);
        add(QStringLiteral("Шплинт %1х%2").arg(size).arg(l),
            QStringLiteral("Split pin %1x%2").arg(QString(size).replace(QLatin1Char(','), QLatin1Char('.'))).arg(l),
            QStringLiteral("258%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel08, 0.002, 0.6, 3);
    }
    for (const auto &[from, to] : {std::pair{12, 20}, {16, 27}, {20, 32}, {32, 50}, {40, 60}}) {
        add(QStringLiteral("Хомут %1-%2").arg(from).arg(to), QStringLiteral("Hose clamp %1-%2").arg(from).arg(to),
            QStringLiteral("260%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel08, 0.01 + 0.0005 * to, 12 + 0.4 * to,
            3);
    }
    for (const auto &[d, s] : {std::pair{10, 2}, {16, 2}, {22, 3}, {30, 3}, {45, 4}}) {
        add(QStringLiteral("Кольцо уплотнительное %1х%2").arg(d).arg(s), QStringLiteral("O-ring %1x%2").arg(d).arg(s),
            QStringLiteral("262%1").arg(++serial, 3, 10, QLatin1Char('0')), kRubber, 0.0002 * d, 2 + 0.3 * d, 4);
    }
    // Mass and price follow the last two digits: 6205 gives 0.05 + 5 * 0.02 = 0.15 kg and 150 + 5
    // * 25 = 275.
    for (int number : {6203, 6204, 6205, 6206, 6305, 7307}) {
        add(QStringLiteral("Подшипник %1").arg(number), QStringLiteral("Bearing %1").arg(number),
            QStringLiteral("270%1").arg(++serial, 3, 10, QLatin1Char('0')), kSteel45, 0.05 + (number % 100) * 0.02,
            150 + (number % 100) * 25, 2);
    }
    // 82 items in this order; m_standardWeights builds its running sums in the same order.
    return items;
}

struct Characteristics {
    // The index order is relied on by writeValues and m_valued, which use index i for the same
    // characteristic.
    std::array<int, 4> ids; // price, FNN, mass, material
};

// A unit of measure by name, added with the next number when missing.
int unitNamed(Store &store, const QString &name, const QString &nameEn)
{
    // MIN yields NULL when no unit matches, which marks a missing unit; both sides are trimmed so
    // padded names still match.
    const QVariant found = store.scalar(QStringLiteral("SELECT MIN(IndxEdIzmE) FROM EdIzm WHERE TRIM(NameEdIzm) = TRIM(:n)"),
                                        {{QStringLiteral("n"), name}});
    if (!found.isNull())
        return found.toInt();
    const int next = store::nextNumber(store, QStringLiteral("EdIzm"), QStringLiteral("IndxEdIzmE"));
    store.insertRow(QStringLiteral("EdIzm"),
                    {QStringLiteral("IndxEdIzmE"), QStringLiteral("NameEdIzm"), QStringLiteral("NameEdIzmEn")},
                    {next, name, nameEn.isEmpty() ? QVariant() : QVariant(nameEn)});
    return next;
}

// A characteristic by its Russian name, added after the largest number when missing.
int characteristicNamed(Store &store, const QString &name, const QString &nameEn, const QString &unit,
                        const QString &unitEn, bool shown)
{
    // Matched by the exact Russian name only; a characteristic that exists keeps its stored unit,
    // flag and English name.
    const QVariant found = store.scalar(QStringLiteral("SELECT MIN(HHar) FROM Har WHERE NameHar = :n"),
                                        {{QStringLiteral("n"), name}});
    if (!found.isNull())
        return found.toInt();
    // The unit is looked up or added only when the characteristic itself is new.
    const int unitIndex = unitNamed(store, unit, unitEn);
    const int next = store::nextNumber(store, QStringLiteral("Har"), QStringLiteral("HHar"));
    store.insertRow(QStringLiteral("Har"),
                    {QStringLiteral("HHar"), QStringLiteral("NameHar"), QStringLiteral("IndxEdIzm"), QStringLiteral("Sost"),
                     QStringLiteral("NameHarEn")},
                    {next, name, unitIndex, shown ? 1 : 0, nameEn});
    return next;
}

// The calls add missing rows in this order, which fixes their numbers in a fresh store; FNN is
// added hidden, mass and material shown.
Characteristics findCharacteristics(Store &store)
{
    const QString none = QStringLiteral(" ");
    return {{kPriceCharacteristic,
             characteristicNamed(store, QStringLiteral("ФНН"), QStringLiteral("FNN"), none, {}, false),
             characteristicNamed(store, QStringLiteral("Масса"), QStringLiteral("Mass"), QStringLiteral("кг"),
                                 QStringLiteral("kg"), true),
             characteristicNamed(store, QStringLiteral("Материал"), QStringLiteral("Material"), none, {}, true)}};
}

// `count` shares of `total`, each within [least, most], varied at random.
// Needs count * least <= total <= count * most.
QList<int> share(int total, int count, int least, int most, QRandomGenerator &random)
{
    // Every share starts at `least`; the spread above it is shared out by random weights.
    QList<int> parts(count, least);
    const int spread = total - least * count;
    QList<double> weights;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        // Weights lie in [0.4, 1.6), so no share gets more than four times the spread of another
        // before the cap.
        weights << 0.4 + 1.2 * random.generateDouble();
        sum += weights.last();
    }
    int left = total;
    for (int i = 0; i < count; ++i) {
        // Truncation can only lose rows, so `left` ends at zero or above: total 20, count 3, least
        // 6, most 8 and weights 0.5, 1, 0.5 give 6, 7, 6 with one row left.
        parts[i] = std::min(most, least + int(spread * weights[i] / sum));
        left -= parts[i];
    }
    // Hands out the leftover rows one at a time from a random start, skipping shares already at
    // `most`; this ends only if total fits under count * most.
    for (int i = int(random.bounded(count)); left > 0; i = (i + 1) % count) {
        if (parts[i] < most) {
            ++parts[i];
            --left;
        }
    }
    return parts;
}

class Generator {
public:
    // m_random is seeded from options.seed, so the same seed and the same store give the same
    // catalog.
    Generator(Store &store, const schema::CatalogTables &tables, const QString &pictureFolder,
              const SynthOptions &options, const Characteristics &characteristics)
        : m_store(store), m_writer(store, tables, pictureFolder), m_pictureFolder(pictureFolder),
          m_options(options), m_random(options.seed), m_characteristics(characteristics)
    {
        const int catalog = schema::catalogNumberOf(tables.tree);
        // Designations and FNN codes differ between catalogs, so their unique parts stay unique.
        m_model = QString::number(4000 + (catalog * 131 + int(options.seed % 1000) * 17) % 5000);
        // FNN serials start from the catalog number times 10^8, so catalogs get disjoint FNN
        // ranges while each stays below that many values.
        m_fnnBase = qint64(catalog) * 100000000;
        for (const Text &t : kAssemblies)
            m_assemblyNames.append({QString::fromUtf8(t.ru), QString::fromUtf8(t.en)});
        for (const Text &t : kMaterials)
            m_materials.append({QString::fromUtf8(t.ru), QString::fromUtf8(t.en)});
        // The standard parts draw from m_random before any tree is built, so their LKNs come first
        // in the random sequence.
        m_standards = standardParts(m_random);
        // Running sums of the weights: weights 6, 6, 6 give 6, 12, 18, which addFastener searches
        // with upper_bound.
        for (const SharedItem &item : m_standards)
            m_standardWeights.append((m_standardWeights.isEmpty() ? 0 : m_standardWeights.last()) + item.weight);
        // Needs m_model and m_characteristics set first, since both go into the query.
        loadValuedKeys();
    }

    void buildTree()
    {
        const int rows = m_options.rows;
        // Rows over 10800 still make 36 systems, each holding a larger subtree.
        const int systems = std::clamp(rows / kRowsPerSystem, 1, kMaxSystems);
        // One row per system is its own, so the rest is shared among the systems' subtrees.
        const int below = rows - systems;
        // Each system gets at least min(6, rows per system) and at most what one system's subtree
        // can hold; with rows 1 the single system gets 0 and stays empty.
        const QList<int> budgets = share(below, systems, std::min(kMinChildren + 1, below / systems),
                                         int(std::min<qint64>(capacityBelow(1), below)), m_random);
        for (int s = 0; s < systems; ++s) {
            // System s owns the group numbers from (10 + s) * 100: the first system 1000, the last
            // 4500.
            m_systemGroup = (10 + s) * 100;
            m_group = m_systemGroup;
            m_groupsInSystem = 0;
            // Details restart at 10 in each system, so the system row of model 5107 is
            // "5107-1000010".
            m_detail = 10;
            // Reused parts are drawn only within one system.
            m_reusable.clear();
            ItemSpec item;
            item.name = QString::fromUtf8(kSystems[s].ru);
            item.nameEn = QString::fromUtf8(kSystems[s].en);
            item.designation = designation(m_group, m_detail);
            item.designationEn = item.designation;
            item.quantity = QStringLiteral("1");
            // Parent -1 marks a top row, which addRow leaves out of m_children.
            const int row = addAssemblyRow(-1, item, 1);
            fill(row, 1, budgets[s]);
        }
    }

    // Illustrates the assemblies with the most children; `pending` notes each picture file.
    void drawPictures(catalog::PendingPictures &pending)
    {
        // Only rows that received a child have a key, so parts are never drawn.
        QList<int> assemblies = m_children.keys();
        // Most children first, ties by row number, so the chosen set does not depend on hash
        // order.
        std::sort(assemblies.begin(), assemblies.end(), [this](int a, int b) {
            const qsizetype sa = m_children[a].size();
            const qsizetype sb = m_children[b].size();
            return sa != sb ? sa > sb : a < b;
        });
        assemblies.resize(std::min<qsizetype>(m_options.pictures, assemblies.size()));
        // The writer notes each file before writing it, so even the one a failure interrupted is listed.
        m_writer.setPendingPictures(&pending);
        for (int row : assemblies) {
            const QList<int> &children = m_children[row];
            const auto &[name, nameEn] = m_titles[row];
            // The drawing seed mixes the run's seed with the row, so each assembly gets its own
            // layout but reruns repeat it.
            const AssemblyDrawing drawing = drawAssembly(name, int(children.size()),
                                                         int(m_options.seed % 100000) * 7919 + row, kDrawingSize);
            const int picture = m_writer.addPicture(drawing.image, QStringLiteral("R"), "JPG");
            // The caption uses the picture number that addPicture returned, such as "Рис. 5.
            // Радиатор".
            m_writer.linkIllustration(row, picture, QStringLiteral("Рис. %1. %2").arg(picture).arg(name),
                                      QStringLiteral("Fig. %1. %2").arg(picture).arg(nameEn));
            // Callouts go to children in the order they were added; children past the last callout
            // get no hotspot.
            const qsizetype callouts = std::min(children.size(), drawing.callouts.size());
            for (qsizetype i = 0; i < callouts; ++i) {
                const Callout &callout = drawing.callouts[i];
                m_writer.addPosition(picture, children[i], callout.number, callout.pointed, callout.label);
            }
        }
    }

private:
    // Adds exactly `budget` rows below `parent`, which stands at `level`.
    void fill(int parent, int level, int budget)
    {
        // A budget of zero comes from an assembly sized 1, whose only row is itself.
        if (budget <= 0)
            return;
        int parts = budget;
        QList<int> assemblySizes;
        // Only parts when the next level is the deepest, when below level 1 the budget fits as
        // direct children, or when the budget is 1; a system with a larger budget is always split
        // into assemblies.
        const bool leavesOnly = level + 1 == kMaxLevel || (level >= 2 && budget <= kMaxChildren) || budget < 2;
        if (!leavesOnly) {
            // Rows one child assembly can hold below itself.
            const qint64 below = capacityBelow(level + 1);
            // Systems get no direct parts; lower assemblies get 2 to 12, as bounded excludes its
            // upper end.
            parts = level == 1 ? 0 : int(m_random.bounded(2, 13));
            int rest = budget - parts;
            // Rounds up to the fewest sub-assemblies that can hold `rest` with their own rows: at
            // level 3, rest 195 and below 40 give (195 + 40) / 41 = 5.
            int least = int((rest + below) / (below + 1));
            // When even the fewest sub-assemblies plus the parts would pass 40 children, the parts
            // go so the budget still fits.
            if (least + parts > kMaxChildren) { // crowded: sub-assemblies only
                parts = 0;
                rest = budget;
                least = int((rest + below) / (below + 1));
            }
            // Caps children at the room left and at rest / 6 so sizes average six rows or more,
            // but never below `least`, which must hold.
            const int most = std::max(least, std::min(kMaxChildren - parts, rest / (kMinChildren + 1)));
            // Aims at a typical assembly size: rest 195 with a drawn size of 39 gives 5
            // sub-assemblies.
            int count = int(std::lround(double(rest) / preferredSize(level + 1)));
            // Tops up to kMinChildren children counting the parts, then forces the count into
            // [least, most].
            count = std::clamp(std::max(count, kMinChildren - parts), least, most);
            // Each size includes the sub-assembly's own row and is capped at what its subtree can
            // hold.
            assemblySizes = share(rest, count, std::min(kMinChildren + 1, rest / count),
                                  int(std::min<qint64>(below + 1, rest)), m_random);
        }
        for (int size : assemblySizes) {
            const int row = addAssembly(parent, level + 1);
            // The child's own row is taken from its size, so every subtree adds exactly `size`
            // rows.
            fill(row, level + 1, size - 1);
        }
        // Parts come after the sub-assemblies, so assemblies are listed first among siblings; with
        // leavesOnly the whole budget becomes parts.
        addParts(parent, level + 1, parts);
    }

    // Rows an assembly at `level` usually spans, its own included.
    int preferredSize(int level)
    {
        // bounded excludes the upper end: level 2 draws 60 to 399, level 3 12 to 79, deeper levels
        // 6 to 41.
        switch (level) {
        case 2: return int(m_random.bounded(60, 400));
        case 3: return int(m_random.bounded(12, 80));
        default: return int(m_random.bounded(6, kMaxChildren + 2));
        }
    }

    int addAssembly(int parent, int level)
    {
        int detail;
        // A level-2 assembly opens a group: the second one in the system of group 1000 takes 1002,
        // and its details restart at 10.
        if (level == 2) {
            m_group = m_systemGroup + ++m_groupsInSystem;
            m_detail = 10;
            detail = m_detail;
        } else {
            // Deeper assemblies and parts share one detail counter, so designations within a group
            // run on without gaps between them.
            detail = ++m_detail;
        }
        const auto &[name, nameEn] = m_assemblyNames[m_random.bounded(int(m_assemblyNames.size()))];
        ItemSpec item;
        item.name = name;
        item.nameEn = nameEn;
        item.designation = designation(m_group, detail);
        item.designationEn = item.designation;
        // One assembly in ten is fitted twice.
        item.quantity = m_random.bounded(10) == 0 ? QStringLiteral("2") : QStringLiteral("1");
        if (level == 2) {
            item.group = QStringLiteral("Группа %1").arg(m_group);
            item.groupEn = QStringLiteral("Group %1").arg(m_group);
        } else if (m_random.bounded(8) == 0) {
            const int version = 1 + int(m_random.bounded(3));
            item.group = QStringLiteral("Исполнение %1").arg(version);
            item.groupEn = QStringLiteral("Version %1").arg(version);
        }
        return addAssemblyRow(parent, item, level);
    }

    int addAssemblyRow(int parent, const ItemSpec &item, int level)
    {
        // Base mass and price by level, index 0 unused: a system is about 180 kg and 90000 before
        // factor().
        static const double kMass[] = {0, 180, 40, 8, 1.5, 0.5};
        static const double kPrice[] = {0, 90000, 25000, 6000, 1500, 600};
        const int row = addRow(parent, item);
        // Titles are kept for drawPictures, which needs them for drawings and captions.
        m_titles.insert(row, {item.name, item.nameEn});
        // Each assembly's designation is new, so its values are written; its material is
        // "Various".
        writeValues(schema::itemKey(item.name, item.designation), kVarious, kMass[level] * factor(),
                    kPrice[level] * factor());
        return row;
    }

    void addParts(int parent, int level, int count)
    {
        // Fasteners make 15% to 45% of the parts at level 3 and below: 10 parts with a draw of 0.5
        // give lround(3.0) = 3.
        const int fasteners = level >= 3 ? int(std::lround(count * (0.15 + 0.3 * m_random.generateDouble()))) : 0;
        // Shared by parts and fasteners of one parent, so no item is placed twice under it.
        QSet<QString> placed; // the same item twice in one assembly would be one line with a quantity
        for (int i = 0; i < count - fasteners; ++i)
            addPart(parent, placed);
        for (int i = 0; i < fasteners; ++i)
            addFastener(parent, placed);
    }

    void addPart(int parent, QSet<QString> &placed)
    {
        // About one part in 17 reuses a part already made in this system when it is not yet under
        // this parent; otherwise a new part is made.
        if (!m_reusable.isEmpty() && m_random.bounded(100) < 6) {
            ItemSpec item = m_reusable[m_random.bounded(int(m_reusable.size()))];
            const QString key = schema::itemKey(item.name, item.designation);
            if (!placed.contains(key)) {
                // The reused part keeps its values from its first placement and only gets a new
                // quantity.
                item.quantity = partQuantity();
                placed.insert(key);
                addRow(parent, item);
                return;
            }
        }
        const PartKind &kind = kPartKinds[m_random.bounded(int(std::size(kPartKinds)))];
        ItemSpec item;
        item.name = QString::fromUtf8(kind.name.ru);
        item.nameEn = QString::fromUtf8(kind.name.en);
        // A new part takes the next detail number of the current group, so its key is new in this
        // catalog.
        item.designation = designation(m_group, ++m_detail);
        item.designationEn = item.designation;
        item.quantity = partQuantity();
        if (m_random.bounded(3) == 0)
            item.lkn = QString::number(100000 + m_random.bounded(900000));
        const QString key = schema::itemKey(item.name, item.designation);
        placed.insert(key);
        addRow(parent, item);
        writeValues(key, kind.material, kind.mass * factor(), kind.price * factor());
        // The pool grows to 64 parts, then a random slot is overwritten, so later assemblies
        // mostly reuse recent parts.
        if (m_reusable.size() < 64)
            m_reusable.append(item);
        else
            m_reusable[m_random.bounded(64)] = item;
    }

    void addFastener(int parent, QSet<QString> &placed)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            // A weighted draw: upper_bound finds the first running sum above the pick, so with
            // sums 6, 12, 18 picks 0 to 5 give item 0 and 6 to 11 item 1.
            const int pick = int(m_random.bounded(m_standardWeights.last()));
            const qsizetype index = std::upper_bound(m_standardWeights.begin(), m_standardWeights.end(), pick)
                - m_standardWeights.begin();
            const SharedItem &standard = m_standards[index];
            const QString key = schema::itemKey(standard.spec.name, standard.spec.designation);
            if (placed.contains(key))
                continue;
            placed.insert(key);
            ItemSpec item = standard.spec;
            item.quantity = QString::fromLatin1(
                kFastenerQuantities[m_random.bounded(int(std::size(kFastenerQuantities)))]);
            addRow(parent, item);
            // Standard parts use their fixed mass and price unscaled, and their values are written
            // only once across catalogs.
            writeValues(key, standard.material, standard.mass, standard.price);
            return;
        }
        // After four draws that are all already placed, a unique part takes the slot so the row
        // count still holds.
        addPart(parent, placed);
    }

    int addRow(int parent, const ItemSpec &item)
    {
        const int row = m_writer.addItem(parent, item);
        // Children are appended in creation order, which is the order drawPictures gives callouts.
        if (parent >= 0)
            m_children[parent].append(row);
        return row;
    }

    // Writes the values of an item key the first time it is met, in this catalog or before.
    void writeValues(const QString &key, Material material, double mass, double price)
    {
        // An item seen before with all four values costs nothing and does not use an FNN serial.
        if (m_valued[0].contains(key) && m_valued[1].contains(key) && m_valued[2].contains(key)
            && m_valued[3].contains(key))
            return;
        // "46" plus 11 zero-padded digits: the first FNN of catalog 3 is "46" followed by
        // "00300000001". The serial advances even when only some values are missing.
        const QString fnn = QStringLiteral("46%1").arg(m_fnnBase + ++m_fnnSerial, 11, 10, QLatin1Char('0'));
        const QString priceText = decimal(price, 2);
        const QString massText = decimal(mass, 3);
        // Rows follow the order of Characteristics ids; only the material differs between the two
        // languages.
        const QString values[4][2] = {{priceText, priceText},
                                      {fnn, fnn},
                                      {massText, massText},
                                      {m_materials[material].first, m_materials[material].second}};
        // Writes just the missing characteristics, so a key holding some values from an earlier
        // catalog is completed, not duplicated.
        for (int i = 0; i < 4; ++i) {
            if (m_valued[i].contains(key))
                continue;
            m_valued[i].insert(key);
            m_writer.addValue(key, m_characteristics.ids[i], values[i][0], values[i][1]);
        }
    }

    // Item keys of this catalog's kind that already have each characteristic: the shared
    // standard parts, and the unique parts of an earlier catalog under the same number. Every key
    // made here matches one of the two patterns, so the rest of Parts need not be read.
    void loadValuedKeys()
    {
        // The two patterns match keys with '#', this catalog's model and a dash, or keys ending in
        // the standard suffix; values of other items are not loaded.
        QSqlQuery q = m_store.exec(QStringLiteral("SELECT DISTINCT FNNP, Har FROM Parts WHERE Har IN (:a, :b, :c, :d) "
                                                  "AND (FNNP LIKE :own OR FNNP LIKE :standard)"),
                                   {{QStringLiteral("a"), m_characteristics.ids[0]},
                                    {QStringLiteral("b"), m_characteristics.ids[1]},
                                    {QStringLiteral("c"), m_characteristics.ids[2]},
                                    {QStringLiteral("d"), m_characteristics.ids[3]},
                                    {QStringLiteral("own"), QString(QStringLiteral("%#") + m_model + QStringLiteral("-%"))},
                                    {QStringLiteral("standard"), QString(QLatin1Char('%') + kStandardSuffix)}});
        while (q.next()) {
            const int har = q.value(1).toInt();
            // A row's key is marked for each index whose characteristic number matches it.
            for (size_t i = 0; i < m_valued.size(); ++i) {
                if (m_characteristics.ids[i] == har)
                    m_valued[i].insert(q.value(0).toString());
            }
        }
    }

    QString designation(int group, int detail) const
    {
        // Group and detail run together, the detail padded to three digits: model 5107, group
        // 1002, detail 11 gives "5107-1002011".
        return m_model + QLatin1Char('-') + QString::number(group) + QStringLiteral("%1").arg(detail, 3, 10, QLatin1Char('0'));
    }

    QString partQuantity()
    {
        // "1" seven times in ten, "2" twice, "4" once.
        const int roll = int(m_random.bounded(10));
        return roll < 7 ? QStringLiteral("1") : roll < 9 ? QStringLiteral("2") : QStringLiteral("4");
    }

    // A random scale from 0.7 up to 1.3, drawn fresh for each value.
    double factor() { return 0.7 + 0.6 * m_random.generateDouble(); }

    Store &m_store;
    CatalogWriter m_writer;
    QString m_pictureFolder;
    SynthOptions m_options;
    QRandomGenerator m_random;
    Characteristics m_characteristics;
    // Keys that already have each characteristic, in the order of Characteristics ids.
    std::array<QSet<QString>, 4> m_valued;
    QString m_model;
    qint64 m_fnnBase = 0;
    qint64 m_fnnSerial = 0;
    QList<std::pair<QString, QString>> m_assemblyNames;
    QList<std::pair<QString, QString>> m_materials;
    QList<SharedItem> m_standards;
    QList<int> m_standardWeights; // running sums of the weights
    QList<ItemSpec> m_reusable;   // parts of the current system that other assemblies may use too
    // Assembly row to its child rows in creation order; only rows with a child have a key.
    QHash<int, QList<int>> m_children;
    // Row to its Russian and English name, for assemblies and systems only.
    QHash<int, std::pair<QString, QString>> m_titles;
    // The system's base group number; m_group is the group in use and m_detail its last detail
    // number.
    int m_systemGroup = 0;
    int m_group = 0;
    int m_groupsInSystem = 0;
    int m_detail = 0;
};

} // namespace

schema::CatalogTables createSyntheticCatalog(Store &store, const QString &pictureFolder, const SynthOptions &options)
{
    // Each system needs its own row, so a catalog below one row cannot be built.
    if (options.rows < 1)
        throw StoreError(QStringLiteral("A generated catalog needs at least one row."));
    if (options.pictures < 0)
        throw StoreError(QStringLiteral("The number of drawings cannot be negative."));
    // The largest catalog is 36 systems, each its row plus 2625640 below it: 94523076 rows.
    if (options.rows > kMaxSystems * (capacityBelow(1) + 1))
        throw StoreError(QStringLiteral("Too many rows for a generated catalog: %1").arg(options.rows));
    // Files of the drawings stay only with a committed catalog, even when the run is killed.
    catalog::PendingPictures pending(pictureFolder);
    store::Transaction transaction(store);
    // Runs inside the transaction, before any new picture is written.
    catalog::removeAbandonedPictures(store, pictureFolder);
    const schema::CatalogTables tables = catalog::createCatalog(store, QStringLiteral("Синтетический каталог"),
                                                            QStringLiteral("Synthetic catalog"));
    // The register entry takes the tree number in its name, so several generated catalogs can be
    // told apart.
    store.exec(QStringLiteral("UPDATE %1 SET ModifM = :ru, ModifMEn = :en WHERE TreeLink = :tree")
                   .arg(store::quoteIdentifier(schema::kRegisterTable)),
               {{QStringLiteral("ru"), QStringLiteral("Синтетический каталог %1").arg(tables.tree)},
                {QStringLiteral("en"), QStringLiteral("Synthetic catalog %1").arg(tables.tree)},
                {QStringLiteral("tree"), tables.tree}});
    // Looked up or added in the same transaction, so a failed run leaves no new characteristic or
    // unit behind.
    const Characteristics characteristics = findCharacteristics(store);
    {
        // The generator's statements end before the transaction does.
        Generator generator(store, tables, pictureFolder, options, characteristics);
        generator.buildTree();
        generator.drawPictures(pending);
    }
    // The picture files are confirmed only after commit succeeds; a throw from commit skips
    // pending.committed().
    transaction.commit();
    pending.committed();
    return tables;
}

} // namespace ecat::samples
