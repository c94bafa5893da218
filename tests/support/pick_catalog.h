#pragma once

#include "catalog/catalog_register.h"
#include "browser/windows/catalog_dialogs.h"

// Questions of the main window answered without dialogs: the open command picks the catalog
// with the given name or tree table; nothing is created, deleted or confirmed.
namespace ecat::test {

class PickCatalog : public browser::CatalogDialogs {
public:
    explicit PickCatalog(QString name) : m_name(std::move(name)) {}
    std::optional<browser::CatalogNames> askNames(QWidget *) override { return std::nullopt; }
    std::optional<catalog::CatalogEntry> chooseCatalog(QWidget *, store::Store &store, const QString &, resources::UiLanguage,
                                                   bool) override
    {
        return catalog::findCatalog(store, m_name);
    }
    std::optional<catalog::CatalogEntry> chooseCatalogToDelete(QWidget *, store::Store &) override { return std::nullopt; }
    bool confirm(QWidget *, const QString &) override { return false; }

private:
    QString m_name;
};

} // namespace ecat::test
