#pragma once

#include "orders/windows/order_editor.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::orders {

// "Сформировать заказ": turns the marks of the open catalog into an order, either through the
// order editor or at once as the standard request blank (previewed or exported).
class OrderForming : public QObject {
    Q_OBJECT
public:
    // Installs the handler on the window, which owns the object.
    explicit OrderForming(browser::TfmMain &window);

    void mnuZakFormirClick();

    // The open editor (also the hidden one of the standard blank), or nullptr.
    TfrmZakMain *editor() const { return m_editor; }

    // A Yes/No/Cancel question; a modal box unless replaced (tests).
    using Question = std::function<QMessageBox::StandardButton(const QString &caption, const QString &text)>;
    void setQuestion(Question question) { m_question = std::move(question); }
    // The editor's dialogs for every editor made from now on (tests).
    void setEditorDialogs(std::function<void(TfrmZakMain &)> apply) { m_applyDialogs = std::move(apply); }

private:
    TfrmZakMain *createEditor();
    bool english() const;

    browser::TfmMain &m_window;
    QPointer<TfrmZakMain> m_editor;
    Question m_question;
    std::function<void(TfrmZakMain &)> m_applyDialogs;
};

} // namespace ecat::orders
