/*
 * Connects the main window's composition command to the drag-and-drop editor. The constructor
 * makes the window the object's parent, installs the handler and sets modal showing.
 * mnuDragDropClick counts the catalogs and refuses with a message when there are fewer than two.
 * Otherwise it opens the editor and passes that editor's edits of the catalog open in the main
 * window on to the main tree model.
 */
#include "composition/windows/composition_command.h"

#include "catalog/catalog_register.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "composition/composition_texts.h"
#include "composition/windows/drag_drop.h"
#include "store/store_error.h"

namespace ecat::composition {

CompositionCommand::CompositionCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    m_show = [](TfrmDragDrop &editor) { editor.exec(); };
    window.setHandler(browser::MainCommand::Composition, [this] { mnuDragDropClick(); });
}

void CompositionCommand::mnuDragDropClick()
{
    qsizetype catalogs = 0;
    try {
        // If the register cannot be read, its error is shown and the editor is not opened.
        catalogs = catalog::listCatalogs(m_window.store()).size();
    } catch (const store::StoreError &error) {
        m_window.showMessage(error.message());
        return;
    }
    if (catalogs < 2) {
        m_window.showMessage(kTooFewCatalogsText);
        return;
    }
    TfrmDragDrop editor(m_window.store(), &m_window);
    editor.setTargetEdited([this](const QString &tree, const QVector<browser::TreeRow> &added, const QVector<int> &removed) {
        const browser::MainWindowState &state = m_window.state();
        // Edits to any catalog other than the one open in the main window are ignored; table names
        // are compared without regard to case.
        if (!state.catalogOpen || state.tables.tree.compare(tree, Qt::CaseInsensitive) != 0)
            return;
        browser::CatalogTreeModel *model = m_window.treeModel();
        for (const browser::TreeRow &row : added)
            model->insertTreeRow(row);
        // An empty list of removed rows leaves the model untouched.
        if (!removed.isEmpty())
            model->removeTreeRows(removed);
    });
    m_show(editor);
}

} // namespace ecat::composition
