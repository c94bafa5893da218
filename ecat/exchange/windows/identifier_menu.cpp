/*
 * Connects the main window's four FNN and LKN import and export commands to importIdentifiers and
 * exportIdentifiers. Every run follows the same order: readyFor checks the catalog and, for FNN,
 * the characteristic; a workbook path is asked for; a request is filled from the window state; the
 * exchange runs under a progress indication; and a closing message is shown. An ExchangeError or
 * StoreError from any of these steps ends the run with an error box. After an LKN import the
 * changed codes are pushed into the tree.
 */
#include "exchange/windows/identifier_menu.h"

#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "exchange/exchange_error.h"
#include "platform/windows/wait_indication.h"
#include "prices/price_exchange.h"
#include "store/store_error.h"

namespace ecat::exchange {

using browser::MainCommand;

// The window is the QObject parent, so it deletes this object along with itself.
IdentifierMenu::IdentifierMenu(browser::TfmMain &window)
    : QObject(&window), m_window(window), m_dialogs(modalExchangeDialogs())
{
    window.setHandler(MainCommand::ImportFnn, [this] { importValues(Identifier::Fnn); });
    window.setHandler(MainCommand::ExportFnn, [this] { exportValues(Identifier::Fnn); });
    window.setHandler(MainCommand::ImportLkn, [this] { importValues(Identifier::Lkn); });
    window.setHandler(MainCommand::ExportLkn, [this] { exportValues(Identifier::Lkn); });
}

// The tree shows the imported codes in place (its LKN colouring, the details list).
void IdentifierMenu::showNewLkn()
{
    browser::CatalogTreeModel *model = m_window.treeModel();
    // Codes are read back from the store for each child node. Only rows whose code differs are
    // copied and updated; rows with no entry in the map keep their code.
    const QHash<int, QString> codes = lknByChild(m_window.store(), m_window.state().tables.tree);
    QVector<browser::TreeRow> changed;
    for (const browser::TreeRow &row : model->tree().rows()) {
        const auto code = codes.constFind(row.child);
        if (code != codes.cend() && *code != row.lkn) {
            browser::TreeRow updated = row;
            updated.lkn = *code;
            changed.append(updated);
        }
    }
    if (!changed.isEmpty())
        model->updateTreeRows(changed);
    // The details list is refreshed even when no row changed, so it always shows the stored codes.
    m_window.RefreshItemDetails();
}

bool IdentifierMenu::catalogOpen() const
{
    // An open catalog whose tree-table name is empty counts as closed, because the requests below
    // need that name.
    return m_window.state().catalogOpen && !m_window.state().tables.tree.isEmpty();
}

bool IdentifierMenu::readyFor(Identifier kind)
{
    if (!catalogOpen())
        return false;
    // This is checked before the file dialog, so the user is not asked for a workbook that could
    // match nothing.
    if (kind == Identifier::Fnn && !fnnCharacteristic(m_window.store())) {
        m_dialogs.error(&m_window, noFnnCharacteristicText());
        return false;
    }
    return true;
}

void IdentifierMenu::importValues(Identifier kind)
{
    QWidget *parent = &m_window;
    try {
        if (!readyFor(kind))
            return;
        const QString file = m_dialogs.openWorkbook(parent);
        if (file.isEmpty())
            return;
        {
            // The enclosing braces end the indication before the tree update and the closing
            // message, so neither is shown under it.
            platform::RunIndication indication(parent, kind == Identifier::Fnn ? QStringLiteral("Импорт ФНН") : QStringLiteral("Импорт ЛКН"));
            IdentifierImport request;
            request.kind = kind;
            request.treeTable = m_window.state().tables.tree;
            request.catalogName = m_window.state().openCatalogRussianName;
            request.workbookPath = file;
            request.progress = indication.progress();
            importIdentifiers(m_window.store(), request);
        }
        // Only an LKN import updates the tree rows.
        if (kind == Identifier::Lkn)
            showNewLkn();
        m_dialogs.information(parent, prices::importFinishedText());
    } catch (const ExchangeError &failure) {
        m_dialogs.error(parent, failure.message());
    } catch (const store::StoreError &failure) {
        m_dialogs.error(parent, failure.message());
    }
}

void IdentifierMenu::exportValues(Identifier kind)
{
    QWidget *parent = &m_window;
    try {
        if (!readyFor(kind))
            return;
        const QString file = m_dialogs.saveWorkbook(parent, kind == Identifier::Fnn ? QStringLiteral("FNN.xlsx") : QStringLiteral("LKN.xlsx"));
        if (file.isEmpty())
            return;
        // The question comes after a file is chosen and before the run starts, so a cancelled save
        // asks nothing more.
        const bool newLog = m_dialogs.askNewJournal(parent, prices::newJournalQuestion());
        {
            platform::RunIndication indication(parent, kind == Identifier::Fnn ? QStringLiteral("Экспорт ФНН") : QStringLiteral("Экспорт ЛКН"));
            IdentifierExport request;
            request.kind = kind;
            request.treeTable = m_window.state().tables.tree;
            request.workbookPath = file;
            request.newLog = newLog;
            // Messages that the export raises during the run are shown as error boxes on the
            // window.
            request.tell = [this, parent](const QString &text) { m_dialogs.error(parent, text); };
            request.progress = indication.progress();
            exportIdentifiers(m_window.store(), request);
        }
        m_dialogs.information(parent, prices::exportFinishedText());
    } catch (const ExchangeError &failure) {
        m_dialogs.error(parent, failure.message());
    } catch (const store::StoreError &failure) {
        m_dialogs.error(parent, failure.message());
    }
}

void installIdentifierCommands(browser::TfmMain &window)
{
    // The constructor makes the window this object's QObject parent, so the window deletes it.
    new IdentifierMenu(window); // owned by the window
}

} // namespace ecat::exchange
