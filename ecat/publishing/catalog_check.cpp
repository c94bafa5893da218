/*
 * Runs the publishing check over the chosen catalogs and then over the whole workspace. It
 * collects findings, each with a severity, a tree table, a place and an optional row.
 * checkCatalogs drives one Checker: catalog() runs once per entry and must come before
 * workspace(), because workspace() skips the trees catalog() already read and reuses the item keys
 * it gathered. Picture lookups are cached by number inside the Checker, so a picture shown by many
 * rows is read from RisLink and probed on disk once. CheckReport's own methods only filter the
 * finished findings by severity and tree name.
 */
#include "publishing/catalog_check.h"
#include "publishing/picture_references.h"

#include "catalog/workspace.h"
#include "browser/illustration.h"
#include "exchange/identifier_exchange.h"
#include "picture/picture.h"
#include "publishing/picture_cleanup.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QSqlQuery>
#include <limits>
#include <optional>

namespace ecat::publishing {

namespace {

QString tr(bool english, const char *russian, const char *inEnglish)
{
    return english ? QString::fromUtf8(inEnglish) : QString::fromUtf8(russian);
}

// NULL gives no value rather than 0, so an empty cell is told apart from row 0. Text with blanks,
// such as "12 ", still reads as a number.
std::optional<int> wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// One tree row as read, indexed by its Child.
struct Row {
    int child = 0;
    std::optional<int> parent; // none: top level
    QString name, designation, key, nameEn, designationEn, lkn;
};

// A picture as the check sees it: where its file is, and its natural size when it reads.
struct PictureState {
    QString file;        // empty when the stored path is refused
    bool exists = false;
    std::optional<QSize> size;
};

// The natural size without decoding a raster picture's pixels; drawings go through their reader.
std::optional<QSize> naturalSizeOf(const QString &file)
{
    // The format is decided from the content, so a file with a misleading extension still reports
    // its size. A zero or invalid size falls through to the picture loader.
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    if (reader.canRead()) {
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty())
            return size;
    }
    const picture::LoadedPicture loaded = picture::loadPicture(file);
    if (!loaded)
        return std::nullopt;
    return loaded.picture->naturalSize();
}

class Checker {
public:
    Checker(store::Store &store, bool english) : m_store(store), m_english(english) {}

    void catalog(const catalog::CatalogEntry &entry);
    void workspace(const QList<catalog::CatalogEntry> &all);
    CheckReport report;

private:
    void add(Severity severity, const QString &treeLink, const QString &place, std::optional<int> child, const QString &text)
    {
        report.findings << CheckFinding{severity, treeLink, place, child, text};
    }
    const PictureState &pictureState(int number);

