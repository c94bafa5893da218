// The catalog commands of the main window: create, create a variant, create from the
// industry norm, open and delete.

#include "catalog/english_texts.h"
#include "catalog/catalog_lifecycle.h"
#include "catalog/store_messages.h"
#include "resources/ui_text.h"
#include "browser/windows/main.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/side_picture_window.h"
#include "orders/order_marks.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>

namespace ecat::browser {

using resources::UiText;

void TfmMain::bindCatalogCommands()
{
    setHandler(MainCommand::NewCatalog, [this] { mnuNewMClick(); });
    setHandler(MainCommand::CreateVariant, [this] { mnuNMSushClick(); });
    setHandler(MainCommand::CreateFromNorm, [this] { mnuNMNormClick(); });
    setHandler(MainCommand::OpenCatalog, [this] { mnuSelMClick(); });
    setHandler(MainCommand::DeleteCatalog, [this] { mnuDelMClick(); });
}

bool TfmMain::englishCatalogTexts() const
{
    return catalog::showsEnglishTexts(m_state.language, m_state.viewerMode);
}

// After a catalog is created no catalog is usable until one is opened: the tree stays as it
// was but disabled, and the illustration side is cleared.
void TfmMain::putViewAside()
{
    DisableCatalogCommands();
    RemoveHotspotLabels();
    m_details->clear();
    m_pictureCaption->clear();
    hideIllustration();
    setWindowTitle(m_state.titleBase);
}

namespace {

// Runs one creating command with the messages and the final register refresh every outcome gets.
template <typename Create>
void runCreation(TfmMain &window, Create &&create)
{
    try {
        create();
    } catch (const catalog::CatalogRefused &refused) {
        window.showMessage(refused.message());
    } catch (const store::StoreError &error) {
        window.showMessage(catalog::storeErrorText(error, window.state().language));
    }
    window.refreshRegisterCommands();
}

} // namespace

void TfmMain::mnuNewMClick()
{
    const auto names = m_dialogs->askNames(this);
    runCreation(*this, [&] {
        if (!names)
            return;
        catalog::createCatalog(m_store, names->name, names->nameEn);
        putViewAside();
    });
}

void TfmMain::mnuNMSushClick()
{
    const auto source = m_dialogs->chooseCatalog(this, m_store, UiText(englishCatalogTexts() ? 1056 : 56),
                                                 m_state.language, englishCatalogTexts());
    if (!source)
        return;
    const auto names = m_dialogs->askNames(this);
    runCreation(*this, [&] {
        if (!names)
            return;
        catalog::createVariant(m_store, *source, names->name, names->nameEn);
        putViewAside();
    });
}

void TfmMain::mnuNMNormClick()
{
    const auto names = m_dialogs->askNames(this);
    runCreation(*this, [&] {
        if (!names)
            return;
        catalog::createFromNorm(m_store, catalog::normTemplateFile(m_state.dataFolder), names->name, names->nameEn);
        putViewAside();
    });
}

void TfmMain::mnuSelMClick()
{
    const auto chosen = m_dialogs->chooseCatalog(this, m_store, UiText(englishCatalogTexts() ? 1055 : 55),
                                                 m_state.language, englishCatalogTexts());
    if (!chosen)
        return;
    try {
        openCatalogEntry(*chosen);
    } catch (const store::StoreError &error) {
        showMessage(catalog::storeErrorText(error, m_state.language));
    }
}

void TfmMain::openCatalogEntry(const catalog::CatalogEntry &entry)
{
    const catalog::OpenedCatalog opened = catalog::openCatalog(m_store, entry);
    TreeData tree = TreeData::load(m_store, opened.entry.tables.tree);
    const QStringList treeProblemLines = treeProblems(tree, m_state.language == resources::UiLanguage::English);
    for (SidePictureWindow *window : {m_risKat, m_risUst})
        if (window)
            window->hide();
    RemoveHotspotLabels();
    m_shownNumber.reset();
    m_shownText.clear();
    m_treeModel->setTree(std::move(tree));
    m_path->clear();
    m_details->clear();
    m_pictureCaption->clear();
    hideIllustration();
    m_state.tables = opened.entry.tables;
    m_state.infoPage = opened.entry.infoPage;
    m_state.node = {};
    EnableCatalogCommands();
    CountMarked();
    m_buttons.value(QStringLiteral("BtnIndik"))->setEnabled(false);
    setWindowTitle(m_state.titleBase + QLatin1Char(' ') + m_state.catalogWord + QLatin1Char(' ') + opened.entry.name);
    m_state.openCatalogName = englishCatalogTexts() ? opened.entry.nameEn : opened.entry.name;
    m_state.openCatalogRussianName = opened.entry.name;
    // The keys move in the tree at once: its first row is current and it has the focus.
    if (m_treeModel->rowCount() > 0)
        m_tree->setCurrentIndex(m_treeModel->index(0, CatalogTreeModel::NameColumn));
    m_tree->setFocus();
    fitTreePanelToNames(false);
    // Rows the tree could not show are told once, over the status line for a while.
    if (!treeProblemLines.isEmpty())
        statusBar()->showMessage(treeProblemLines.join(QStringLiteral("; ")), 20000);
}

void TfmMain::mnuDelMClick()
{
    const auto chosen = m_dialogs->chooseCatalogToDelete(this, m_store);
    if (!chosen)
        return;
    try {
        // The open catalog is told by its tables: two catalogs may share a name.
        if (m_state.catalogOpen && chosen->tables.tree == m_state.tables.tree) {
            showMessage(QStringLiteral("Нельзя удалить открытый каталог!"));
            return;
        }
        if (m_dialogs->confirm(this, QStringLiteral("Действительно хотите удалить каталог ") + chosen->name
                                         + QStringLiteral(" ?"))) {
            catalog::deleteCatalog(m_store, *chosen, m_state.catalogOpen ? m_state.tables.tree : QString());
        }
    } catch (const catalog::CatalogRefused &refused) {
        showMessage(refused.message());
    } catch (const store::StoreError &error) {
        showMessage(catalog::storeErrorText(error, m_state.language));
    }
    refreshRegisterCommands();
    if (!m_state.registerHasRows)
        DisableCatalogCommands();
}

} // namespace ecat::browser
