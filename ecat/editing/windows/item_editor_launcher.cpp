#include "editing/windows/item_editor_launcher.h"

namespace ecat::editing {

void showItemEditor(browser::TfmMain &, const ItemEditorRequest &)
{
}

} // namespace ecat::editing
