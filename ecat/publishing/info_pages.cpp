/*
 * Maps each information-page command to a file of the program folder, decides which resources a
 * shown page may load and which links leave for the outside, and reads and writes a catalog's page
 * name and a tree row's description in the store. plainName guards both the file that is shown and
 * the name that is stored. Each write runs in a store transaction that is committed only after the
 * expected number of rows changed, so a throw leaves it uncommitted.
 */
#include "publishing/info_pages.h"

#include "store/catalog_schema.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

namespace ecat::publishing {

namespace {

// True only for a bare file name: "page.htm" passes, while "a/b.htm", "a\b.htm", ".", ".." and the
// empty name fail.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String("..")
           && name != QLatin1String(".");
}

// The column name comes only from these two literals and never from input, which is why it can be
// spliced into the SQL text.
QString descriptionColumn(bool english) { return english ? QStringLiteral("KatOpisEn") : QStringLiteral("KatOpis"); }

} // namespace

QString infoPageCaption(InfoPageKind kind)
{
    switch (kind) {
    case InfoPageKind::Product: return QStringLiteral("Информация об изделии");
    case InfoPageKind::Factory: return QStringLiteral("Информация о заводе");
    case InfoPageKind::FactoryProducts: return QStringLiteral("Продукция завода");
    }
    // Reached only for a value outside the enum: an empty caption.
    return {};
}

QString infoPageFile(const QString &programFolder, InfoPageKind kind, const QString &catalogPage)
{
    QString name;
    switch (kind) {
    case InfoPageKind::Product: name = catalogPage.trimmed(); break;
    case InfoPageKind::Factory: name = QStringLiteral("Second.htm"); break;
    case InfoPageKind::FactoryProducts: name = QStringLiteral("Third.htm"); break;
    }
    // Only the product page can be empty here: a blank or whitespace-only catalog page gives no
    // file, and the two fixed pages always name one.
    if (name.isEmpty())
        return {};
    // Only a file of the program folder is ever shown; another name is shown as not found.
    if (!plainName(name))
        name = QStringLiteral(".invalid-page-name");
    return QDir(programFolder).filePath(name);
}

bool pageMayLoad(const QString &folder, const QUrl &url)
{
    // File URLs and scheme-less relative URLs pass; any other scheme is refused.
    if (!url.isLocalFile() && !url.scheme().isEmpty())
        return false;
    if (!url.host().isEmpty())
        return false;
    // canonicalFilePath resolves links and ".." and is empty for a path that does not exist, so a
    // missing file or folder is refused too.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(url.isLocalFile() ? url.toLocalFile() : url.path()).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty())
        return false;
    // The added '/' keeps a folder "/x/pages" from admitting "/x/pages2/a.htm"; the folder itself
    // is not admitted either.
    return file.startsWith(root + u'/');
}

bool isOutsideLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Compared in lower case, so "HTTPS:" counts as well.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

QString pageNotFoundHtml(const QString &file)
{
    return QStringLiteral("<html><body><h2>Страница не найдена</h2><p>Файл %1 не найден.</p>"
                          "<h2>Page not found</h2><p>The file %1 cannot be found.</p></body></html>")
        .arg(QDir::toNativeSeparators(file).toHtmlEscaped());
}

QString chooseFileText() { return QStringLiteral("Необходимо выбрать файл!!!"); }

QString catalogInfoPage(store::Store &store, const QString &treeLink)
{
    // A missing row or a null value gives an invalid QVariant, whose string is empty.
    return store.scalar(QStringLiteral("SELECT HTMLLink FROM Modif WHERE TreeLink = :t"), {{QStringLiteral("t"), treeLink}})
        .toString();
}

void setCatalogInfoPage(store::Store &store, const QString &treeLink, const QString &fileName)
{
    // An empty name is allowed: it clears the page.
    if (!fileName.isEmpty() && !plainName(fileName))
        throw store::StoreError(QStringLiteral("Имя файла с информацией без папки: ") + fileName);
    store::Transaction transaction(store);
    // A null QVariant of string type, so the column is set to SQL NULL rather than to an empty
    // string.
    const QVariant value = fileName.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(fileName);
    QSqlQuery done = store.exec(QStringLiteral("UPDATE Modif SET HTMLLink = :page WHERE TreeLink = :t"),
                                {{QStringLiteral("page"), value}, {QStringLiteral("t"), treeLink}});
    // Exactly one row must change: an unknown TreeLink (zero rows) or a duplicated one throws
    // before the commit.
    if (done.numRowsAffected() != 1)
        throw store::StoreError(QStringLiteral("Каталог не найден: ") + treeLink);
    transaction.commit();
}

QString rowDescription(store::Store &store, const QString &treeTable, int child, bool english)
{
    // The table name is passed through quotedCatalogTable before it is spliced into the statement.
    const QString table = schema::quotedCatalogTable(treeTable);
    return store
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Child = :child").arg(descriptionColumn(english), table),
                {{QStringLiteral("child"), child}})
        .toString();
}

void saveRowDescription(store::Store &store, const QString &treeTable, int child, bool english, const QString &text)
{
    const QString table = schema::quotedCatalogTable(treeTable);
    store::Transaction transaction(store);
    QSqlQuery done = store.exec(QStringLiteral("UPDATE %2 SET %1 = :text WHERE Child = :child").arg(descriptionColumn(english), table),
                                {{QStringLiteral("text"), text}, {QStringLiteral("child"), child}});
    // At least one row: when several rows share the Child value, all of them get the text.
    if (done.numRowsAffected() < 1)
        throw store::StoreError(QStringLiteral("Строка дерева не найдена: %1").arg(child));
    transaction.commit();
}

} // namespace ecat::publishing
