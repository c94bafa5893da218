/*
 * The composition editor dialog, with two catalog trees side by side: a source to drag from and a
 * target to drop onto or delete from. A drag carries the source row's Child as decimal text in its
 * own MIME format. The target view hands a drop to dropOnto, which runs copyBranch and inserts the
 * returned rows into the target model. BtnDeleteClick removes the chosen target rows through
 * deleteTreeRows. Both report the change through m_edited. Choosing a new target reloads it and
 * clears the source, because the source list never contains the target.
 */
#include "composition/windows/drag_drop.h"

#include "browser/catalog_tree_model.h"
#include "composition/branch_copy.h"
#include "composition/composition_texts.h"
#include "composition/target_rows.h"
#include "platform/windows/wait_indication.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>

namespace ecat::composition {

namespace {

// The source rows, sorted by name, each one a drag may start from.
class DraggableRows : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Only real rows can be dragged; the invalid root index gets no drag flag.
        return QSortFilterProxyModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
    }
};

int droppedChild(const QMimeData *mime)
{
    bool ok = false;
    // Text that is not a number gives -1.
    const int child = QString::fromLatin1(mime->data(SourceTreeView::kMimeType)).toInt(&ok);
    return ok ? child : -1;
}

} // namespace

void SourceTreeView::startDrag(Qt::DropActions)
{
    // With no callback set or no current row, no drag starts.
    const std::optional<int> child = currentChild ? currentChild() : std::nullopt;
    if (!child)
        return;
    auto *mime = new QMimeData;
    mime->setData(kMimeType, QByteArray::number(*child));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drag offers only a copy; QDrag takes ownership of the MIME data.
    drag->exec(Qt::CopyAction);
}

void TargetTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(SourceTreeView::kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TargetTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(SourceTreeView::kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TargetTreeView::dropEvent(QDropEvent *event)
{
    const int child = droppedChild(event->mimeData());
    if (child < 0 && !event->mimeData()->hasFormat(SourceTreeView::kMimeType)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Dropping on empty space gives an invalid index, which is passed as nullopt: the branch is
    // copied to the top level.
    const QModelIndex onto = indexAt(event->position().toPoint());
    if (dropped)
        dropped(onto.isValid() ? std::optional<QModelIndex>(onto) : std::nullopt, child);
}

TfrmDragDrop::TfrmDragDrop(store::Store &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmDragDrop"));
    setWindowTitle(kCompositionCaption);
    // Both callbacks default to message boxes; tell and BtnDeleteClick use them instead of calling
    // QMessageBox directly.
    m_message = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    m_confirm = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    buildControls();
    // FormCreate: every catalog may be the target, the first one is; the source is one of the others.
    m_catalogs = catalog::listCatalogs(m_store);
    for (const catalog::CatalogEntry &entry : m_catalogs)
        m_targetCombo->addItem(entry.name, entry.tables.tree);
    if (!m_catalogs.isEmpty()) {
        m_targetCombo->setCurrentIndex(0);
        m_target = m_catalogs.first();
        loadTree(m_targetModel, m_target);
    }
    // The source list is filled after the target is set, so it leaves out the target.
    fillSourceCombo();
    // activated fires only on the user's choice, not on the setCurrentIndex calls made here.
    connect(m_targetCombo, &QComboBox::activated, this, [this] { CmbBxTargetChange(); });
    connect(m_sourceCombo, &QComboBox::activated, this, [this] { CmbBxSourceChange(); });
}

TfrmDragDrop::~TfrmDragDrop() = default;

void TfrmDragDrop::buildControls()
{
    setFixedSize(800, 717);
    auto *grid = new QGridLayout(this);
    const auto makeTree = [this](QTreeView *view, browser::CatalogTreeModel *&model, QSortFilterProxyModel *&sorted,
                                 const QString &objectName, const QString &header) {
        view->setObjectName(objectName);
        model = new browser::CatalogTreeModel(this);
        model->setNomenclator(true);
        model->setHeaders({header});
        // Only the source view gets the proxy that marks rows as draggable.
        sorted = objectName == QLatin1String("DBTrLstSource") ? new DraggableRows(this) : new QSortFilterProxyModel(this);
        sorted->setSourceModel(model);
        sorted->setSortLocaleAware(true);
        // Both trees are sorted by name in the locale's order.
        sorted->sort(browser::CatalogTreeModel::NameColumn, Qt::AscendingOrder);
        view->setModel(sorted);
        view->setColumnHidden(browser::CatalogTreeModel::QuantityColumn, true);
        view->setColumnHidden(browser::CatalogTreeModel::MarkColumn, true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->header()->setStretchLastSection(true);
    };
    m_sourceTree = new SourceTreeView(this);
    m_targetTree = new TargetTreeView(this);
    makeTree(m_sourceTree, m_sourceModel, m_sourceSorted, QStringLiteral("DBTrLstSource"),
             QStringLiteral("Структурное дерево образца - источника"));
    makeTree(m_targetTree, m_targetModel, m_targetSorted, QStringLiteral("DBTrLstTarget"),
             QStringLiteral("Структурное дерево образца - получателя"));
    m_sourceTree->setDragEnabled(true);
    m_sourceTree->setDragDropMode(QAbstractItemView::DragOnly);
    // The view's current index is mapped through the sort proxy to a Child.
    m_sourceTree->currentChild = [this] { return sourceChildAt(m_sourceTree->currentIndex()); };
    m_targetTree->setAcceptDrops(true);
    // Drop events reach an item view through its viewport, so the viewport must accept drops as
    // well.
    m_targetTree->viewport()->setAcceptDrops(true);
    m_targetTree->setDragDropMode(QAbstractItemView::DropOnly);
    // A drop onto a row makes that row current and uses its Child as the new parent.
    m_targetTree->dropped = [this](std::optional<QModelIndex> onto, int sourceChild) {
        std::optional<int> target;
        if (onto) {
            m_targetTree->setCurrentIndex(*onto);
            target = targetChildAt(*onto);
        }
        dropOnto(sourceChild, target);
    };

    m_sourceCombo = new QComboBox(this);
    m_sourceCombo->setObjectName(QStringLiteral("CmbBxSource"));
    m_targetCombo = new QComboBox(this);
    m_targetCombo->setObjectName(QStringLiteral("CmbBxTarget"));
    grid->addWidget(new QLabel(QStringLiteral("Выбор каталога - источника"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Выбор каталога - получателя"), this), 0, 1);
    grid->addWidget(m_sourceCombo, 1, 0);
    grid->addWidget(m_targetCombo, 1, 1);

    const auto buttonRow = [this](QTreeView *view, const QString &tag) {
        auto *row = new QHBoxLayout;
        auto *collapse = new QPushButton(QStringLiteral("Свернуть"), this);
        collapse->setObjectName(QStringLiteral("BtnFullCollapse") + tag);
        auto *expand = new QPushButton(QStringLiteral("Развернуть"), this);
        expand->setObjectName(QStringLiteral("BtnFullExpand") + tag);
        connect(collapse, &QPushButton::clicked, view, &QTreeView::collapseAll);
        connect(expand, &QPushButton::clicked, view, &QTreeView::expandAll);
        row->addWidget(collapse);
        row->addWidget(expand);
        return row;
    };
    QHBoxLayout *sourceButtons = buttonRow(m_sourceTree, QStringLiteral("1"));
    sourceButtons->addStretch();
    QHBoxLayout *targetButtons = buttonRow(m_targetTree, QStringLiteral("2"));
    targetButtons->addStretch();
    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("BtnDelete"));
    connect(remove, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    targetButtons->addWidget(remove);
    grid->addLayout(sourceButtons, 2, 0);
    grid->addLayout(targetButtons, 2, 1);
    grid->addWidget(m_sourceTree, 3, 0);
    grid->addWidget(m_targetTree, 3, 1);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BtnCancel"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    grid->addLayout(bottom, 4, 0, 1, 2);
    // The dialog is centred on the primary screen's available area when one exists.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmDragDrop::tell(const QString &text)
{
    // With no callback set, the message is dropped silently.
    if (m_message)
        m_message(text);
}

std::optional<catalog::CatalogEntry> TfrmDragDrop::catalogOf(const QString &tree) const
{
    for (const catalog::CatalogEntry &entry : m_catalogs)
        if (entry.tables.tree == tree)
            return entry;
    return std::nullopt;
}

void TfrmDragDrop::loadTree(browser::CatalogTreeModel *model, const std::optional<catalog::CatalogEntry> &catalog)
{
    try {
        // No catalog gives an empty tree. A load failure also leaves an empty tree and shows the
        // error.
        model->setTree(catalog ? browser::TreeData::load(m_store, catalog->tables.tree) : browser::TreeData());
    } catch (const store::StoreError &error) {
        model->setTree(browser::TreeData());
        tell(error.message());
    }
}

void TfrmDragDrop::fillSourceCombo()
{
    m_sourceCombo->clear();
    for (const catalog::CatalogEntry &entry : m_catalogs)
        if (!m_target || entry.tables.tree != m_target->tables.tree)
            m_sourceCombo->addItem(entry.name, entry.tables.tree);
    // No source is selected afterwards; the user must pick one before dragging.
    m_sourceCombo->setCurrentIndex(-1);
}

void TfrmDragDrop::CmbBxTargetChange()
{
    // The source is cleared first, because the rebuilt source list may no longer hold it.
    m_source.reset();
    loadTree(m_sourceModel, m_source);
    m_target = catalogOf(m_targetCombo->currentData().toString());
    loadTree(m_targetModel, m_target);
    fillSourceCombo();
}

void TfrmDragDrop::CmbBxSourceChange()
{
    m_source = catalogOf(m_sourceCombo->currentData().toString());
    loadTree(m_sourceModel, m_source);
}

QModelIndex TfrmDragDrop::targetIndexOf(int child) const
{
    // The model index is mapped to its index in the sorted view.
    return m_targetSorted->mapFromSource(m_targetModel->indexOfChild(child));
}

QModelIndex TfrmDragDrop::sourceIndexOf(int child) const
{
    return m_sourceSorted->mapFromSource(m_sourceModel->indexOfChild(child));
}

std::optional<int> TfrmDragDrop::targetChildAt(const QModelIndex &viewIndex) const
{
    const QModelIndex index = m_targetSorted->mapToSource(viewIndex);
    // A negative rowIndexAt means the index is not a tree row, so there is no Child.
    return m_targetModel->rowIndexAt(index) < 0 ? std::nullopt : std::optional<int>(m_targetModel->childAt(index));
}

std::optional<int> TfrmDragDrop::sourceChildAt(const QModelIndex &viewIndex) const
{
    const QModelIndex index = m_sourceSorted->mapToSource(viewIndex);
    return m_sourceModel->rowIndexAt(index) < 0 ? std::nullopt : std::optional<int>(m_sourceModel->childAt(index));
}

bool TfrmDragDrop::dropOnto(int sourceChild, std::optional<int> targetChild)
{
    // Returns false when either catalog has not been chosen yet.
    if (!m_source || !m_target)
        return false;
    BranchCopyResult copied;
    try {
        // The wait cursor shows only for the length of the copy.
        platform::WaitCursor wait;
        copied = copyBranch(m_store, m_source->tables, sourceChild, m_target->tables, targetChild);
    } catch (const store::StoreError &error) {
        tell(error.message());
        return false;
    }
    // Updates are paused while the rows are inserted one by one, so the view repaints only once.
    m_targetTree->setUpdatesEnabled(false);
    for (const browser::TreeRow &row : copied.copiedRows)
        m_targetModel->insertTreeRow(row);
    m_targetTree->setUpdatesEnabled(true);
    // The view scrolls to the copied root so the new branch can be seen.
    const QModelIndex root = targetIndexOf(copied.newRoot);
    if (root.isValid())
        m_targetTree->scrollTo(root);
    if (m_edited)
        m_edited(m_target->tables.tree, copied.copiedRows, {});
    return true;
}

void TfrmDragDrop::BtnDeleteClick()
{
    if (!m_target)
        return;
    QVector<int> chosen;
    // Selected indexes that are not tree rows are skipped.
    for (const QModelIndex &index : m_targetTree->selectionModel()->selectedRows())
        if (const std::optional<int> child = targetChildAt(index))
            chosen << *child;
    // When nothing is selected, the current row is used instead.
    if (chosen.isEmpty())
        if (const std::optional<int> child = targetChildAt(m_targetTree->currentIndex()))
            chosen << *child;
    // Without a confirm callback, or when the answer is No, nothing is deleted.
    if (chosen.isEmpty() || !m_confirm || !m_confirm(QStringLiteral("Удалить выбранные записи?")))
        return;
    // The row above the current one is remembered before deleting so that it can be made current
    // again; if it was deleted too, its index is invalid and nothing is selected.
    const std::optional<int> before = targetChildAt(m_targetTree->indexAbove(m_targetTree->currentIndex()));
    QVector<int> deleted;
    try {
        platform::WaitCursor wait;
        deleted = deleteTreeRows(m_store, m_target->tables, chosen);
    } catch (const store::StoreError &error) {
        tell(error.message());
        return;
    }
    // deleted also lists every descendant, so the model drops whole branches.
    m_targetModel->removeTreeRows(deleted);
    m_targetTree->collapseAll();
    if (before) {
        const QModelIndex index = targetIndexOf(*before);
        if (index.isValid()) {
            m_targetTree->scrollTo(index);
            m_targetTree->setCurrentIndex(index);
        }
    }
    if (m_edited)
        m_edited(m_target->tables.tree, {}, deleted);
}

} // namespace ecat::composition
