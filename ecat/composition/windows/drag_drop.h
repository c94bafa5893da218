#pragma once

#include "catalog/catalog_register.h"
#include "browser/tree_data.h"

#include <QDialog>
#include <QList>
#include <QTreeView>
#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QSortFilterProxyModel;

namespace ecat::store {
class Store;
}
namespace ecat::browser {
class CatalogTreeModel;
}

namespace ecat::composition {

// The source tree: a drag carries the Child of its current row.
class SourceTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    static inline const QString kMimeType = QStringLiteral("application/x-ecat-branch");
    std::function<std::optional<int>()> currentChild;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

// The target tree: takes drops from the source tree, onto a node or onto empty space.
class TargetTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    std::function<void(std::optional<QModelIndex> onto, int sourceChild)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// "Редактор состава изделий": a source and a target catalog side by side; dragging an item of the
// source onto the target copies its branch; rows of the target can be deleted.
class TfrmDragDrop : public QDialog {
    Q_OBJECT
public:
    TfrmDragDrop(store::Store &store, QWidget *parent = nullptr);
    ~TfrmDragDrop() override;

    // What the user is told (a message box unless replaced) and asked (Yes/No).
    void setMessageSink(std::function<void(const QString &)> sink) { m_message = std::move(sink); }
    void setConfirmation(std::function<bool(const QString &)> confirm) { m_confirm = std::move(confirm); }
    // Called after the target tree changed, with its table, the rows added and the rows deleted.
    using TargetEdited = std::function<void(const QString &tree, const QVector<browser::TreeRow> &added,
                                            const QVector<int> &removed)>;
    void setTargetEdited(TargetEdited edited) { m_edited = std::move(edited); }

    QComboBox *sourceCombo() const { return m_sourceCombo; }
    QComboBox *targetCombo() const { return m_targetCombo; }
    SourceTreeView *sourceTree() const { return m_sourceTree; }
    TargetTreeView *targetTree() const { return m_targetTree; }
    std::optional<catalog::CatalogEntry> source() const { return m_source; }
    std::optional<catalog::CatalogEntry> target() const { return m_target; }

    void CmbBxTargetChange();
    void CmbBxSourceChange();
    // Copies the branch of the source row into the target: under `targetChild` (the node it was
    // dropped onto) or at the top level. False when it failed (the user was told).
    bool dropOnto(int sourceChild, std::optional<int> targetChild);
    // Deletes the target's selected rows with their branches, after the user's confirmation.
    void BtnDeleteClick();

    // The view index of a target or source row, for tests and the drop handler.
    QModelIndex targetIndexOf(int child) const;
    QModelIndex sourceIndexOf(int child) const;
    std::optional<int> targetChildAt(const QModelIndex &viewIndex) const;
    std::optional<int> sourceChildAt(const QModelIndex &viewIndex) const;

private:
    void buildControls();
    void loadTree(browser::CatalogTreeModel *model, const std::optional<catalog::CatalogEntry> &catalog);
    void fillSourceCombo();
    std::optional<catalog::CatalogEntry> catalogOf(const QString &tree) const;
    void tell(const QString &text);

    store::Store &m_store;
    QList<catalog::CatalogEntry> m_catalogs;
    std::optional<catalog::CatalogEntry> m_source;
    std::optional<catalog::CatalogEntry> m_target;
    QComboBox *m_sourceCombo = nullptr;
    QComboBox *m_targetCombo = nullptr;
    SourceTreeView *m_sourceTree = nullptr;
    TargetTreeView *m_targetTree = nullptr;
    browser::CatalogTreeModel *m_sourceModel = nullptr;
    browser::CatalogTreeModel *m_targetModel = nullptr;
    QSortFilterProxyModel *m_sourceSorted = nullptr;
    QSortFilterProxyModel *m_targetSorted = nullptr;
    std::function<void(const QString &)> m_message;
    std::function<bool(const QString &)> m_confirm;
    TargetEdited m_edited;
};

} // namespace ecat::composition
