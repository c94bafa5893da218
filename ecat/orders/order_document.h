#pragma once

#include "orders/order_header.h"
#include "orders/order_table.h"
#include "report/report_model.h"

namespace ecat::orders {

struct OrderDocumentOptions {
    QString orderTitle;
    bool printHeader = true;
    bool printOrder = true;
    bool standardBlank = false;
    bool english = false;
    int numberCharacteristic = 0; // the code of "ФНН", the standard blank's number column
};

// The number a text begins with, read with "." or "," as the decimal point; 0 when the text
// does not begin with a number ("150,50" reads 150.5, "12 шт" reads 12).
double leadingNumber(const QString &text);

// The total cost of the order lines (price "Kol1" × quantity) with two decimals, or empty when
// the table has no price column.
QString costText(const OrderTable &table);

// The order lines' table with the total row and five blank filler rows appended.
OrderTable withTotals(OrderTable table, bool english);

// The order document: the header report (title and printed header lines) followed by the order
// report, whose pages are numbered on after the header's; or the standard request blank alone.
// The totals are added here, once per document.
report::CompositeReport buildOrderDocument(const OrderTable &table, const QVector<HeaderLine> &header,
                                           const OrderDocumentOptions &options);

} // namespace ecat::orders
