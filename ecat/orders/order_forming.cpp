/*
 * Turns an order request into a printable document in two stages. checkOrderRequest sums the
 * request up as choices and lets CheckOrder decide, through the ask and tell callbacks, whether to
 * go on. buildOrderDocument then records the order lines and the characteristic choice in one
 * store transaction and builds the composite report from the resulting table. prepareOrderDocument
 * runs the two stages in that order and stops with nothing when the check gives no plan, so a
 * refused request writes nothing.
 */
#include "orders/order_forming.h"

#include "orders/order_characteristics.h"
#include "orders/order_document.h"
#include "orders/order_header.h"
#include "orders/order_table.h"
#include "store/store.h"

namespace ecat::orders {

std::optional<OrderPlan> checkOrderRequest(store::Store &store, const OrderRequest &request, const AskUser &ask,
                                           const TellUser &tell)
{
    OrderChoices choices;
    // A standard blank reports zero checked characteristics, whatever the set holds.
    choices.checkedCharacteristics = request.standardBlank ? 0 : int(request.characteristicCodes.size());
    choices.standardBlank = request.standardBlank;
    choices.titleChecked = request.titleChecked;
    choices.titleText = request.titleText;
    choices.headerHasPrintedLines = request.useHeader && !printedHeaderLines(store).isEmpty();
    // Only lines still ticked as ordered give quantities to the check.
    for (const OrderItem &item : request.items)
        if (item.ordered)
            choices.quantities.append(item.quantity);
    return CheckOrder(choices, request.english, ask, tell);
}

report::CompositeReport buildOrderDocument(store::Store &store, const OrderRequest &request, const OrderPlan &plan)
{
    store::Transaction transaction(store);
    // The header is read inside the transaction, before the order lines are written.
    const QVector<HeaderLine> header =
        request.useHeader && plan.printHeader ? printedHeaderLines(store) : QVector<HeaderLine>();
    fillOrderLines(store, request.items);
    const QVector<ChosenCharacteristic> columns =
        recordCharacteristicChoice(store, request.characteristicCodes, request.standardBlank);
    const OrderTable table = buildOrderTable(store, request.treeTable, columns, header, plan.orderTitle, request.english);
    // The commit comes before the report is built, so the recorded lines and choice stay even if
    // building the document fails.
    transaction.commit();

    OrderDocumentOptions options;
    options.orderTitle = plan.orderTitle;
    options.printHeader = plan.printHeader;
    options.printOrder = plan.printOrder;
    options.standardBlank = request.standardBlank;
    options.english = request.english;
    // If no chosen column has the FNN name, the code stays 0; if several have it, the last one
    // wins.
    for (const ChosenCharacteristic &column : columns)
        if (column.name == kFnnCharacteristic)
            options.numberCharacteristic = column.code;
    return buildOrderDocument(table, header, options);
}

std::optional<report::CompositeReport> prepareOrderDocument(store::Store &store, const OrderRequest &request,
                                                            const AskUser &ask, const TellUser &tell)
{
    const std::optional<OrderPlan> plan = checkOrderRequest(store, request, ask, tell);
    if (!plan)
        return std::nullopt;
    return buildOrderDocument(store, request, *plan);
}

} // namespace ecat::orders