    store::Store &m_store;
    bool m_english;
    QHash<int, std::optional<PictureState>> m_pictures; // by NmRis; none: not registered
    QSet<QString> m_checkedTrees;  // tree tables already read, lower case
    QSet<QString> m_knownKeys;     // their item keys
};

// Looks a number up once and caches the outcome, including an unregistered number as an empty
// optional.
const PictureState &Checker::pictureState(int number)
{
    static const PictureState none;
    auto it = m_pictures.find(number);
    if (it == m_pictures.end()) {
        std::optional<PictureState> state;
        const QVariant stored = m_store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = :n"), {{QStringLiteral("n"), number}});
        // Any matching RisLink row makes the picture registered, even when its file later proves
        // missing or unreadable.
        if (stored.isValid()) {
            state = PictureState{};
            try {
                state->file = browser::picturePath(m_store.dataFolder(), stored.toString());
                state->exists = QFileInfo(state->file).isFile();
                if (state->exists)
                    state->size = naturalSizeOf(state->file);
            } catch (const store::StoreError &) {
                // A refused stored path keeps the state registered but with an empty file.
                // catalog() words this as a path leading out of the picture folder.
                state->file.clear();
            }
        }
        it = m_pictures.insert(number, state);
    }
    // An unregistered number yields the static empty state, which has no file and no size.
    return it->has_value() ? **it : none;
}

void Checker::catalog(const catalog::CatalogEntry &entry)
{
    const schema::CatalogTables tables = schema::checkedCatalogTables(entry.tables);
    const QString treeLink = tables.tree;
    auto rowPlace = [&](int child) { return QString(tables.tree + QLatin1Char(':') + QString::number(child)); };

    // The tree: reachable from the top level, each row once.
    m_checkedTrees.insert(tables.tree.toLower());
    // The count only sizes the containers in advance.
    const qsizetype expected = m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::quotedCatalogTable(tables.tree))).toLongLong();
    QList<Row> rows;
    rows.reserve(expected);
    QHash<int, int> indexOfChild;
    indexOfChild.reserve(expected);
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT Child, Parent, NameSys, Obozn, FNN, NameSysEn, OboznEn, LKN, rowid FROM %1 ORDER BY rowid")
                                   .arg(schema::quotedCatalogTable(tables.tree)));
    while (q.next()) {
        const std::optional<int> child = wholeNumber(q.value(0));
        // A row whose Child is not a whole number, or repeats an earlier one in rowid order, is
        // reported by rowid and left out of every later check. The first row with a given number
        // keeps it.
        if (!child || indexOfChild.contains(*child)) {
            add(Severity::Error, treeLink, tables.tree + QStringLiteral(":rowid ") + q.value(8).toString(), std::nullopt,
                child ? tr(m_english, "Номер строки %1 повторяется", "Row number %1 is repeated").arg(*child)
                      : tr(m_english, "Строка без номера", "Row without a number"));
            continue;
        }
        Row row;
        row.child = *child;
        const std::optional<int> parent = wholeNumber(q.value(1));
        // NULL and -1 both mean top level. Non-numeric text gets the lowest int as parent, so the
        // row is normally never reached and is reported as unreachable.
        if (parent && *parent != -1)
            row.parent = parent;
        else if (!q.value(1).isNull() && !parent)
            row.parent = std::numeric_limits<int>::min(); // text: a parent nobody has
        row.name = q.value(2).toString();
        row.designation = q.value(3).toString();
        row.key = q.value(4).toString();
        row.nameEn = q.value(5).toString();
        row.designationEn = q.value(6).toString();
        row.lkn = q.value(7).toString();
        // Keys are gathered across all checked catalogs for the Parts check in workspace().
        m_knownKeys.insert(row.key);
        indexOfChild.insert(row.child, int(rows.size()));
        rows << row;
    }
    // Breadth-first walk: top-level rows seed the queue, and each reached row adds its unreached
    // children. Rows in a parent cycle or under a missing parent stay unreached. With rows 1
    // (top), 2 (parent 1), 3 (parent 4) and 4 (parent 3), rows 1 and 2 are reached while 3 and 4
    // are reported.
    QHash<int, QList<int>> childrenOf;
    QList<int> queue;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].parent)
            childrenOf[*rows[i].parent] << i;
        else
            queue << i;
    }
    QVector<bool> reached(rows.size(), false);
    for (int i : std::as_const(queue))
        reached[i] = true;
    // The queue grows during the walk, so it is indexed by head rather than iterated.
    for (qsizetype head = 0; head < queue.size(); ++head)
        for (int next : childrenOf.value(rows[queue[head]].child))
            if (!reached[next]) {
                reached[next] = true;
                queue << next;
            }
    for (int i = 0; i < rows.size(); ++i)
        if (!reached[i])
            add(Severity::Error, treeLink, rowPlace(rows[i].child), rows[i].child,
                tr(m_english, "Строка недостижима с верхнего уровня (родитель %1)", "The top level cannot reach this row (parent %1)")
                    .arg(rows[i].parent ? QString::number(*rows[i].parent) : QString()));

    // Names, keys and codes of the items.
    QHash<QString, int> firstOfKey;
    firstOfKey.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        // A nameless row skips every remaining item check, including its key and codes.
        if (row.name.trimmed().isEmpty()) {
            add(Severity::Error, treeLink, rowPlace(row.child), row.child, tr(m_english, "Изделие без наименования", "Item without a name"));
            continue;
        }
        if (row.designation.trimmed().isEmpty())
            add(Severity::Warning, treeLink, rowPlace(row.child), row.child,
                tr(m_english, "Изделие без обозначения", "Item without a designation"));
        // The key must equal what schema::itemKey builds from the name and designation, with a
        // blank designation passed as none.
        if (row.key != schema::itemKey(row.name, row.designation.trimmed().isEmpty() ? QString() : row.designation))
            add(Severity::Error, treeLink, rowPlace(row.child), row.child,
                tr(m_english, "Ключ изделия «%1» не составлен из наименования и обозначения", "The item key \"%1\" is not made of the name and designation")
                    .arg(row.key));
        // The first row with a key is the reference. Later rows with that key must match it in
        // name and designation in both languages. Empty keys are not compared.
        if (!row.key.isEmpty()) {
            const auto first = firstOfKey.constFind(row.key);
            if (first == firstOfKey.cend()) {
                firstOfKey.insert(row.key, i);
            } else {
                const Row &other = rows[*first];
                if (other.name != row.name || other.designation != row.designation || other.nameEn != row.nameEn
                    || other.designationEn != row.designationEn)
                    add(Severity::Error, treeLink, rowPlace(row.child), row.child,
                        tr(m_english, "Изделие «%1» названо иначе, чем в строке %2", "Item \"%1\" is named otherwise than in row %2")
                            .arg(row.key)
                            .arg(other.child));
            }
        }
        // A blank LKN is allowed; only a filled one must be valid.
        if (!row.lkn.trimmed().isEmpty() && !exchange::isValidLkn(row.lkn))
            add(Severity::Error, treeLink, rowPlace(row.child), row.child,
                tr(m_english, "ЛКН «%1» не из шести цифр", "LKN \"%1\" is not six digits").arg(row.lkn));
    }
    // Runs only when a characteristic holding the FNN exists. Each value is tied to the first row
    // of its item key, and values of keys outside this tree are skipped.
    if (const std::optional<int> fnn = exchange::fnnCharacteristic(m_store)) {
        // Read through the (Har, FNNP, Znach) index and matched in memory: cheaper than joining the tree.
        QSqlQuery values = m_store.exec(QStringLiteral("SELECT FNNP, Znach FROM Parts WHERE Har = :h"), {{QStringLiteral("h"), *fnn}});
        while (values.next()) {
            const auto at = firstOfKey.constFind(values.value(0).toString());
            if (at == firstOfKey.cend())
                continue;
            const QString value = values.value(1).toString();
            if (value.trimmed().isEmpty() || exchange::isValidFnn(value))
                continue;
            add(Severity::Error, treeLink, rowPlace(rows[*at].child), rows[*at].child,
                tr(m_english, "ФНН «%1» не по правилу (13 знаков: 6 и 7 цифр)", "FNN \"%1\" breaks its rule (13 characters: 6 and 7 digits)")
                    .arg(value));
        }
    }

    // Pictures the catalog shows.
    QHash<int, QSet<QString>> drawingItems; // NmRis → item keys of the rows that show it as their drawing
    // Each link row names up to three pictures. Only NmRis makes the row's item an owner of that
    // drawing for the hotspot check below.
    QSqlQuery links = m_store.exec(QStringLiteral("SELECT ChildD, NmRis, NmRisKat, NmRisUst FROM %1 ORDER BY rowid").arg(schema::quotedCatalogTable(tables.pictureLinks)));
    // Numbers already reported in this catalog, so each faulty picture is told once, at the first
    // link row showing it.
    QSet<int> told;
    while (links.next()) {
        const std::optional<int> child = wholeNumber(links.value(0));
        const std::optional<int> drawing = wholeNumber(links.value(1));
        if (drawing && child && indexOfChild.contains(*child))
            drawingItems[*drawing].insert(rows[indexOfChild.value(*child)].key);
        for (int column = 1; column <= 3; ++column) {
            const std::optional<int> number = wholeNumber(links.value(column));
            if (!number || told.contains(*number))
                continue;
            const PictureState &state = pictureState(*number);
            QString problem;
            // Tested on the cache because the static empty state and a registered state with a
            // refused path both have an empty file.
            if (!m_pictures.value(*number).has_value())
                problem = tr(m_english, "Рисунок %1 не зарегистрирован", "Picture %1 is not registered").arg(*number);
            else if (state.file.isEmpty())
                problem = tr(m_english, "Путь рисунка %1 ведёт из папки рисунков", "The path of picture %1 leads out of the picture folder").arg(*number);
            else if (!state.exists)
                problem = tr(m_english, "Нет файла рисунка %1: %2", "The file of picture %1 is missing: %2").arg(*number).arg(QFileInfo(state.file).fileName());
            else if (!state.size)
                problem = tr(m_english, "Файл рисунка %1 не читается: %2", "The file of picture %1 cannot be read: %2").arg(*number).arg(QFileInfo(state.file).fileName());
            if (problem.isEmpty())
                continue;
            told.insert(*number);
            // The place is the linking row when its ChildD reads as a number, otherwise the
            // RisLink entry.
            add(Severity::Error, treeLink, child ? rowPlace(*child) : QString(QStringLiteral("RisLink:") + QString::number(*number)), child, problem);
        }
    }

    // Hotspots: a row of the drawing's item, on the picture.
    QSqlQuery positions = m_store.exec(QStringLiteral("SELECT rowid, RisL, ChildL, Poz, X1, Y1, X2, Y2 FROM %1 ORDER BY rowid").arg(schema::quotedCatalogTable(tables.positions)));
    while (positions.next()) {
        const QString place = tables.positions + QLatin1Char(':') + positions.value(0).toString();
        const std::optional<int> drawing = wholeNumber(positions.value(1));
        const std::optional<int> child = wholeNumber(positions.value(2));
        const QString label = positions.value(3).toString();
        // A position whose row number is unreadable, or names no tree row, is reported against the
        // positions table itself.
        if (!child || !indexOfChild.contains(*child)) {
            add(Severity::Error, treeLink, place, std::nullopt,
                tr(m_english, "Позиция «%1» указывает на строку, которой нет (%2)", "Position \"%1\" points at a row that is gone (%2)")
                    .arg(label, positions.value(2).toString()));
            continue;
        }
        const Row &row = rows[indexOfChild.value(*child)];
        // A position may point into the drawn assembly's whole branch, not only at its children.
        bool underDrawing = false;
        // Climbs from the row's parent, stopping at the top, at a missing parent, at an owner, or
        // after as many steps as there are rows, so a parent cycle cannot loop forever. The row
        // itself is not tested, so a position on the drawn item's own row counts as outside.
        if (drawing) {
            const QSet<QString> owners = drawingItems.value(*drawing);
            std::optional<int> up = row.parent;
            for (qsizetype steps = 0; up && indexOfChild.contains(*up) && steps < rows.size() && !underDrawing; ++steps) {
                const Row &ancestor = rows[indexOfChild.value(*up)];
                underDrawing = owners.contains(ancestor.key);
                up = ancestor.parent;
            }
        }
        // A position with no readable drawing number has no owners and is reported here as well.
        if (!underDrawing)
            add(Severity::Error, treeLink, rowPlace(row.child), row.child,
                tr(m_english, "Позиция «%1» рисунка %2 указывает на строку не под изделием рисунка", "Position \"%1\" of picture %2 points at a row not under the drawing's item")
                    .arg(label, positions.value(1).toString()));
        if (!drawing)
            continue;
        const PictureState &state = pictureState(*drawing);
        // The bounds of a picture without a readable size are not checked.
        if (!state.size)
            continue; // told with the picture
        bool inside = true;
        // X1, Y1, X2 and Y2 must each lie from 0 to the natural width (even columns) or height
        // (odd columns). A missing or non-numeric coordinate counts as outside. On an 800 × 600
        // picture, X2 = 801 or Y1 = -1 fails.
        for (int column = 4; column <= 7; ++column) {
            const std::optional<int> v = wholeNumber(positions.value(column));
            const int limit = column % 2 == 0 ? state.size->width() : state.size->height();
            if (!v || *v < 0 || *v > limit)
                inside = false;
        }
        if (!inside)
            add(Severity::Error, treeLink, rowPlace(row.child), row.child,
                tr(m_english, "Позиция «%1» лежит вне рисунка %2 (%3 × %4)", "Position \"%1\" lies outside picture %2 (%3 × %4)")
                    .arg(label, QString::number(*drawing))
                    .arg(state.size->width())
                    .arg(state.size->height()));
    }

    // Prices of items the catalog lacks.
    if (m_store.tableExists(tables.prices)) {
        // FNN IS NOT NULL is needed because NOT IN against a list containing NULL matches no row,
        // which would hide every orphan price.
        QSqlQuery prices = m_store.exec(QStringLiteral("SELECT FNNPr FROM %1 WHERE FNNPr NOT IN (SELECT FNN FROM %2 WHERE FNN IS NOT NULL)")
                                            .arg(schema::quotedCatalogTable(tables.prices), schema::quotedCatalogTable(tables.tree)));
        while (prices.next())
            add(Severity::Warning, treeLink, tables.prices + QLatin1Char(':') + prices.value(0).toString(), std::nullopt,
                tr(m_english, "Цена изделия, которого нет в каталоге: %1", "Price of an item the catalog lacks: %1").arg(prices.value(0).toString()));
    }
}

