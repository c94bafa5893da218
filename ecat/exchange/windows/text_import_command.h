#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::exchange {

class TfrmImp;

// "Импорт из текстового файла": the options dialog, the listing, one picture per new picture
// number, the rows shown in the main tree at once, and the report. The group node of the last
// import is kept for the next one while the program runs.
class TextImportCommand : public QObject {
    Q_OBJECT
public:
    // Owned by the window.
    explicit TextImportCommand(browser::TfmMain &window);

    // The questions the command asks; dialogs unless replaced (tests).
    struct Dialogs {
        std::function<bool(TfrmImp &)> options;                      // true: import
        std::function<QString()> listing;                            // empty: cancelled
        std::function<QString(const QString &title)> picture;        // empty: cancelled
        std::function<bool(const QString &question)> confirm;        // Yes / No
        std::function<void(const QString &text)> inform;
    };
    void setDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }

    void PpImpClick();
    int currentGroup() const { return m_currentGroup; }

private:
    browser::TfmMain &m_window;
    Dialogs m_dialogs;
    int m_currentGroup = 0;
};

} // namespace ecat::exchange
