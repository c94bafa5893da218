#pragma once

#include <QIcon>

// The icons of the main window's commands: the desktop's icon theme where it has the icon,
// else one drawn here. Every command has an icon of its own.
namespace ecat::resources {

enum class CommandIcon {
    NewCatalog, CatalogVariant, OpenCatalog, DeleteCatalog, CheckPictures,
    ExternalView, InstallationSite, Description, FormOrder, ClearOrder, Search,
    CollapseAll, ExpandAll, PreviousItem, NextItem, DragMode,
    AddFirstLevel, AddSubLevel, DeleteLevel,
    OpenPicture, PreviousMarked, NextMarked,
};
inline constexpr int kCommandIconCount = int(CommandIcon::NextMarked) + 1;

// The freedesktop name looked up in the icon theme.
const char *themeIconName(CommandIcon icon);
// The icon drawn by the program, used where the theme has none.
QIcon drawnIcon(CommandIcon icon);
// The theme's icon, with the drawn one as its fallback.
QIcon commandIcon(CommandIcon icon);

// Without a desktop that names an icon theme Qt looks only in "hicolor", which holds no
// command icons; Adwaita is taken then, when installed.
void useDesktopIconTheme();

} // namespace ecat::resources
