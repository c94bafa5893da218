#include "console_dialogs.h"

#include <QTextStream>

namespace installer {

namespace {
void printLine(const QString &text)
{
    QTextStream err(stderr);
    // A box's text may hold line breaks; each line is printed as its own.
    for (const QString &line : text.split(u'\n'))
        err << "setup: " << line << '\n';
}
} // namespace

bool ConsoleDialogs::confirm(const QString &text)
{
    printLine(text);
    printLine(m_replace ? QStringLiteral("OK (--yes)") : QStringLiteral("No (the copy goes beside the earlier one; --yes replaces it)"));
    return m_replace;
}

void ConsoleDialogs::message(const QString &text) { printLine(text); }

void ConsoleDialogs::warning(const QString &text, const QString &caption)
{
    printLine(caption);
    printLine(text);
}

void ConsoleDialogs::error(const QString &text)
{
    ++m_errors;
    printLine(text);
}

} // namespace installer
