/*
 * Shared texts of the composition editor: its window caption and the message shown when there are
 * too few catalogs.
 */
#pragma once

#include <QString>

namespace ecat::composition {

inline const QString kCompositionCaption = QStringLiteral("Редактор состава изделий");
inline const QString kTooFewCatalogsText =
    QStringLiteral("Чтобы использовать этот инструмент необходимо создать более одного каталога.");

} // namespace ecat::composition
