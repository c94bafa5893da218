#pragma once

#include "autoplace/dark_map.h"

#include <QPointF>
#include <QRectF>
#include <optional>

namespace ecat::autoplace {

struct TracedLeader {
    QPointF attach; // where it starts beside the text
    QPointF end;    // the place it points at
};

// Follows dark pixels away from a text box: of the line-like pieces crossing a band one text
// height wide around the box and heading away from it, the one starting nearest the text,
// followed straight on until it ends. None when nothing leaves the text.
std::optional<TracedLeader> traceLeader(const DarkMap &map, const QRectF &box, double textHeight);

} // namespace ecat::autoplace
