#pragma once

#include <QString>
#include <QStringList>

namespace ecat::store {
class Store;
}

// The illustration check: the picture folder keeps exactly the pictures some catalog shows.
namespace ecat::publishing {

QString pictureCleanupCaption();  // "Внимание !"
QString pictureCleanupQuestion(); // what the command will delete
QString cannotDeleteText(const QString &fileName); // "Не могу удалить файл: " + name

// The names of a registered picture file's forms that are kept with it: the file, its drawing,
// JPEG and metafile forms and its cached rendering ("R5.dxf" → "R5.dxf", "R5.jpg", "R5_1.jpg", …).
QStringList keptFormsOf(const QString &fileName);

struct PictureCleanupOutcome {
    int keptFiles = 0;
    int removedFiles = 0;          // files and folders removed from the picture folder
    int removedRegisterRows = 0;   // RisLink rows no catalog references
    QStringList failures;          // one text per entry that could not be removed
};

// Keeps the pictures that a catalog of the register references (NmRis, NmRisKat, NmRisUst of
// every picture link table) with their forms, and removes every other entry of the picture
// folder and every RisLink row no catalog references. Works in place: nothing that stays is
// moved or copied. What a killed command left (its journal, set-aside and half-written files)
// is settled first and goes too. Runs under the database's write lock; an entry that cannot be
// removed is told and the rest goes on. Throws StoreError when a statement fails or a catalog's
// picture link table is missing: nothing is removed then.
PictureCleanupOutcome cleanUpPictures(store::Store &store, const QString &pictureFolder);

} // namespace ecat::publishing
