/*
 * Writes one catalog's rows through four statements prepared in the constructor for the given
 * table names: tree items, characteristic values, picture links and callout positions. addItem
 * hands out Child numbers counting up from the tree table's current maximum and keeps each item's
 * spec. keyOf, linkIllustration, linkSidePictures and addPosition read that spec back, so they
 * need a Child this same writer returned. Picture files are named by the store's next picture
 * number, noted as pending and listed in writtenFiles before they are written, then registered in
 * RisLink with a relative path.
 */
#include "samples/catalog_writer.h"

#include "catalog/pending_pictures.h"
#include "platform/replacing_file.h"
#include "store/numbering.h"
#include "store/prepared_statement.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>

namespace ecat::samples {

using store::quoteIdentifier;
using store::StoreError;

CatalogWriter::CatalogWriter(store::Store &store, const schema::CatalogTables &tables, const QString &pictureFolder)
    : m_store(store), m_tables(tables), m_pictureFolder(pictureFolder)
{
    // Child numbers start after the largest one already in the tree table, or at 0 when the table
    // is empty, because COALESCE turns the NULL maximum into -1.
    m_nextChild = store.scalar(QStringLiteral("SELECT COALESCE(MAX(Child), -1) + 1 FROM %1").arg(quoteIdentifier(tables.tree)))
                      .toInt();
    // GZak is always written as 0, which leaves twelve placeholders; addItem binds its values list
    // in exactly this column order.
    m_insertItem = store::prepareStatement(store, QStringLiteral("INSERT INTO %1 (Child, Parent, NameSys, Obozn, FNN, Kol, GZak, PozT, "
                                                  "PozTEn, NameSysEn, OboznEn, SortPoz, LKN) VALUES (?, ?, ?, ?, ?, ?, 0, "
                                                  "?, ?, ?, ?, ?, ?)")
                                       .arg(quoteIdentifier(tables.tree)));
    m_insertValue = store::prepareStatement(store, QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach, ZnachEn) VALUES (?, ?, ?, ?)"));
    m_insertLink = store::prepareStatement(store, QStringLiteral("INSERT INTO %1 (ChildD, FNNRDL, NameRis, NameRisEn, NmRis, NmRisKat, "
                                                  "NmRisUst) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                       .arg(quoteIdentifier(tables.pictureLinks)));
    // The column order is X1, X2, Y1, Y2, which is why addPosition interleaves the two points'
    // coordinates.
    m_insertPosition = store::prepareStatement(store, QStringLiteral("INSERT INTO %1 (RisL, FNNL, ChildL, Poz, NameSysL, OboznL, X1, X2, "
                                                      "Y1, Y2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                           .arg(quoteIdentifier(tables.positions)));
}

int CatalogWriter::addItem(int parent, const ItemSpec &item)
{
    // Each call takes the next number from the writer's counter. SortPoz counts from 1 separately
    // for each parent, so the first row under a parent gets 1 and the second gets 2.
    const int child = m_nextChild++;
    const int sortPoz = ++m_sortPozOfParent[parent];
    const QString designation = schema::designationOrNone(item.designation);
    // An empty group, English group or LKN is stored as NULL. An empty English designation falls
    // back to the same designation value that is written to Obozn.
    const QVariantList values = {child,
                                 parent,
                                 item.name,
                                 designation,
                                 schema::itemKey(item.name, item.designation),
                                 item.quantity,
                                 item.group.isEmpty() ? QVariant() : QVariant(item.group),
                                 item.groupEn.isEmpty() ? QVariant() : QVariant(item.groupEn),
                                 item.nameEn,
                                 item.designationEn.isEmpty() ? designation : item.designationEn,
                                 sortPoz,
                                 item.lkn.isEmpty() ? QVariant() : QVariant(item.lkn)};
    for (int i = 0; i < values.size(); ++i)
        m_insertItem.bindValue(i, values[i]);
    store::runPrepared(m_insertItem);
    // The spec is kept by Child so that later links and positions can rebuild the item key and
    // names without querying the database.
    m_items.insert(child, item);
    return child;
}

QString CatalogWriter::keyOf(int child) const
{
    // A Child this writer never added yields a default ItemSpec, so the key is built from an empty
    // name and an empty designation.
    const ItemSpec item = m_items.value(child);
    return schema::itemKey(item.name, item.designation);
}

void CatalogWriter::addValue(const QString &key, int characteristic, const QString &value, const QString &valueEn)
{
    m_insertValue.bindValue(0, key);
    m_insertValue.bindValue(1, characteristic);
    m_insertValue.bindValue(2, value);
    m_insertValue.bindValue(3, valueEn);
    store::runPrepared(m_insertValue);
}

int CatalogWriter::addPicture(const QImage &image, const QString &prefix, const char *format)
{
    // The number is taken from the store before anything is written; the file name and the RisLink
    // row both use it.
    const int number = store::nextPictureNumber(m_store);
    const QString fileName = prefix + QString::number(number) + QLatin1Char('.') + QString::fromLatin1(format).toLower();
    // The name is noted before writing, so a run killed mid-write still leaves a record of the
    // file.
    if (m_pending)
        m_pending->note(fileName);
    // The path is listed before the file is opened, so a file that failed half-way is still among
    // those to clean up.
    m_writtenFiles << QDir(m_pictureFolder).filePath(fileName);
    platform::ReplacingFile file(m_writtenFiles.last());
    // The image is encoded at quality 88 through a replacing file. A failure to open, encode or
    // commit throws after the name has already been recorded.
    if (!file.open() || !image.save(file.device(), format, 88) || !file.commit())
        throw StoreError(QStringLiteral("Cannot write the picture %1").arg(fileName));
    // The stored path is always the relative "..\Ris\" form with backslashes, whatever
    // m_pictureFolder holds.
    m_store.insertRow(QStringLiteral("RisLink"), {QStringLiteral("NmRis"), QStringLiteral("PathRis")},
                      {number, QString(QStringLiteral("..\\Ris\\") + fileName)});
    return number;
}

int CatalogWriter::addPictureFile(const QByteArray &bytes, const QString &prefix, const QString &extension)
{
    const int number = store::nextPictureNumber(m_store);
    const QString fileName = prefix + QString::number(number) + QLatin1Char('.') + extension;
    if (m_pending)
        m_pending->note(fileName);
    m_writtenFiles << QDir(m_pictureFolder).filePath(fileName);
    // Unlike addPicture, the bytes are written unchanged, with no encoding step.
    if (!platform::writeReplacing(m_writtenFiles.last(), bytes, nullptr))
        throw StoreError(QStringLiteral("Cannot write the picture %1").arg(fileName));
    m_store.insertRow(QStringLiteral("RisLink"), {QStringLiteral("NmRis"), QStringLiteral("PathRis")},
                      {number, QString(QStringLiteral("..\\Ris\\") + fileName)});
    return number;
}

void CatalogWriter::linkIllustration(int child, int picture, const QString &caption, const QString &captionEn)
{
    // An illustration link fills the two captions and the main picture number and leaves both
    // side-picture columns NULL.
    const QVariantList values = {child, keyOf(child), caption, captionEn, picture, QVariant(), QVariant()};
    for (int i = 0; i < values.size(); ++i)
        m_insertLink.bindValue(i, values[i]);
    store::runPrepared(m_insertLink);
}

void CatalogWriter::linkSidePictures(int child, int externalView, int installationSite)
{
    // A side-picture link leaves the captions and the main picture NULL. A picture number of 0 or
    // less means no picture and is stored as NULL.
    const QVariantList values = {child,
                                 keyOf(child),
                                 QVariant(),
                                 QVariant(),
                                 QVariant(),
                                 externalView > 0 ? QVariant(externalView) : QVariant(),
                                 installationSite > 0 ? QVariant(installationSite) : QVariant()};
    for (int i = 0; i < values.size(); ++i)
        m_insertLink.bindValue(i, values[i]);
    store::runPrepared(m_insertLink);
}

void CatalogWriter::addPosition(int picture, int child, const QString &number, QPoint pointed, QPoint label)
{
    const ItemSpec item = m_items.value(child);
    // The coordinates are bound as X1 = pointed.x, X2 = label.x, Y1 = pointed.y and Y2 = label.y,
    // to match the prepared column order.
    const QVariantList values = {picture, keyOf(child), child, number, item.name,
                                 schema::designationOrNone(item.designation), pointed.x(), label.x(), pointed.y(),
                                 label.y()};
    for (int i = 0; i < values.size(); ++i)
        m_insertPosition.bindValue(i, values[i]);
    store::runPrepared(m_insertPosition);
}

} // namespace ecat::samples