void Checker::workspace(const QList<catalog::CatalogEntry> &all)
{
    // Picture files nobody references: what the picture clean-up would remove.
    QStringList linkTables;
    QStringList trees;
    for (const catalog::CatalogEntry &entry : all) {
        if (m_store.tableExists(entry.tables.pictureLinks))
            linkTables << schema::quotedCatalogTable(entry.tables.pictureLinks);
        // The keys of the catalogs checked are known already.
        if (!m_checkedTrees.contains(entry.tables.tree.toLower()) && m_store.tableExists(entry.tables.tree))
            trees << QStringLiteral("SELECT FNN FROM %1 WHERE FNN IS NOT NULL").arg(schema::quotedCatalogTable(entry.tables.tree));
    }
    QSet<QString> kept;
    if (!linkTables.isEmpty()) {
        QSqlQuery paths = m_store.exec(QStringLiteral("SELECT PathRis FROM RisLink WHERE PathRis IS NOT NULL AND NmRis IN (%1)")
                                           .arg(referencedPictureNumbers(linkTables)));
        while (paths.next()) {
            QString stored = paths.value(0).toString();
            stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
            for (const QString &form : keptFormsOf(stored.section(QLatin1Char('/'), -1)))
                kept.insert(form.toLower());
        }
    }
    const QDir folder(catalog::pictureFolderOf(m_store.dataFolder()));
    // Subfolders are listed too, so a folder that no kept form names is reported like a file.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!kept.contains(name.toLower()))
            add(Severity::Warning, QString(), QStringLiteral("Ris:") + name, std::nullopt,
                tr(m_english, "Файл рисунка, на который никто не ссылается: %1", "Picture file nobody references: %1").arg(name));

    // Characteristic values of items that no tree has: the distinct keys of Parts (its key index)
    // against every tree's keys in memory.
    if (m_store.tableExists(QStringLiteral("Parts"))) {
        // Adds the keys of trees not checked to those catalog() gathered, so the set covers every
        // existing tree in the workspace.
        QSet<QString> &known = m_knownKeys;
        if (!trees.isEmpty()) {
            QSqlQuery keys = m_store.exec(trees.join(QStringLiteral(" UNION ALL ")));
            while (keys.next())
                known.insert(keys.value(0).toString());
        }
        // Sorted, so the warnings come out in key order.
        QSqlQuery used = m_store.exec(QStringLiteral("SELECT DISTINCT FNNP FROM Parts ORDER BY FNNP"));
        while (used.next()) {
            const QString key = used.value(0).toString();
            if (!known.contains(key))
                add(Severity::Warning, QString(), QStringLiteral("Parts:") + key, std::nullopt,
                    tr(m_english, "Характеристики изделия, которого нет ни в одном каталоге: %1", "Characteristics of an item no catalog has: %1")
                        .arg(key));
        }
    }
}

} // namespace

