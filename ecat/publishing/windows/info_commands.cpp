/*
 * Connects the main window's information commands and the catalog description card to their
 * windows. The constructor registers handlers for four commands. It also refreshes the card when
 * the description or language command runs or when the tree's current row changes. Page windows
 * are built for each call and shown through m_showPage. The attachment window, the card and the
 * description editor are created on first use, parented to the main window and held in guarded
 * pointers, so one that was destroyed is rebuilt on the next request. Store errors become main
 * window messages, fall back to the window state, or are passed over, depending on the caller.
 */
#include "publishing/windows/info_commands.h"

#include "catalog/store_messages.h"
#include "browser/catalog_tree_model.h"
#include "browser/illustration.h"
#include "browser/item_details.h"
#include "browser/windows/main.h"
#include "publishing/windows/catalog_card_window.h"
#include "publishing/windows/info_page_attach_window.h"
#include "publishing/windows/info_page_window.h"
#include "store/store_error.h"

#include <QAction>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QTreeView>

namespace ecat::publishing {

using browser::MainCommand;

InfoCommands::InfoCommands(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    // By default the page is shown modally; setPageShower replaces this.
    m_showPage = [](TfrmOIzd &page) { page.exec(); };
    // Opens in the program folder with HTML filters; QFileDialog returns an empty name when
    // cancelled.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(&m_window, QString(), m_window.state().programFolder,
                                            QStringLiteral("HTML (*.htm);;HTML (*.html)"));
    };
    window.setHandler(MainCommand::AboutProduct, [this] { mnuOIzdClick(); });
    window.setHandler(MainCommand::AboutFactory, [this] { mnuOZavClick(); });
    window.setHandler(MainCommand::FactoryProducts, [this] { mnuProdZavClick(); });
    window.setHandler(MainCommand::AttachInfo, [this] { mnuRedHTMLClick(); });
    // The view toggle's own handler keeps its button in step; the card follows the check mark.
    connect(&window, &browser::TfmMain::commandRun, this, [this](MainCommand command) {
        if (command == MainCommand::CatalogDescription || command == MainCommand::LanguageToggle)
            refreshCard();
    });
    // Connected only if the tree has a selection model when this object is built; otherwise only
    // the commands refresh the card.
    if (QItemSelectionModel *selection = window.tree()->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { refreshCard(); });
}

TfrmRedHtml *InfoCommands::attachWindow() const { return m_redHtml; }
TfrmKatOp *InfoCommands::card() const { return m_card; }
TfrmKatOpis *InfoCommands::descriptionWindow() const { return m_description; }

// Empty text when no catalog is open.
QString InfoCommands::currentInfoPage() const
{
    const browser::MainWindowState &state = m_window.state();
    if (!state.catalogOpen)
        return {};
    try {
        // The register holds the page the attachment window saved last.
        return catalogInfoPage(m_window.store(), state.tables.tree);
    } catch (const store::StoreError &) {
        // If the store cannot be read, the page name kept in the window state is used instead.
        return state.infoPage;
    }
}

bool InfoCommands::english() const { return m_window.state().language == resources::UiLanguage::English; }

// The tree model's row index is turned into the row's child; a negative index gives -1.
int InfoCommands::currentChild() const
{
    const int rowIndex = m_window.treeModel()->rowIndexAt(m_window.tree()->currentIndex());
    return rowIndex < 0 ? -1 : m_window.treeModel()->tree().rows()[rowIndex].child;
}

void InfoCommands::showPage(InfoPageKind kind, const QString &catalogPage)
{
    // infoPageFile gives an empty name when there is no page to show, and then no window opens.
    const QString file = infoPageFile(m_window.state().programFolder, kind, catalogPage);
    if (file.isEmpty())
        return;
    // The dialog lives on the stack only for the m_showPage call, so a replacement shower must not
    // keep a reference to it.
    TfrmOIzd page(m_window.state().programFolder, kind, file, &m_window);
    m_showPage(page);
}

void InfoCommands::mnuOIzdClick()
{
    const QString page = currentInfoPage();
    // A name made only of spaces counts as no page.
    if (page.trimmed().isEmpty())
        return; // no information page: nothing happens
    showPage(InfoPageKind::Product, page);
}

void InfoCommands::mnuOZavClick() { showPage(InfoPageKind::Factory, QString()); }

void InfoCommands::mnuProdZavClick() { showPage(InfoPageKind::FactoryProducts, QString()); }

