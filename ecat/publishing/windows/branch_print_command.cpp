/*
 * Prints the assembly selected in the structure tree. The pop-up handler prepares the print data
 * from the store and renders the assembly's drawing with position marks when there is one. It then
 * lays out the report and passes it to the preview function, which is a modal report preview
 * unless setPreview replaced it.
 */
#include "publishing/windows/branch_print_command.h"

#include "catalog/english_texts.h"
#include "browser/windows/main.h"
#include "publishing/branch_print.h"
#include "publishing/branch_print_document.h"
#include "publishing/illustration_rendering.h"
#include "report/report_layout.h"
#include "report/windows/report_preview.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>

namespace ecat::publishing {

BranchPrintCommand::BranchPrintCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    m_preview = [this](const report::Document &document) {
        report::TfrmReportPreview preview(document, english(), &m_window);
        preview.exec();
    };
    window.setPopupHandler(QStringLiteral("PpPrint"), [this] { PpPrintClick(); });
}

// Names, designations, captions and messages are English only in the English UI with viewer
// mode on, as the tree shows them.
bool BranchPrintCommand::english() const
{
    return catalog::showsEnglishTexts(m_window.state().language, m_window.state().viewerMode);
}

void BranchPrintCommand::PpPrintClick()
{
    const browser::MainWindowState &state = m_window.state();
    // With no open catalog or no selected child node there is nothing to print, and the click does
    // nothing.
    if (!state.catalogOpen || !state.node.child)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor if preparing or rendering throws. On the normal paths it is
    // dismissed, and the cursor is restored by hand before the message or the preview is shown.
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const BranchPrintResult result = prepareBranchPrint(m_window.store(), state.tables, *state.node.child, english(),
                                                        ShownIllustration{m_window.shownIllustration()});
    // A refusal comes with its message text instead of print data.
    if (!result.print) {
        restore.dismiss();
        QApplication::restoreOverrideCursor(); // the message is read with the usual cursor
        m_window.showMessage(result.refusal);
        return;
    }
    QImage picture;
    // Without an illustration the picture stays a null QImage, and the document is built from
    // that.
    if (result.print->illustration)
        picture = illustrationWithPositions(m_window.store(), state.tables, result.print->illustration->number,
                                            result.print->illustration->storedPath, branchPicturePixels());
    const report::Document document = report::layoutReport(buildBranchPrintDocument(*result.print, picture));
    restore.dismiss();
    QApplication::restoreOverrideCursor();
    m_preview(document);
}

} // namespace ecat::publishing
