#pragma once

#include "orders/order_check.h"
#include "orders/order_items.h"
#include "report/report_model.h"

#include <QSet>
#include <optional>

namespace ecat::store {
class Store;
}

namespace ecat::orders {

// Everything the user chose for one print or export of an order.
struct OrderRequest {
    QString treeTable;
    QVector<OrderItem> items;      // the editor's lines; only those with `ordered` go in
    QSet<int> characteristicCodes; // the checked characteristics
    bool standardBlank = false;    // the standard request blank: only "ФНН" as a column
    bool titleChecked = false;
    QString titleText;
    bool useHeader = true;         // the header lines marked for printing take part
    bool english = false;
};

// Checks the request before anything is written, asking and telling through the callbacks.
// Nothing when the checks refuse or the user answers No.
std::optional<OrderPlan> checkOrderRequest(store::Store &store, const OrderRequest &request, const AskUser &ask,
                                           const TellUser &tell);

// Records the order lines and the characteristic choice in one transaction and builds the
// order document of a checked request.
report::CompositeReport buildOrderDocument(store::Store &store, const OrderRequest &request, const OrderPlan &plan);

// Both of the above.
std::optional<report::CompositeReport> prepareOrderDocument(store::Store &store, const OrderRequest &request,
                                                            const AskUser &ask, const TellUser &tell);

} // namespace ecat::orders
