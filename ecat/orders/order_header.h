#pragma once

#include <QString>
#include <QVector>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// A line of the order header (table ShapkaZak), kept between orders in table order.
struct HeaderLine {
    qint64 id = 0;       // the row's place in the table; changes nothing the user sees
    QString name;        // HarShapki
    QString text;        // TextShapki
    bool print = false;  // Sost
};

inline constexpr int kHeaderTextLength = 255;

QVector<HeaderLine> headerLines(store::Store &store);
// The lines marked for printing, in table order.
QVector<HeaderLine> printedHeaderLines(store::Store &store);

// Appends an empty line; returns it.
HeaderLine addHeaderLine(store::Store &store);
// Stores a line's three values (texts cut to 255 characters).
void saveHeaderLine(store::Store &store, const HeaderLine &line);
void deleteHeaderLine(store::Store &store, qint64 id);
// Moves the line at `index` one place up (-1) or down (+1) by exchanging the values of the two
// rows, in one transaction; the first line stays first, the last stays last. Returns the new
// index of the moved line.
int moveHeaderLine(store::Store &store, int index, int step);

} // namespace ecat::orders
