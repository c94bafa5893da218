#include "editing/windows/item_editor_launcher.h"

#include "browser/windows/main.h"
#include "editing/windows/item_spec_editor.h"
#include "store/store_error.h"

#include <QPointer>

namespace ecat::editing {

namespace {

// The program's one reference to the editor; cleared when the window is destroyed.
QPointer<TfrmSpec> &editorReference()
{
    static QPointer<TfrmSpec> editor;
    return editor;
}

} // namespace

void showItemEditor(browser::TfmMain &window, const ItemEditorRequest &request)
{
    QPointer<TfrmSpec> &editor = editorReference();
    if (editor && editor->child() != request.child) {
        if (!editor->close()) {
            editor->raise();
            return;
        }
        editor = nullptr; // it is deleted later
    }
    if (!editor) {
        try {
            editor = new TfrmSpec(window, request);
        } catch (const store::StoreError &error) {
            window.showMessage(error.message()); // the row is gone
            return;
        }
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
}

TfrmSpec *currentItemEditor() { return editorReference(); }

} // namespace ecat::editing
