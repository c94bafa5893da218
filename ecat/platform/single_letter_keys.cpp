#include "platform/single_letter_keys.h"

namespace ecat::platform {

std::optional<LetterCommand> commandForLetter(QChar typed, bool registerCommandsEnabled, bool catalogOpen,
                                              bool catalogReadOnly)
{
    const char16_t key = typed.toUpper().unicode();
    // needs: 0 always, 1 register, 2 catalog; writes: the command writes the catalog database
    struct Rule { char16_t key; LetterCommand command; int needs; bool writes; };
    static constexpr Rule rules[] = {
        {u'O', LetterCommand::OpenCatalog, 1, false},        {u'S', LetterCommand::CreateVariant, 1, true},
        {u'D', LetterCommand::DeleteCatalog, 1, true},       {u'P', LetterCommand::CheckPictures, 1, true},
        {u'N', LetterCommand::NewCatalog, 0, true},          {u'I', LetterCommand::ToggleExternalView, 0, false},
        {u'U', LetterCommand::ToggleInstallation, 0, false}, {u'K', LetterCommand::ToggleDescription, 0, false},
        {u'Z', LetterCommand::FormOrder, 2, false},          {u'C', LetterCommand::ClearOrder, 2, false},
        {u'F', LetterCommand::Search, 2, false},
    };
    for (const Rule &rule : rules) {
        if (rule.key != key)
            continue;
        if (rule.needs == 1 && !registerCommandsEnabled)
            continue;
        if (rule.needs == 2 && !catalogOpen)
            continue;
        // Its dialog would only end in the read-only refusal; the menus keep it off as well.
        if (rule.writes && catalogReadOnly)
            continue;
        return rule.command;
    }
    return std::nullopt;
}

} // namespace ecat::platform
