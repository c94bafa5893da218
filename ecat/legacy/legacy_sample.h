#pragma once

#include "legacy/paradox_writer.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace ecat::legacy {

// The field lists the old program's tables had, for writing old workspaces in tests and the
// benchmark. `withUpgrades` adds the tree fields that older trees lack (SortPoz, LKN, KatOpis…).
QList<ParadoxWriter::Field> oldTreeFields(bool withUpgrades);
QList<ParadoxWriter::Field> oldRegisterFields();
QList<ParadoxWriter::Field> oldPictureLinkFields();
QList<ParadoxWriter::Field> oldPositionFields();
QList<ParadoxWriter::Field> oldPriceFields(int priceTypes);
QList<ParadoxWriter::Field> oldSharedFields(const QString &table);
QList<ParadoxWriter::Field> oldWorkspaceFields();

// Writes table `name` (name + ".DB", and name + ".MB" when a field is a memo) into `folder`.
void writeOldTable(const QString &folder, const QString &name, const QList<ParadoxWriter::Field> &fields,
                   const QList<QVariantList> &rows);

} // namespace ecat::legacy
