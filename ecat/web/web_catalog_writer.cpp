#include "web/web_catalog_writer.h"

#include "browser/illustration.h"
#include "browser/tree_data.h"
#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace ecat::web {

namespace {

using store::StoreError;

// Rows per tree chunk: a branch larger than this gets a chunk of its own, loaded when opened.
// Small enough that a chunk is read in a few milliseconds when a row of it is selected.
constexpr int kChunkRows = 1000;
// Rows per part of the row index: a part is read in a few milliseconds, so a click while the
// index is read after opening is not kept waiting.
constexpr qsizetype kIndexRows = 8000;

QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

QByteArray quoted(const QString &text)
{
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

struct Illustration {
    int number = 0;
    QString storedPath, caption, captionEn;
};

// The first illustration of every row, by Child, in one statement.
QHash<int, Illustration> illustrationsByRow(store::Store &store, const schema::CatalogTables &tables)
{
    const QString links = schema::quotedCatalogTable(tables.pictureLinks);
    QSqlQuery q = store.exec(QStringLiteral("SELECT RDL.ChildD, RL.NmRis, RL.PathRis, RDL.NameRis, RDL.NameRisEn FROM %1 RDL "
                                            "JOIN RisLink RL ON RDL.NmRis = RL.NmRis WHERE RL.PathRis IS NOT NULL "
                                            "ORDER BY RDL.rowid")
                                 .arg(links));
    QHash<int, Illustration> result;
    while (q.next()) {
        const int child = q.value(0).toInt();
        if (!result.contains(child))
            result.insert(child, {q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    }
    return result;
}

// Characteristic values of the catalog's items: item key -> [har, value, English value or 0
// when it is the Russian one, ...].
QHash<QString, QJsonArray> characteristicsByItem(store::Store &store, const schema::CatalogTables &tables)
{
    const QString tree = schema::quotedCatalogTable(tables.tree);
    // Characteristics without a matching unit row are not listed, as in the desktop details.
    QSqlQuery q = store.exec(QStringLiteral("SELECT Parts.FNNP, Parts.Har, Parts.Znach, Parts.ZnachEn FROM Parts "
                                            "JOIN Har ON Parts.Har = Har.HHar JOIN EdIzm ON Har.IndxEdIzm = EdIzm.IndxEdIzmE "
                                            "WHERE Parts.FNNP IN (SELECT FNN FROM %1) ORDER BY Parts.rowid")
                                 .arg(tree));
    QHash<QString, QJsonArray> result;
    while (q.next()) {
        const QString value = q.value(2).toString();
        const QString valueEn = q.value(3).toString();
        if (value.trimmed().isEmpty() && valueEn.trimmed().isEmpty())
            continue;
        QJsonArray &values = result[q.value(0).toString()];
        values << q.value(1).toInt() << value;
        if (valueEn == value)
            values << 0;
        else
            values << valueEn;
    }
    return result;
}

QString unlessSame(const QString &english, const QString &russian)
{
    return english == russian ? QString() : english;
}

QString plainDesignation(const QString &designation)
{
    return designation == QLatin1String("_") ? QString() : designation;
}

class CatalogWriter {
public:
    CatalogWriter(store::Store &store, const catalog::CatalogEntry &catalog, const QString &folder, PictureCache &pictures)
        : m_store(store), m_catalog(catalog), m_folder(folder), m_pictures(pictures)
    {
    }

    CatalogWritten write()
    {
        const schema::CatalogTables tables = schema::checkedCatalogTables(m_catalog.tables);
        m_tree = browser::TreeData::load(m_store, tables.tree);
        m_illustrations = illustrationsByRow(m_store, tables);
        m_characteristics = characteristicsByItem(m_store, tables);
        countSubtrees(-1);

        // Chunk 0 holds the roots; each large branch starts a chunk of its own.
        m_pending << -1;
        QList<QJsonArray> chunks;
        for (int k = 0; k < m_pending.size(); ++k) {
            m_chunkIllustrations.append(QSet<int>());
            chunks.append(QJsonArray());
            fillChunk(m_pending[k], k, chunks.last());
        }
        for (auto it = m_usedIllustrations.cbegin(); it != m_usedIllustrations.cend(); ++it)
            writeIllustration(it.value());
        // A chunk names the picture files of its rows' illustrations, so that a selected row's
        // picture is fetched and decoded while its positions' script is still being read.
        for (int k = 0; k < chunks.size(); ++k) {
            writeDataScript(QDir(m_folder).filePath(QStringLiteral("t%1.js").arg(k)), QStringLiteral("chunk"),
                            quoted(m_catalog.tables.tree) + ',' + QByteArray::number(k) + ',' + compact(chunks[k]) + ','
                                + compact(pictureFiles(m_chunkIllustrations[k])));
        }
        const int indexParts = writeSearchIndex();

        CatalogWritten written;
        written.rows = m_rowCount;
        written.summary = QJsonObject{{QStringLiteral("tree"), m_catalog.tables.tree},
                                      {QStringLiteral("name"), m_catalog.name},
                                      {QStringLiteral("nameEn"), m_catalog.nameEn},
                                      {QStringLiteral("rows"), m_rowCount},
                                      {QStringLiteral("chunks"), int(m_pending.size())},
                                      {QStringLiteral("index"), indexParts}};
        return written;
    }

private:
    int countSubtrees(int parentChild)
    {
        int total = 0;
        for (int index : m_tree.childrenOf(parentChild)) {
            const int child = m_tree.rows()[index].child;
            const int size = 1 + (m_tree.hasChildren(index) ? countSubtrees(child) : 0);
            m_subtree.insert(child, size);
            total += size;
        }
        return total;
    }

    void fillChunk(int parentChild, int chunk, QJsonArray &rows)
    {
        for (int index : m_tree.childrenOf(parentChild)) {
            const browser::TreeRow &row = m_tree.rows()[index];
            int kids = 0;
            if (m_tree.hasChildren(index)) {
                if (rows.size() + m_subtree.value(row.child) <= kChunkRows) {
                    kids = -1;
                } else {
                    kids = int(m_pending.size());
                    m_pending << row.child;
                }
            }
            int illustration = 0;
            if (const auto found = m_illustrations.constFind(row.child); found != m_illustrations.cend()) {
                illustration = found->number;
                m_usedIllustrations.insert(found->number, *found);
                m_chunkIllustrations[chunk].insert(found->number);
                m_illustratedRows << row.child << found->number;
            }
            // The item key is left out when it is the usual one, English texts when they are the Russian ones.
            const bool usualKey = row.fnn == schema::itemKey(row.nameSys, schema::designationOrNone(row.obozn));
            QJsonArray fields{row.child, row.parent, row.nameSys, plainDesignation(row.obozn), row.kol,
                              unlessSame(row.nameSysEn, row.nameSys),
                              unlessSame(plainDesignation(row.oboznEn), plainDesignation(row.obozn)), row.lkn,
                              usualKey ? QString() : row.fnn, kids, illustration};
            // The characteristics travel with their row, so the details list needs no other file.
            if (const auto values = m_characteristics.constFind(row.fnn); values != m_characteristics.cend())
                fields << *values;
            rows << fields;
            m_rowChunk.insert(row.child, chunk);
            ++m_rowCount;
            if (kids == -1)
                fillChunk(row.child, chunk, rows);
        }
    }

    // Illustration number -> [picture file, smaller file, its width, width, height], of the
    // illustrations that were rendered.
    QJsonObject pictureFiles(const QSet<int> &numbers) const
    {
        QJsonObject files;
        for (int number : numbers)
            if (const auto found = m_files.constFind(number); found != m_files.cend())
                files.insert(QString::number(number), *found);
        return files;
    }

    // Every row (Child, Parent, chunk, names) in display order: where a row URL finds its
    // chunks, and what the search reads names from. The search reads characteristic values from
    // the chunks, so they are written once. The rows with an illustration and its picture files
    // come with it, so that a row opened by URL has its picture fetched while its chunks are read.
    // It is written in parts of kIndexRows rows (search.js, search1.js, ...), each read by the
    // page as a short task of its own. Returns the number of parts.
    int writeSearchIndex()
    {
        const QList<browser::TreeData::Visit> &order = m_tree.displayOrder();
        int part = 0;
        qsizetype at = 0;
        do {
            QJsonArray rows;
            for (const qsizetype end = std::min(order.size(), at + kIndexRows); at < end; ++at) {
                const browser::TreeRow &row = m_tree.rows()[order[at].row];
                rows << row.child << row.parent << m_rowChunk.value(row.child) << row.nameSys << plainDesignation(row.obozn)
                     << unlessSame(row.nameSysEn, row.nameSys)
                     << unlessSame(plainDesignation(row.oboznEn), plainDesignation(row.obozn));
            }
            QJsonObject data{{QStringLiteral("part"), part}, {QStringLiteral("rows"), rows}};
            if (part == 0) {
                data.insert(QStringLiteral("ill"), m_illustratedRows);
                data.insert(QStringLiteral("pics"), pictureFiles(QSet<int>(m_files.keyBegin(), m_files.keyEnd())));
            }
            const QString name = part == 0 ? QStringLiteral("search.js") : QStringLiteral("search%1.js").arg(part);
            writeDataScript(QDir(m_folder).filePath(name), QStringLiteral("search"), quoted(m_catalog.tables.tree) + ',' + compact(data));
            ++part;
        } while (at < order.size());
        return part;
    }

    void writeIllustration(const Illustration &illustration)
    {
        QString source;
        try {
            source = browser::picturePath(m_store.dataFolder(), illustration.storedPath);
        } catch (const StoreError &) {
            m_pictures.missing << illustration.storedPath; // a name that leads out of the picture folder
            return;
        }
        const QString key = QFileInfo(source).fileName().toLower();
        auto found = m_pictures.rendered.find(key);
        if (found == m_pictures.rendered.end()) {
            const WebPicture rendered = QFileInfo(source).isFile()
                ? renderWebPicture(source, m_pictures.folder, QStringLiteral("p%1").arg(m_pictures.rendered.size() + 1))
                : WebPicture{};
            if (rendered.file.isEmpty()) {
                m_pictures.missing << illustration.storedPath;
                return;
            }
            found = m_pictures.rendered.insert(key, rendered);
        }
        const schema::CatalogTables tables = schema::checkedCatalogTables(m_catalog.tables);
        QJsonArray positions;
        for (const browser::Position &p : browser::positionsOf(m_store, tables, illustration.number)) {
            if (!p.complete())
                continue;
            positions << QJsonArray{p.number, *p.x1, *p.y1, *p.x2, *p.y2, p.child ? *p.child : -1, p.itemKey, p.hint};
        }
        m_files.insert(illustration.number,
                       QJsonArray{found->file, found->smallFile, found->smallWidth, found->width, found->height});
        const QJsonObject data{{QStringLiteral("src"), found->file},
                               {QStringLiteral("small"), found->smallFile},
                               {QStringLiteral("sw"), found->smallWidth},
                               {QStringLiteral("w"), found->width},
                               {QStringLiteral("h"), found->height},
                               {QStringLiteral("cap"), illustration.caption},
                               {QStringLiteral("capEn"), illustration.captionEn},
                               {QStringLiteral("pos"), positions}};
        writeDataScript(QDir(m_folder).filePath(QStringLiteral("p%1.js").arg(illustration.number)), QStringLiteral("picture"),
                        quoted(m_catalog.tables.tree) + ',' + QByteArray::number(illustration.number) + ',' + compact(data));
    }

    store::Store &m_store;
    const catalog::CatalogEntry &m_catalog;
    QString m_folder;
    PictureCache &m_pictures;
    browser::TreeData m_tree;
    QHash<int, Illustration> m_illustrations;
    QMap<int, Illustration> m_usedIllustrations;
    QHash<QString, QJsonArray> m_characteristics;
    QHash<int, int> m_subtree;
    QHash<int, int> m_rowChunk;
    QList<QSet<int>> m_chunkIllustrations; // per chunk, the illustrations of its rows
    QJsonArray m_illustratedRows;           // Child, illustration, ...
    QMap<int, QJsonArray> m_files;          // illustration -> its picture files, once rendered
    QList<int> m_pending;
    int m_rowCount = 0;
};

} // namespace

void writeDataScript(const QString &path, const QString &call, const QByteArray &arguments)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw StoreError(QStringLiteral("Cannot write %1").arg(path));
    const QByteArray text = "ECAT." + call.toLatin1() + '(' + arguments + ");\n";
    if (file.write(text) != text.size() || !file.flush())
        throw StoreError(QStringLiteral("Cannot write %1").arg(path));
}

CatalogWritten writeCatalogData(store::Store &store, const catalog::CatalogEntry &catalog, const QString &dataFolder,
                                PictureCache &pictures)
{
    const QString folder = QDir(dataFolder).filePath(schema::checkedCatalogTableName(catalog.tables.tree));
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("Cannot create the folder %1").arg(folder));
    return CatalogWriter(store, catalog, folder, pictures).write();
}

} // namespace ecat::web
