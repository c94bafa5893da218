#pragma once

#include <QString>

namespace ecat::editing {

// The designation stored for an item without one.
inline const QString kNoDesignation = QStringLiteral("_");

// The key that ties every occurrence of an item and everything that refers to it by value:
// name + "#" + designation, "_" standing for an empty designation.
QString itemKey(const QString &name, const QString &designation);

// The designation as stored: "_" for one that is empty after trimming.
QString storedDesignation(const QString &designation);

} // namespace ecat::editing