void InfoCommands::mnuRedHTMLClick()
{
    // Built once and reused. The guarded pointer becomes null if the window is destroyed, and the
    // window is then rebuilt.
    if (!m_redHtml) {
        TfrmRedHtml::Binding binding;
        binding.currentPage = [this] { return currentInfoPage(); };
        // Store errors are shown here and not rethrown, so the attachment window always sees a
        // normal return.
        binding.savePage = [this](const QString &name) {
            try {
                setCatalogInfoPage(m_window.store(), m_window.state().tables.tree, name);
            } catch (const store::StoreError &error) {
                m_window.showMessage(catalog::storeErrorText(error, m_window.state().language));
            }
        };
        binding.chooseFile = [this] { return m_chooseFile(); };
        binding.message = [this](const QString &text) { m_window.showMessage(text); };
        m_redHtml = new TfrmRedHtml(std::move(binding), &m_window);
        // Centred over the main window only when created; later shows keep wherever the user moved
        // it.
        m_redHtml->move(m_window.geometry().center() - m_redHtml->rect().center());
    }
    m_redHtml->show();
    m_redHtml->raise();
}

void InfoCommands::refreshCard()
{
    // With no toggle action or the toggle unchecked, the card is hidden but kept for the next
    // time.
    QAction *toggle = m_window.commandAction(MainCommand::CatalogDescription);
    if (!toggle || !toggle->isChecked()) {
        if (m_card)
            m_card->hide();
        return;
    }
    if (!m_card) {
        m_card = new TfrmKatOp(m_window.formStorageFolder(), &m_window);
        connect(m_card, &TfrmKatOp::descriptionAsked, this, &InfoCommands::showDescription);
        connect(m_card, &TfrmKatOp::closed, this, &InfoCommands::cardClosed);
    }
    m_card->show();
    // Cleared before the checks below, so with no current row or no open catalog the card stays
    // visible and empty.
    m_card->clearFields();
    const browser::MainWindowState &state = m_window.state();
    const int rowIndex = m_window.treeModel()->rowIndexAt(m_window.tree()->currentIndex());
    if (rowIndex < 0 || !state.catalogOpen)
        return;
    // Errors while filling are passed over: the card shows what it could read.
    try {
        const browser::TreeRow &row = m_window.treeModel()->tree().rows()[rowIndex];
        // The shown illustration is passed only while the illustration is visible.
        const std::optional<int> shown = m_window.illustrationVisible() ? m_window.shownIllustration() : std::nullopt;
        m_card->fill(browser::RefreshItemDetails(m_window.store(), state.tables, row, state.language, shown).card);
        const auto stored = browser::sidePictureOf(m_window.store(), state.tables, row.child, row.fnn,
                                                   browser::SidePicture::ExternalView);
        // The external view picture is set only when one is stored; otherwise the card keeps no
        // picture.
        if (stored)
            m_card->showPicture(browser::picturePath(state.dataFolder, *stored));
    } catch (const store::StoreError &) {
    }
}

void InfoCommands::showDescription()
{
    if (!m_description) {
        TfrmKatOpis::Binding binding;
        // The row and the language are taken when the window shows.
        binding.load = [this] {
            // Empty text for no current row or a closed catalog. On a store error a message is
            // shown first and empty text is returned.
            const int child = currentChild();
            if (child < 0 || !m_window.state().catalogOpen)
                return QString();
            try {
                return rowDescription(m_window.store(), m_window.state().tables.tree, child, english());
            } catch (const store::StoreError &error) {
                m_window.showMessage(catalog::storeErrorText(error, m_window.state().language));
                return QString();
            }
        };
        binding.save = [this](const QString &text) {
            // Returns false when there is no current row or when saving fails with a store error.
            const int child = currentChild();
            if (child < 0)
                return false;
            try {
                saveRowDescription(m_window.store(), m_window.state().tables.tree, child, english(), text);
                return true;
            } catch (const store::StoreError &error) {
                m_window.showMessage(catalog::storeErrorText(error, m_window.state().language));
                return false;
            }
        };
        m_description = new TfrmKatOpis(std::move(binding), m_window.formStorageFolder(), &m_window);
    }
    m_description->show();
    m_description->raise();
}

void InfoCommands::cardClosed()
{
    // Closing the card also closes the description editor that it opened.
    if (m_description)
        m_description->close();
    // Only while the toggle is checked. Unchecking it and running the command lets the main
    // window's handler update the button. The resulting commandRun calls refreshCard, which hides
    // the card, and because the toggle is now off, the next close does not repeat this.
    if (QAction *toggle = m_window.commandAction(MainCommand::CatalogDescription); toggle && toggle->isChecked()) {
        toggle->setChecked(false);
        m_window.runCommand(MainCommand::CatalogDescription); // the button follows the menu entry
    }
}

} // namespace ecat::publishing
