#pragma once

#include "search/search_criteria.h"
#include "store/store.h"

#include <optional>

namespace ecat::search {

// The conditions of the search on the tree rows (alias `t`) that every criterion adds, joined
// by AND, with every value bound: a characteristic criterion holds when the row's item has a
// value of that characteristic that compares as asked. Empty for no criteria. "содержит" and
// "не содержит" use ecat_contains, which registerFoldedContains gives the connection.
struct SearchConditions {
    QString sql;
    store::Params params;
};
SearchConditions searchConditions(const QList<Criterion> &criteria);

// A text that reads as a number: blanks around, an optional minus, digits with at most one
// decimal point or comma. "больше" and "меньше" compare as numbers when both sides read so.
std::optional<double> readNumber(const QString &text);

} // namespace ecat::search
