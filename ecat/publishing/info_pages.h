#pragma once

// Information pages and the catalog description: which local HTML file each page command shows,
// which of its resources may load, the catalog's page in the register, and the description
// texts of a tree row.

#include <QString>
#include <QUrl>

namespace ecat::store {
class Store;
}

namespace ecat::publishing {

enum class InfoPageKind { Product, Factory, FactoryProducts };

// The page window's caption for each page ("Информация об изделии", …).
QString infoPageCaption(InfoPageKind kind);

// The file a page command shows: the program folder + the catalog's page name, "Second.htm" or
// "Third.htm". Empty for the product page when the catalog names none. A name that holds a
// folder part names no file of the program folder, so it gives a path that does not exist there.
QString infoPageFile(const QString &programFolder, InfoPageKind kind, const QString &catalogPage);

// Whether a page may load a resource: only files inside `folder` (after following links); no
// network address, no other scheme, nothing above the folder.
bool pageMayLoad(const QString &folder, const QUrl &url);

// Whether a link leads out of the local pages (web or mail address): it opens in the desktop's browser.
bool isOutsideLink(const QUrl &url);

// The not-found page shown in place of a missing file.
QString pageNotFoundHtml(const QString &file);

QString chooseFileText(); // "Необходимо выбрать файл!!!"

// The page name (HTMLLink) of a catalog, empty when null or when the catalog is gone.
QString catalogInfoPage(store::Store &store, const QString &treeLink);
// Sets a catalog's page to a file name (without folder), or to null with an empty name. Throws
// StoreError for a name with a folder part or a catalog that is gone.
void setCatalogInfoPage(store::Store &store, const QString &treeLink, const QString &fileName);

// The catalog description text of a tree row (KatOpis, or KatOpisEn for English).
QString rowDescription(store::Store &store, const QString &treeTable, int child, bool english);
void saveRowDescription(store::Store &store, const QString &treeTable, int child, bool english, const QString &text);

} // namespace ecat::publishing
