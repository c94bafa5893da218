#include "orders/windows/order_forming_command.h"

#include "catalog/english_texts.h"
#include "resources/ui_text.h"
#include "browser/windows/main.h"
#include "orders/order_items.h"

namespace ecat::orders {

namespace {

enum Text { NothingMarked = 78, Attention = 79, StandardBlankQuestion = 80, PreviewQuestion = 81 };

} // namespace

OrderForming::OrderForming(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    m_question = [this](const QString &caption, const QString &text) {
        return QMessageBox::question(&m_window, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    window.setHandler(browser::MainCommand::FormOrder, [this] { mnuZakFormirClick(); });
}

// The order's questions, editor and documents take their English form only in the English UI
// with viewer mode on; an author works in Russian.
bool OrderForming::english() const
{
    return catalog::showsEnglishTexts(m_window.state().language, m_window.state().viewerMode);
}

TfrmZakMain *OrderForming::createEditor()
{
    // The editor is a window of its own, not a child of the main window's widgets.
    m_editor = new TfrmZakMain(m_window.store(), m_window.state().tables.tree, english(), nullptr);
    if (m_applyDialogs)
        m_applyDialogs(*m_editor);
    connect(&m_window, &QObject::destroyed, m_editor.data(), &QObject::deleteLater);
    return m_editor;
}

void OrderForming::mnuZakFormirClick()
{
    const QString tree = m_window.state().tables.tree.trimmed();
    if (tree.isEmpty())
        return;
    const resources::UiLanguage language = english() ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    if (!hasMarkedItems(m_window.store(), tree)) {
        m_window.showMessage(resources::UiText(NothingMarked, language));
        return;
    }
    if (m_editor) {
        m_editor->close();
        delete m_editor.data(); // a hidden editor is not deleted by closing
    }
    const QString caption = resources::UiText(Attention, language);
    const QMessageBox::StandardButton blank = m_question(caption, resources::UiText(StandardBlankQuestion, language));
    if (blank == QMessageBox::No) {
        TfrmZakMain *editor = createEditor();
        editor->setStandardBlank(false);
        editor->show();
        editor->activateWindow();
        return;
    }
    if (blank != QMessageBox::Yes)
        return;
    TfrmZakMain *editor = createEditor();
    const QMessageBox::StandardButton preview = m_question(caption, resources::UiText(PreviewQuestion, language));
    if (preview == QMessageBox::Yes) {
        editor->setStandardBlank(true);
        editor->BtnPrintClick();
    } else if (preview == QMessageBox::No) {
        editor->setStandardBlank(true);
        editor->BtnExportClick();
    }
}

} // namespace ecat::orders
