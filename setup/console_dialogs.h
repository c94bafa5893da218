#pragma once

#include "setup_installer.h"

namespace installer {

// The installer without a window: the replace question answered by an option, messages on
// standard error, and a count of the errors told so the exit code can say so.
class ConsoleDialogs : public SetupDialogs {
public:
    explicit ConsoleDialogs(bool replace) : m_replace(replace) {}
    bool confirm(const QString &text) override;
    void message(const QString &text) override;
    void warning(const QString &text, const QString &caption) override;
    void error(const QString &text) override;
    int errors() const { return m_errors; }

private:
    bool m_replace;
    int m_errors = 0;
};

} // namespace installer
