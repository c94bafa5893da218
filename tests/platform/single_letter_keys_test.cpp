/*
 * commandForLetter maps a typed character to the command it starts, or to nothing. It takes the
 * register-enabled flag, the catalog-open flag and an optional read-only flag. Upper and lower
 * case give the same answer under the same flags. Letters outside the table, digits and Cyrillic
 * look-alikes give nothing.
 */
#include "platform/single_letter_keys.h"

#include <gtest/gtest.h>

using ecat::platform::commandForLetter;
using ecat::platform::LetterCommand;

TEST(SingleLetterKeys, EachLetterInEitherCaseUnderItsCondition)
{
    // In the table, o, s, d and p act with the register enabled and no catalog open. n acts with
    // both flags off and with both on; i, u and k act with both off; z, c and f act with a catalog
    // open. O, P, Z and F give nothing when their flag is off.
    struct Case { char letter; bool registerEnabled; bool catalogOpen; std::optional<LetterCommand> expected; };
    const Case cases[] = {
        {'o', true, false, LetterCommand::OpenCatalog},   {'O', false, true, std::nullopt},
        {'s', true, false, LetterCommand::CreateVariant}, {'d', true, false, LetterCommand::DeleteCatalog},
        {'p', true, false, LetterCommand::CheckPictures}, {'P', false, false, std::nullopt},
        {'n', false, false, LetterCommand::NewCatalog},   {'N', true, true, LetterCommand::NewCatalog},
        {'i', false, false, LetterCommand::ToggleExternalView},
        {'u', false, false, LetterCommand::ToggleInstallation},
        {'k', false, false, LetterCommand::ToggleDescription},
        {'z', false, true, LetterCommand::FormOrder},     {'Z', true, false, std::nullopt},
        {'c', false, true, LetterCommand::ClearOrder},    {'f', false, true, LetterCommand::Search},
        {'F', true, false, std::nullopt},                 {'x', true, true, std::nullopt},
        {'1', true, true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandForLetter(QChar::fromLatin1(c.letter), c.registerEnabled, c.catalogOpen), c.expected)
            << c.letter << ' ' << c.registerEnabled << ' ' << c.catalogOpen;
    // Cyrillic letters are no commands, even those that look like Latin ones.
    EXPECT_EQ(commandForLetter(QChar(0x041E), true, true), std::nullopt); // О
    // The Latin c would give ClearOrder under the same flags, so letters are matched by code
    // point, not by how they look.
    EXPECT_EQ(commandForLetter(QChar(0x0441), true, true), std::nullopt); // с
}

// On a catalog that can only be read, the letters of the commands that write it answer nothing;
// the others act as before.
TEST(SingleLetterKeys, ALetterOfAWritingCommandAnswersNothingOnAReadOnlyCatalog)
{
    struct Case { char letter; std::optional<LetterCommand> expected; };
    const Case cases[] = {
        {'s', std::nullopt}, {'D', std::nullopt}, {'p', std::nullopt}, {'N', std::nullopt},
        {'o', LetterCommand::OpenCatalog}, {'i', LetterCommand::ToggleExternalView},
        {'u', LetterCommand::ToggleInstallation}, {'K', LetterCommand::ToggleDescription},
        {'z', LetterCommand::FormOrder}, {'c', LetterCommand::ClearOrder}, {'f', LetterCommand::Search},
    };
    // The fourth argument true marks the catalog read-only: s, D, p and N then give nothing, while
    // the other letters keep their commands, in either case.
    for (const Case &c : cases) {
        EXPECT_EQ(commandForLetter(QChar::fromLatin1(c.letter), true, true, true), c.expected) << c.letter;
        // The same letter on a writable catalog does give a command, so each nothing above comes
        // from the read-only flag alone.
        EXPECT_NE(commandForLetter(QChar::fromLatin1(c.letter), true, true, false), std::nullopt) << c.letter;
    }
}
