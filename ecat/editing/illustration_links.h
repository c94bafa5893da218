#pragma once

#include "store/catalog_schema.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

// The pictures of an item: its illustration (the drawing its children's positions are marked
// on), and its external-view and installation-site pictures. Pictures are files of the picture
// folder named by kind letter + number + extension, registered in RisLink and attached to tree
// rows by rows of the catalog's picture link table. Every writing command applies whole or not
// at all: a failure leaves the tables and the picture folder as they were.
namespace ecat::editing {

enum class PictureKind { Illustration, ExternalView, InstallationSite };
// "R", "G" or "U".
QString kindLetter(PictureKind kind);

// A refusal the user must read; the text is the message to show.
class IllustrationRefused : public std::runtime_error {
public:
    explicit IllustrationRefused(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

inline const QString kNoPictureChosenText = QStringLiteral("Необходимо открыть файл рисунка!!!");
inline const QString kAlreadyAttachedText = QStringLiteral("Такой рисунок уже существует для данной ветви");
inline const QString kDropPositionsQuestion = QStringLiteral("Удалить назначенные позиции на рисунке?");

// The tree row whose pictures are edited.
struct IllustratedItem {
    int child = 0;
    QString key; // FNN
};

// One attachment of an illustration, as the item editor's lists show it.
struct AttachedIllustration {
    int number = 0;     // NmRis
    QString storedPath; // RisLink.PathRis
    QString caption;    // NameRis
    QString captionEn;  // NameRisEn
    int child = 0;      // ChildD
};

// The illustrations of this occurrence, by number.
QList<AttachedIllustration> ownIllustrations(store::Store &store, const schema::CatalogTables &tables,
                                             const IllustratedItem &item);
// The illustrations of every occurrence of the item (same key), by number.
QList<AttachedIllustration> sameItemIllustrations(store::Store &store, const schema::CatalogTables &tables,
                                                  const QString &key);

// Captions proposed for a chosen file: name + " " + designation (only the name when there is no
// designation), and the same from the English fields.
struct Captions {
    QString ru;
    QString en;
};
Captions proposedCaptions(const QString &name, const QString &designation, const QString &nameEn,
                          const QString &designationEn);

// Asked when a drawing attached only here is detached: true drops its positions. Called before
// anything is written, and only when the question applies.
using DropPositionsQuestion = std::function<bool()>;

// Whether detaching `number` from the item asks about its positions (it is attached nowhere else).
bool detachAsksAboutPositions(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                              int number);

// Detaches illustration `number` from this occurrence. Attached nowhere else: the link row
// forgets it (the row stays for the other two pictures) and the question decides whether its
// positions go. Attached elsewhere too: the link row goes unless it carries an external-view or
// installation-site picture, in which case it forgets the illustration; positions stay. The file
// and its RisLink row stay. False when the item had no such attachment.
bool detachIllustration(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                        int number, const DropPositionsQuestion &dropPositions);

struct AttachResult {
    int number = 0;
    bool reusedNumber = false; // the number the children's positions point to
    QString fileName;          // in the picture folder
};

// Replaces the item's illustration by a picture file: detaches the current one (`current`, the
// own list's shown row, with the question; then any other own one without it), then stores the
// file as "R" + number + its extension. The number is the one the first child with a position
// points to, so a replaced drawing keeps its positions; otherwise a new number registered in
// RisLink. The item's link row takes the number and the captions ("_" for an empty Russian one).
// Throws IllustrationRefused for an empty file name, StoreError when the picture cannot be read.
AttachResult replaceIllustration(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                                 const QString &sourceFile, const Captions &captions, std::optional<int> current,
                                 const DropPositionsQuestion &dropPositions);

// Attaches to this occurrence the illustration `number` of another occurrence, with its
// captions, after detaching the current own one (`current`, with the question). Throws
// IllustrationRefused with kAlreadyAttachedText when this occurrence has it already.
void attachSameItemIllustration(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                                int number, const Captions &captions, std::optional<int> current,
                                const DropPositionsQuestion &dropPositions);

// The external-view or installation-site picture of the item: number and stored path.
struct SidePictureRef {
    int number = 0;
    QString storedPath;
};
std::optional<SidePictureRef> sidePicture(store::Store &store, const schema::CatalogTables &tables,
                                          const IllustratedItem &item, PictureKind kind);

// Stores a file as the item's external-view ("G") or installation-site ("U") picture: over the
// number the item has already (its registered path follows the new extension), or under a new
// number set on its link row (inserted when the item has none). Returns the number.
int saveSidePicture(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                    PictureKind kind, const QString &sourceFile);

// Removes the item's external-view or installation-site picture: the link row forgets it, and its
// file and RisLink row go unless another link row of any catalog still shows that picture.
// False when the item had none.
bool deleteSidePicture(store::Store &store, const schema::CatalogTables &tables, const IllustratedItem &item,
                       PictureKind kind);

// The full path of a stored picture path, inside the picture folder (StoreError otherwise).
QString pictureFile(store::Store &store, const QString &storedPath);

} // namespace ecat::editing