bool CheckReport::hasErrors() const
{
    for (const CheckFinding &finding : findings)
        if (finding.severity == Severity::Error)
            return true;
    return false;
}

int CheckReport::errorsOf(const QString &treeLink) const
{
    int count = 0;
    for (const CheckFinding &finding : findings)
        if (finding.severity == Severity::Error && finding.treeLink.compare(treeLink, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

CheckReport checkCatalogs(store::Store &store, const QList<catalog::CatalogEntry> &catalogs, bool english)
{
    Checker checker(store, english);
    for (const catalog::CatalogEntry &entry : catalogs)
        checker.catalog(entry);
    // The workspace checks cover every listed catalog, not only the ones passed in.
    checker.workspace(catalog::listCatalogs(store));
    return checker.report;
}

QString severityText(Severity severity, bool english)
{
    if (severity == Severity::Error)
        return english ? QStringLiteral("error") : QStringLiteral("ошибка");
    return english ? QStringLiteral("warning") : QStringLiteral("предупреждение");
}

QString publishWithErrorsQuestion(const QStringList &catalogNames, bool english)
{
    return english ? QStringLiteral("The check found errors in: %1.\nPublish anyway?").arg(catalogNames.join(QStringLiteral(", ")))
                   : QStringLiteral("Проверка нашла ошибки в каталогах: %1.\nВсё равно экспортировать?").arg(catalogNames.join(QStringLiteral(", ")));
}

} // namespace ecat::publishing
