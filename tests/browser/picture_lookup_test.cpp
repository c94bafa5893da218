/*
 * Checks that `picturePath` resolves a stored `..\Ris\name` path, taken relative to the data
 * folder, to a file in the sibling `Ris` folder regardless of letter case. An exact name wins.
 * Among several case-insensitive matches, the first in sorted order wins. When nothing matches,
 * the stored name is returned unchanged.
 */
#include "browser/illustration.h"
#include "temp_workspace.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::browser;

TEST(PicturePath, ANameThatDiffersInLetterCaseFindsTheFile)
{
    test::TempFolder folder;
    const QString data = folder.file(QStringLiteral("Baza/Item/Baza"));
    QDir().mkpath(data);
    for (const char *name : {"R12.jpg", "g9.PNG", "Both.jpg", "both.jpg"})
        folder.write(QStringLiteral("Baza/Item/Ris/") + QLatin1String(name), "x");
    const QString ris = folder.file(QStringLiteral("Baza/Item/Ris/"));
    // Folder case is ignored as well: `RIS` still resolves to `Ris/`.
    const struct { const char *stored; const char *found; } cases[] = {
        {"..\\Ris\\r12.JPG", "R12.jpg"},
        {"..\\RIS\\G9.png", "g9.PNG"},
        {"..\\Ris\\both.jpg", "both.jpg"},  // the exact name wins
        {"..\\Ris\\BOTH.JPG", "Both.jpg"},  // of several, the first in sorted order
        {"..\\Ris\\none.jpg", "none.jpg"},  // nothing matches: the name as stored
    };
    for (const auto &c : cases)
        EXPECT_EQ(picturePath(data, QString::fromLatin1(c.stored)), ris + QLatin1String(c.found)) << c.stored;
}
