#pragma once

#include "orders/order_marks.h"

#include <QObject>
#include <QPersistentModelIndex>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::orders {

// Binds the order marks of the main window's structure tree: the check column toggles a row's
// mark on a click, a double click or Space, the quantity column takes a typed quantity, the
// marked-items panel steps through the marked rows, and "Очистить заказ" clears the order.
// Each change is written at once and shown on its own row; the tree is never reloaded for it.
class OrderMarking : public QObject {
    Q_OBJECT
public:
    // Installs the handlers on the window, which owns the object.
    explicit OrderMarking(browser::TfmMain &window);

    // Toggles the mark of the row the index points at.
    void toggle(const QModelIndex &index);
    // Moves the tree to the next (previous) marked row; nothing moves at the last (first).
    void step(StepDirection direction);
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takeQuantity(int rowIndex, const QString &text);
    bool catalogOpen() const;
    void refused(const QString &message);

    browser::TfmMain &m_window;
    QPersistentModelIndex m_pressedMark; // the check cell under the last left press
    bool m_doubleClicked = false;        // the release that ends a double click toggles nothing
};

} // namespace ecat::orders
