#pragma once

#include <QChar>
#include <optional>

namespace ecat::platform {

// Commands the main window runs on a single letter, whichever control has the focus.
enum class LetterCommand {
    OpenCatalog,        // O
    CreateVariant,      // S
    DeleteCatalog,      // D
    CheckPictures,      // P
    NewCatalog,         // N
    ToggleExternalView, // I
    ToggleInstallation, // U
    ToggleDescription,  // K
    FormOrder,          // Z
    ClearOrder,         // C
    Search,             // F
};

// The letter is compared in upper case; the tests run in a fixed order and at most one
// command answers. `registerCommandsEnabled`: "Открыть каталог" is enabled. On a catalog that can
// only be read, the letters of commands that write it (S, D, P, N) answer nothing.
std::optional<LetterCommand> commandForLetter(QChar typed, bool registerCommandsEnabled, bool catalogOpen,
                                              bool catalogReadOnly = false);

} // namespace ecat::platform
