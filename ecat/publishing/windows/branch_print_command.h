#pragma once

#include "report/report_model.h"

#include <QObject>
#include <functional>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::publishing {

// "Печать" of the structure tree's pop-up menu: prints the selected assembly with its drawing
// and its parts, shown in the report preview.
class BranchPrintCommand : public QObject {
    Q_OBJECT
public:
    // Installs the pop-up entry's handler on the window, which owns the object.
    explicit BranchPrintCommand(browser::TfmMain &window);

    void PpPrintClick();

    // Where the laid-out print goes; the modal preview unless replaced (tests).
    void setPreview(std::function<void(const report::Document &)> preview) { m_preview = std::move(preview); }

private:
    bool english() const;

    browser::TfmMain &m_window;
    std::function<void(const report::Document &)> m_preview;
};

} // namespace ecat::publishing
