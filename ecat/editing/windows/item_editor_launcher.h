#pragma once

namespace ecat::browser {
class TfmMain;
}

namespace ecat::editing {

class TfrmSpec;

// What the tree editor asks of the item editor.
struct ItemEditorRequest {
    int child = 0;          // the tree row to edit
    bool newRow = false;    // the row was just added and is empty
    bool subLevel = false;  // it was added under the current item: saving it copies it under
                            // every other occurrence of that item
};

// Shows the single item editor on a row of the open catalog, creating it at
// first use. An editor open on another row is closed first (with its close query); when it
// stays open, it is raised instead.
void showItemEditor(browser::TfmMain &window, const ItemEditorRequest &request);

// The editor that is open, or nullptr.
TfrmSpec *currentItemEditor();

// Closes the open editor with its close questions; false (the editor raised) when it stays open.
bool closeItemEditor();

} // namespace ecat::editing
