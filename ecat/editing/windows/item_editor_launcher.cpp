#include "editing/windows/item_editor_launcher.h"

#include "catalog/store_messages.h"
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
            window.showMessage(catalog::storeErrorText(error, window.state().language)); // the row is gone
            return;
        }
        // The tree's structure edits wait while an editor is open, however it was opened.
        window.setItemEditorOpen(true);
        QObject::connect(editor.data(), &QObject::destroyed, &window,
                         [main = QPointer<browser::TfmMain>(&window)](QObject *gone) {
                             // Another editor may have been opened since this one closed.
                             const QPointer<TfrmSpec> &open = editorReference();
                             if (main && (!open || static_cast<QObject *>(open.data()) == gone))
                                 main->setItemEditorOpen(false);
                         });
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
}

TfrmSpec *currentItemEditor() { return editorReference(); }

bool closeItemEditor()
{
    QPointer<TfrmSpec> &editor = editorReference();
    if (!editor)
        return true;
    if (!editor->close()) {
        editor->raise();
        editor->activateWindow();
        return false;
    }
    editor = nullptr; // it is deleted later
    return true;
}

} // namespace ecat::editing
