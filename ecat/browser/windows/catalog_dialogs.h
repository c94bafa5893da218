#pragma once

#include "catalog/catalog_register.h"
#include "resources/ui_text.h"

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace ecat::store {
class Store;
}

namespace ecat::browser {

struct CatalogNames {
    QString name;
    QString nameEn;
};

// The questions the catalog commands ask. The main window uses the modal dialogs; tests answer
// them from a script.
class CatalogDialogs {
public:
    virtual ~CatalogDialogs() = default;
    virtual std::optional<CatalogNames> askNames(QWidget *parent) = 0;
    virtual std::optional<catalog::CatalogEntry> chooseCatalog(QWidget *parent, store::Store &store, const QString &caption,
                                                           resources::UiLanguage language, bool englishTexts) = 0;
    virtual std::optional<catalog::CatalogEntry> chooseCatalogToDelete(QWidget *parent, store::Store &store) = 0;
    virtual bool confirm(QWidget *parent, const QString &question) = 0;
};

// The register dialogs keep their sizes in the form storage in that folder (empty: the user's).
std::unique_ptr<CatalogDialogs> makeModalCatalogDialogs(const QString &formStorageFolder = QString());

} // namespace ecat::browser
