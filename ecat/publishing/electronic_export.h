#pragma once

// The electronic edition: chosen catalogs of the workspace published as a folder that the
// installer copies to a user's machine, where the program starts on it as its program folder.
//
// Layout of a published edition (R = workspace folder + "/Export_ECat/Catalog" for the Russian
// edition, "/Export_ECat_E/Catalog" for the English one; the data are the same):
//   R/Baza/Katalog.sqlite          the workspace record
//   R/Baza/OtrNormAuto1.sqlite     the industry-norm template (when the workspace has one)
//   R/Baza/Item/Baza/VegaCom.sqlite  the shared tables and the published catalogs' own tables
//                                  (no price tables), Modif and RisLink holding only those
//                                  catalogs and their pictures; rollback journal, so it reads
//                                  from read-only media
//   R/Baza/Item/Ris/               the picture files those catalogs reference, each once
//   R/*.htm                        each catalog's information page, "Second.htm", "Third.htm"
//   R/ZG.jpg, R/VTV.jpg            the placeholder pictures, when the workspace has them
// There is no Baza/Cat_Path.txt: the program started in R uses its default data folder.
// Files of an earlier edition beside R/Baza (pages put there by hand) are kept. An edition is
// built beside R and put in its place by one rename: R holds a whole edition or none.

#include "catalog/catalog_register.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

namespace ecat::publishing {

enum class ExportLanguage { Russian = 1, English = 2 };

inline constexpr int kMaxExportedCatalogs = 4;

// The edition folder R of a workspace for the language.
QString editionRoot(const QString &programFolder, ExportLanguage language);

QString chooseCatalogText();          // "Необходимо выбрать экспортируемый каталог."
QString tooManyCatalogsText();        // "Вы можете экспортировать не более четырех каталогов."
QString replaceEditionQuestion();     // "Электронный каталог уже существует." / "Заменить?"
QString editionWrittenText(const QString &root, ExportLanguage language);

// A refusal the user reads (nothing marked, too many marked, a page name that is no file name).
class ExportRefused : public std::runtime_error {
public:
    explicit ExportRefused(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The export marks (Exprt) of the register: all cleared, one set or cleared, the marked catalogs
// in table order. Each is one statement.
void clearExportMarks(store::Store &store);
void setExportMark(store::Store &store, const QString &treeLink, bool marked);
QList<catalog::CatalogEntry> markedForExport(store::Store &store);
// Marks exactly these catalogs (tree tables), in one transaction.
void markExactly(store::Store &store, const QStringList &treeLinks);
// Why a choice of `marked` catalogs cannot be exported, or an empty text when it can.
QString exportChoiceProblem(int marked);

struct ExportOutcome {
    bool written = false;        // false: the replace question was answered No
    QString root;                // R
    int catalogs = 0;
    int pictures = 0;            // picture files copied
    QStringList missingPictures; // referenced but not in the picture folder (skipped, as stored)
    QStringList pages;           // page files copied into R
};

// Publishes the catalogs marked for export from the workspace in `programFolder`, whose catalog
// database `store` is connected (its data folder and that folder's picture folder are the
// sources). `replaceExisting` is asked when R already holds an edition; No changes nothing.
// Throws ExportRefused, or StoreError when a file or statement fails: R is then as it was.
ExportOutcome exportElectronicCatalog(store::Store &store, const QString &programFolder, ExportLanguage language,
                                      const std::function<bool()> &replaceExisting);

} // namespace ecat::publishing
