#pragma once

namespace ecat::browser {
class TfmMain;
}

namespace ecat::editing {

// What the tree editor asks of the item specification editor.
struct ItemEditorRequest {
    int child = 0;          // the tree row to edit
    bool newRow = false;    // the row was just added and is empty
    bool subLevel = false;  // it was added under the current item: saving it copies it under
                            // every other occurrence of that item
};

// Shows the single item specification editor on a row of the open catalog, creating it at
// first use.
void showItemEditor(browser::TfmMain &window, const ItemEditorRequest &request);

} // namespace ecat::editing
