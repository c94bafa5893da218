/*
 * Answers the catalog questions with modal dialogs. Each method builds its dialog on the stack and
 * runs it with exec, and a result other than Accepted becomes an empty optional, so callers treat
 * cancelling as no answer. The two register dialogs get the folder that the factory was given, for
 * keeping their sizes.
 */
#include "browser/windows/catalog_dialogs.h"

#include "platform/windows/form_fitting.h"
#include "platform/windows/interface_language.h"
#include "catalog/windows/open_catalog_dialog.h"
#include "prices/windows/fnew_price.h"

#include <QMessageBox>

namespace ecat::browser {

namespace {

class ModalCatalogDialogs : public CatalogDialogs {
public:
    explicit ModalCatalogDialogs(QString formStorageFolder) : m_formStorageFolder(std::move(formStorageFolder)) {}

    std::optional<CatalogNames> askNames(QWidget *parent) override
    {
        // TwoNames mode asks for both names in one prompt; the names are read only after the
        // prompt is accepted.
        prices::TfrmNewPrice prompt(prices::TfrmNewPrice::Mode::TwoNames, parent);
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        return CatalogNames{prompt.russianName(), prompt.englishName()};
    }

    std::optional<catalog::CatalogEntry> chooseCatalog(QWidget *parent, store::Store &store, const QString &caption,
                                                   resources::UiLanguage language, bool englishTexts) override
    {
        catalog::TfrmOpenM dialog(store, caption, language, englishTexts, parent);
        // Given the folder before exec, so the dialog uses that form storage (an empty folder
        // means the user's).
        dialog.keepSizeIn(m_formStorageFolder);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    }

    std::optional<catalog::CatalogEntry> chooseCatalogToDelete(QWidget *parent, store::Store &store) override
    {
        catalog::TfrmDelM dialog(store, parent);
        dialog.keepSizeIn(m_formStorageFolder);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    }

    bool confirm(QWidget *parent, const QString &question) override
    {
        // No is the default button, so pressing Enter without choosing declines; any answer but
        // Yes, closing the box included, gives false.
        return QMessageBox::question(parent, platform::programName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }

private:
    QString m_formStorageFolder;
};

} // namespace

std::unique_ptr<CatalogDialogs> makeModalCatalogDialogs(const QString &formStorageFolder)
{
    return std::make_unique<ModalCatalogDialogs>(formStorageFolder);
}

} // namespace ecat::browser
