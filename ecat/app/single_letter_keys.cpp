/*
 * Maps a single typed letter to a command, ignoring case. Each letter can need nothing, an enabled
 * register, or an open catalog.
 */
#include "app/single_letter_keys.h"

namespace ecat::app {

std::optional<LetterCommand> commandForLetter(QChar typed, bool registerCommandsEnabled, bool catalogOpen)
{
    // Lower and upper case give the same command: 'z' and 'Z' both look up Z.
    const char16_t key = typed.toUpper().unicode();
    struct Rule { char16_t key; LetterCommand command; int needs; }; // 0 always, 1 register, 2 catalog
    static constexpr Rule rules[] = {
        {u'O', LetterCommand::OpenCatalog, 1},        {u'S', LetterCommand::CreateVariant, 1},
        {u'D', LetterCommand::DeleteCatalog, 1},      {u'P', LetterCommand::CheckPictures, 1},
        {u'N', LetterCommand::NewCatalog, 0},         {u'I', LetterCommand::ToggleExternalView, 0},
        {u'U', LetterCommand::ToggleInstallation, 0}, {u'K', LetterCommand::ToggleDescription, 0},
        {u'Z', LetterCommand::FormOrder, 2},          {u'C', LetterCommand::ClearOrder, 2},
        {u'F', LetterCommand::Search, 2},
    };
    // Each letter appears in one rule only, so a rule that is not enabled means no command. For
    // example, Z with no catalog open returns nullopt.
    for (const Rule &rule : rules) {
        if (rule.key != key)
            continue;
        if (rule.needs == 1 && !registerCommandsEnabled)
            continue;
        if (rule.needs == 2 && !catalogOpen)
            continue;
        return rule.command;
    }
    return std::nullopt;
}

} // namespace ecat::app
