#pragma once

#include <QString>

namespace ecat::test {

// An old installation written with pxlib under `folder`: Baza with Cat_Path.txt (a Windows path),
// Katalog and the template; the data folder Baza/Item/Baza with two catalogs (the second's files
// in lower case, the register as MODIF.db), Cyrillic texts in 1251, memo descriptions, the shared
// tables, pictures in Baza/Item/Ris (R1.jpg there, R2.jpg missing, G3.png stored as an absolute
// Windows path), and the information pages.
void writeOldInstallation(const QString &folder);

// The data folder of such an installation.
QString oldDataFolder(const QString &folder);

} // namespace ecat::test
