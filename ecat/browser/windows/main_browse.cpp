// Browsing the open catalog: the tree's clicks, steps and keys, the item details, the
// illustration with its position labels, and the side pictures.

#include "catalog/store_messages.h"
#include "resources/ui_text.h"
#include "browser/catalog_tree_model.h"
#include "browser/item_details.h"
#include "browser/picture_messages.h"
#include "browser/windows/hotspot_layer.h"
#include "browser/windows/main.h"
#include "browser/windows/ris_kat.h"
#include "browser/windows/ris_ust.h"
#include "orders/order_marks.h"
#include "picture/picture_view.h"
#include "resources/placeholder_pictures.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QApplication>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QSplitter>
#include <QStackedLayout>
#include <QHash>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeView>

namespace ecat::browser {

using resources::UiText;

namespace {

// Details rows in alternating colours, text at the row's left edge, 16 pixels high.
class DetailsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, index.row() % 2 ? QColor(89, 224, 171) : QColor(160, 184, 234));
        painter->setPen(Qt::black);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {option.fontMetrics.horizontalAdvance(index.data().toString()) + 10, 16};
    }
};

// The font of a focused cell painted in the order-mark colour is white.
class TreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant background = index.data(Qt::BackgroundRole);
        const bool marked = background.isValid() && background.value<QColor>() == CatalogTreeModel::kMarkedColour;
        const bool focused = option->state & QStyle::State_HasFocus;
        option->palette.setColor(QPalette::Text, focused && marked ? Qt::white : Qt::black);
        option->palette.setColor(QPalette::HighlightedText, focused && marked ? Qt::white : Qt::black);
        option->palette.setColor(QPalette::Highlight, marked ? CatalogTreeModel::kMarkedColour : QColor(200, 220, 240));
    }
};

} // namespace

void TfmMain::buildBrowseHandlers()
{
    m_tree->setItemDelegate(new TreeDelegate(m_tree));
    m_details->setItemDelegate(new DetailsDelegate(m_details));
    m_details->setUniformItemSizes(true);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    // A press on the row that is already current refreshes it again; a press that moves the
    // current row has been handled by the change of the current row.
    connect(m_tree, &QTreeView::pressed, this, [this](const QModelIndex &index) {
        if (index.siblingAtColumn(CatalogTreeModel::NameColumn) == m_currentAtPress)
            DBTreeListMouseDown(index, Qt::LeftButton);
    });
    // Every way of moving the current row (keys, clicks on any column, code) ends here.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        const int row = m_treeModel->rowIndexAt(current);
        m_path->setText(row < 0 ? QString() : NodePath(m_treeModel->tree(), row, m_state.language));
        if (row < 0 || m_quietCurrentChange)
            return;
        DBTreeListMouseDown(current.siblingAtColumn(CatalogTreeModel::NameColumn), Qt::LeftButton);
    });
    connect(m_hotspots, &HotspotLayer::labelClicked, this, &TfmMain::GoToHotspotItem);
    // Names shown by opening a branch may need a wider tree; one look after a burst of expands.
    connect(m_tree, &QTreeView::expanded, this, [this] {
        if (std::exchange(m_treeFitPending, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_treeFitPending = false;
            fitTreePanelToNames(true);
        });
    });
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_treeWidthChosen = true; });
    setHandler(MainCommand::FullCollapse, [this] { m_tree->collapseAll(); });
    setHandler(MainCommand::FullExpand, [this] { m_tree->expandAll(); });
    setHandler(MainCommand::PreviousItem, [this] { BtnPrevClick(); });
    setHandler(MainCommand::NextItem, [this] { BtnNextClick(); });
    setHandler(MainCommand::ZoomIn, [this] { BtnZoomInClick(); });
    setHandler(MainCommand::ZoomOut, [this] { BtnZoomOutClick(); });
    setHandler(MainCommand::InitialSize, [this] { BtnIshClick(); });
    setHandler(MainCommand::NaturalSize, [this] { BtnNaturalClick(); });
    setHandler(MainCommand::OpenPicture, [this] {
        // The node's own illustration instead of its parent's.
        m_indikTag = true;
        DBTreeListDblClick();
        showIllustration();
        HighlightItemPositions();
    });
    setHandler(MainCommand::ExternalView, [this] { toggleView(MainCommand::ExternalView, QStringLiteral("BtnVnVid")); });
    setHandler(MainCommand::InstallationSite,
               [this] { toggleView(MainCommand::InstallationSite, QStringLiteral("BtnMeUst")); });
    setHandler(MainCommand::CatalogDescription,
               [this] { toggleView(MainCommand::CatalogDescription, QStringLiteral("BtnViewKO")); });
}

bool TfmMain::illustrationVisible() const { return m_pictureStack->currentWidget() == m_picture && m_picture->hasPicture(); }

QString TfmMain::illustrationCaption(const IllustrationRef &ref) const
{
    return englishCatalogTexts() ? ref.captionEn : ref.caption;
}

// Recounts the marked rows; the marked-row steps are enabled only when there are some.
void TfmMain::CountMarked()
{
    if (m_state.tables.tree.trimmed().isEmpty())
        return;
    int marked = 0;
    try {
        marked = orders::CountMarked(m_store, m_state.tables.tree);
    } catch (const store::StoreError &) {
        return;
    }
    m_markedCount->setNum(marked);
    m_buttons.value(QStringLiteral("BtnPredCheck"))->setEnabled(marked > 0);
    m_buttons.value(QStringLiteral("BtnSledCheck"))->setEnabled(marked > 0);
}

void TfmMain::RemoveHotspotLabels() { m_hotspots->clear(); }

void TfmMain::hideIllustration()
{
    RemoveHotspotLabels();
    m_shownText.clear();
    m_pictureCaption->clear();
    m_pictureStack->setCurrentWidget(m_placeholderPage);
}

void TfmMain::showIllustration()
{
    if (m_picture->hasPicture())
        m_pictureStack->setCurrentWidget(m_picture);
}

// A picture the user has zoomed keeps its zoom; a fitted one is fitted to the new size.
void TfmMain::fitIllustration()
{
    if (illustrationVisible() && m_picture->isFitted() && m_buttons.value(QStringLiteral("BtnIsh"))->isEnabled())
        BtnIshClick();
}

void TfmMain::fitTreePanelToNames(bool growOnly)
{
    if (m_treeWidthChosen || !m_state.catalogOpen)
        return;
    // The rows shown (as far as a few thousand), each indented by its depth. A name cell's size
    // follows from its text alone (the model gives the name column no font, icon or check), so
    // each text is measured once: after expand all most of these rows repeat a few names.
    int names = 0;
    int counted = 0;
    QHash<QString, int> widthOf;
    for (QModelIndex row = m_treeModel->index(0, CatalogTreeModel::NameColumn); row.isValid() && counted < 5000;
         row = m_tree->indexBelow(row), ++counted) {
        int depth = m_tree->rootIsDecorated() ? 1 : 0;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            ++depth;
        const QString text = row.data(Qt::DisplayRole).toString();
        auto width = widthOf.constFind(text);
        if (width == widthOf.cend())
            width = widthOf.insert(text, m_tree->sizeHintForIndex(row).width());
        names = std::max(names, *width + depth * m_tree->indentation());
    }
    if (names <= 0)
        return;
    int others = 0;
    for (int column = CatalogTreeModel::NameColumn + 1; column < m_treeModel->columnCount(); ++column)
        if (!m_tree->isColumnHidden(column))
            others += m_tree->header()->sectionSize(column);
    // Room for the scroll bar is kept: a branch opened later brings it.
    const int scrollBar = m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
    const int wanted = names + others + scrollBar + 2 * m_tree->frameWidth() + 4;
    const int widest = std::max(m_treePanel->minimumWidth(), std::min(m_treePanel->maximumWidth(), width() / 3));
    QList<int> sizes = m_splitter->sizes();
    const int now = sizes.value(1);
    const int target = std::clamp(wanted, m_treePanel->minimumWidth(), widest);
    if (sizes.size() != 2 || sizes[0] + now <= 0 || target == now || (growOnly && target < now))
        return;
    sizes = {sizes[0] + now - target, target};
    m_splitter->setSizes(sizes);
}

// Press on a tree node: only the name column counts; the item's details, its illustration
// (its assembly's drawing with the item's positions in red) and the placeholders.
void TfmMain::DBTreeListMouseDown(const QModelIndex &pressed, Qt::MouseButton button)
{
    if (!m_state.catalogOpen)
        return;
    if (!pressed.isValid()) {
        CountMarked();
        if (button == Qt::RightButton && !m_state.viewerMode && m_treeModel->rowCount() == 0)
            showTreePopup(true);
        return;
    }
    if (pressed.column() != CatalogTreeModel::NameColumn)
        return;
    CountMarked();
    const int rowIndex = m_treeModel->rowIndexAt(pressed);
    const TreeRow &row = m_treeModel->tree().rows()[rowIndex];
    m_state.node.parent = row.parent;
    const bool topLevel = row.parent == -1;
    if (topLevel)
        showPlaceholder(resources::kTitlePictureFile);
    if (m_buttons.value(QStringLiteral("SpdBtnDrag"))->isChecked()) {
        if (m_dragPress)
            m_dragPress(pressed);
        return;
    }
    DBTreeListDblClick();
    m_state.node = {row.child, row.parent, row.nameSys, row.obozn, row.fnn};
    RefreshItemDetails();
    try {
        RefreshSidePictures();
    } catch (const store::StoreError &error) {
        showMessage(catalog::storeErrorText(error, m_state.language)); // a side picture that cannot be shown
    }
    m_itemOnIllustration = m_shownNumber && m_picture->hasPicture() ? HighlightItemPositions() : false;
    if (m_itemOnIllustration || button == Qt::RightButton) {
        showIllustration();
    } else {
        hideIllustration();
        if (!topLevel)
            showPlaceholder(resources::kNoPositionPictureFile);
    }
    if (button == Qt::RightButton)
        showTreePopup(false);
}

void TfmMain::setPopupHandler(const QString &entryName, std::function<void()> handler)
{
    m_popupHandlers.insert(entryName, std::move(handler));
}

void TfmMain::showTreePopup(bool emptyTree)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TreePopup"));
    if (emptyTree) {
        menu.addAction(QStringLiteral("Импорт из текстового файла"))->setObjectName(QStringLiteral("PpImport"));
    } else if (m_state.viewerMode) {
        menu.addAction(englishCatalogTexts() ? QStringLiteral("Print") : QStringLiteral("Печать"))
            ->setObjectName(QStringLiteral("PpPrint"));
    } else {
        // The editing entries forward to the commands of the "Редактирование" menu.
        menu.addAction(QStringLiteral("Редактировать"))->setObjectName(QStringLiteral("PpEdit"));
        for (const auto &[name, command] : {std::pair{"PpPlus", MainCommand::AddFirstLevel},
                                            std::pair{"PpPlusCh", MainCommand::AddSubLevel},
                                            std::pair{"PpDel", MainCommand::DeleteLevel}}) {
            const QString caption = QString(commandAction(command)->text()).remove(QLatin1Char('&'));
            QAction *entry = menu.addAction(caption, this, [this, c = command] { runCommand(c); });
            entry->setObjectName(QLatin1String(name));
            entry->setEnabled(commandAction(command)->isEnabled());
        }
        menu.addAction(QStringLiteral("Импорт из текстового файла"))->setObjectName(QStringLiteral("PpImport"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Печать"))->setObjectName(QStringLiteral("PpPrint"));
    }
    // Entries whose commands belong to other windows work once those windows give handlers; the
    // item editor is open on one row at a time, and neither it nor the import writes a read-only
    // catalog.
    const CommandContext context = commandContext();
    for (const auto &[name, kind] : {std::pair{"PpEdit", TreePopupEntry::Edit}, std::pair{"PpImport", TreePopupEntry::TextImport},
                                     std::pair{"PpPrint", TreePopupEntry::Print}}) {
        QAction *entry = menu.findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!entry)
            continue;
        const auto handler = m_popupHandlers.constFind(QLatin1String(name));
        if (handler != m_popupHandlers.cend())
            connect(entry, &QAction::triggered, this, *handler);
        entry->setEnabled(handler != m_popupHandlers.cend() && popupEntryEnabled(kind, context));
    }
    m_lastPopupEntries.clear();
    m_lastDisabledPopupEntries.clear();
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        m_lastPopupEntries << action->text();
        if (!action->isEnabled())
            m_lastDisabledPopupEntries << action->text();
    }
    if (QApplication::platformName() != QLatin1String("offscreen"))
        menu.exec(QCursor::pos());
}

// Loads the illustration of the focused node's parent, or of the node itself when asked by
// BtnIndik; a picture already shown is not loaded again.
void TfmMain::DBTreeListDblClick()
{
    const QModelIndex focused = m_tree->currentIndex();
    const int rowIndex = m_treeModel->rowIndexAt(focused);
    if (rowIndex < 0)
        return;
    const TreeRow &row = m_treeModel->tree().rows()[rowIndex];
    const int key = std::exchange(m_indikTag, false) ? row.child : row.parent;
    std::optional<IllustrationRef> ref;
    try {
        ref = illustrationOf(m_store, m_state.tables, key);
    } catch (const store::StoreError &error) {
        showMessage(catalog::storeErrorText(error, m_state.language));
        return;
    }
    QToolButton *indik = m_buttons.value(QStringLiteral("BtnIndik"));
    if (!ref) {
        indik->setEnabled(false);
        return;
    }
    indik->setEnabled(true);
    const QString text = QString::number(ref->number);
    if (text == m_shownText && m_picture->hasPicture()) {
        showIllustration();
        if (!std::exchange(m_reloadRequested, false))
            return;
    }
    m_shownText = text;
    m_pictureCaption->setText(illustrationCaption(*ref));
    m_buttons.value(QStringLiteral("BtnZoomIn"))->setEnabled(true);
    m_buttons.value(QStringLiteral("BtnZoomOut"))->setEnabled(true);
    m_buttons.value(QStringLiteral("BtnIsh"))->setEnabled(true);
    m_buttons.value(QStringLiteral("BtnNatural"))->setEnabled(true);
    m_pictureStack->setCurrentWidget(m_picture);
    m_placeholderFile.clear();
    RemoveHotspotLabels();
    QString path;
    try {
        path = picturePath(m_state.dataFolder, ref->storedPath);
    } catch (const store::StoreError &) {
        // A stored name that leaves the picture folder is treated as a missing file.
    }
    ++m_loads;
    if (path.isEmpty() || !m_picture->load(path)) {
        m_shownNumber.reset();
        showMessage(pictureNotShownText(m_state.language));
        return;
    }
    m_shownNumber = ref->number; // loading fitted the picture already
    try {
        m_hotspots->build(positionsOf(m_store, m_state.tables, ref->number));
    } catch (const store::StoreError &failure) {
        showMessage(failure.message());
    }
}

void TfmMain::reloadIllustration()
{
    if (!m_state.catalogOpen)
        return;
    m_reloadRequested = true;
    DBTreeListDblClick();
    m_reloadRequested = false;
    // A drawing detached from the node's assembly is not left on screen.
    if (!m_buttons.value(QStringLiteral("BtnIndik"))->isEnabled())
        hideIllustration();
    HighlightItemPositions();
    RefreshItemDetails();
    RefreshSidePictures();
}

bool TfmMain::HighlightItemPositions()
{
    return m_hotspots->highlight(m_state.node.child);
}

void TfmMain::RefreshItemDetails()
{
    m_details->clear();
    const int rowIndex = m_treeModel->rowIndexAt(m_tree->currentIndex());
    if (rowIndex < 0 || !m_state.catalogOpen)
        return;
    try {
        const std::optional<int> shown = illustrationVisible() ? m_shownNumber : std::nullopt;
        const ItemDetails details = browser::RefreshItemDetails(m_store, m_state.tables, m_treeModel->tree().rows()[rowIndex],
                                                                m_state.language, shown);
        m_details->addItems(details.lines);
    } catch (const store::StoreError &error) {
        showMessage(catalog::storeErrorText(error, m_state.language));
    }
    if (m_tree->isEnabled())
        m_tree->setFocus();
}

SidePictureWindow *TfmMain::sideWindow(bool externalView, bool create)
{
    SidePictureWindow *&window = externalView ? m_risKat : m_risUst;
    if (!window && create) {
        window = externalView ? static_cast<SidePictureWindow *>(new TfrmRisKat(this))
                              : static_cast<SidePictureWindow *>(new TfrmRisUst(this));
        const MainCommand command = externalView ? MainCommand::ExternalView : MainCommand::InstallationSite;
        const QString button = externalView ? QStringLiteral("BtnVnVid") : QStringLiteral("BtnMeUst");
        // Closing the window switches its view off.
        connect(window, &SidePictureWindow::closedByUser, this, [this, command, button] {
            commandAction(command)->setChecked(false);
            m_buttons.value(button)->setChecked(false);
        });
        connect(window, &QObject::destroyed, this, [this, externalView] { (externalView ? m_risKat : m_risUst) = nullptr; });
        // First shown over the picture area, away from the menus and tool bars, and where it
        // hides the least of the drawing and of the other picture window.
        const QRect area(m_pictureArea->mapToGlobal(QPoint(0, 0)), m_pictureArea->size());
        QRect drawing;
        if (illustrationVisible()) {
            const QRect shown = QRect(m_picture->toViewport(QPointF(0, 0)),
                                      m_picture->toViewport(QPointF(m_picture->naturalSize().width(),
                                                                    m_picture->naturalSize().height())))
                                    .normalized()
                                    .intersected(m_picture->viewport()->rect());
            drawing = QRect(m_picture->viewport()->mapToGlobal(shown.topLeft()), shown.size());
        }
        QList<QRect> taken;
        if (SidePictureWindow *other = externalView ? m_risUst : m_risKat; other && other->isVisible())
            taken << other->frameGeometry();
        // The current item's numbers (they turn red once its side pictures are shown).
        QList<QRect> labels;
        for (int i = 0; i < m_hotspots->labelCount(); ++i) {
            if (m_hotspots->positions()[i].child != m_state.node.child)
                continue;
            const QRect shown = m_picture->mapFromScene(m_hotspots->label(i)->sceneBoundingRect()).boundingRect();
            labels << QRect(m_picture->viewport()->mapToGlobal(shown.topLeft()), shown.size());
        }
        window->placeAt(drawing.isEmpty() ? SidePictureWindow::firstPlaceWithin(area, window->size(), externalView ? 0 : 1)
                                          : SidePictureWindow::placeBesideDrawing(area, drawing, window->size(), taken,
                                                                                  externalView ? 0 : 1, labels),
                        m_options.formStorageFolder);
    }
    return window;
}

void TfmMain::RefreshSidePictures()
{
    const int rowIndex = m_treeModel->rowIndexAt(m_tree->currentIndex());
    if (rowIndex < 0 || !m_state.catalogOpen)
        return;
    const TreeRow &row = m_treeModel->tree().rows()[rowIndex];
    m_buttons.value(QStringLiteral("BtnIndik"))->setEnabled(hasOwnIllustration(m_store, m_state.tables, row.child, row.fnn));
    const struct { bool external; MainCommand toggle; SidePicture kind; } views[] = {
        {true, MainCommand::ExternalView, SidePicture::ExternalView},
        {false, MainCommand::InstallationSite, SidePicture::InstallationSite},
    };
    for (const auto &view : views) {
        if (!commandAction(view.toggle)->isChecked())
            continue;
        const std::optional<QString> stored = sidePictureOf(m_store, m_state.tables, row.child, row.fnn, view.kind);
        if (!stored) {
            if (SidePictureWindow *window = sideWindow(view.external, false))
                window->hide();
            continue;
        }
        SidePictureWindow *window = sideWindow(view.external, true);
        const QString file = picturePath(m_state.dataFolder, *stored);
        if (!window->showPicture(file, nullptr))
            throw store::StoreError(sidePictureNotShownText(m_state.language, file));
        window->show();
        m_tree->setFocus();
    }
}

// A label click: the tree goes to the item of that position and its positions turn red.
void TfmMain::GoToHotspotItem(const Position &position)
{
    if (!position.child)
        return;
    const QModelIndex index = m_treeModel->indexOfChild(*position.child);
    if (!index.isValid())
        return;
    m_tree->clearSelection();
    setCurrentQuietly(index);
    m_tree->scrollTo(index);
    const TreeRow &row = m_treeModel->tree().rows()[m_treeModel->rowIndexAt(index)];
    m_state.node = {row.child, row.parent, row.nameSys, row.obozn, row.fnn};
    RefreshItemDetails();
    try {
        RefreshSidePictures();
    } catch (const store::StoreError &error) {
        showMessage(catalog::storeErrorText(error, m_state.language));
    }
    m_itemOnIllustration = HighlightItemPositions();
}

void TfmMain::selectChild(int child)
{
    const QModelIndex index = m_treeModel->indexOfChild(child);
    if (!index.isValid())
        return;
    moveCurrentTo(index);
}

void TfmMain::setCurrentQuietly(const QModelIndex &index)
{
    const bool wasQuiet = std::exchange(m_quietCurrentChange, true);
    m_tree->setCurrentIndex(index);
    m_quietCurrentChange = wasQuiet;
}

// Makes the row current and handles it as a click on its name, once.
void TfmMain::moveCurrentTo(const QModelIndex &index)
{
    const bool moves = m_tree->currentIndex().siblingAtColumn(0) != index.siblingAtColumn(0);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    if (!moves)
        DBTreeListMouseDown(index, Qt::LeftButton);
}

// Moves to the row shown before or after the focused one and handles it as a click.
void TfmMain::step(bool forward)
{
    QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return;
    current = current.siblingAtColumn(0);
    const QModelIndex next = forward ? m_tree->indexBelow(current) : m_tree->indexAbove(current);
    moveCurrentTo(next.isValid() ? next : current);
}

void TfmMain::BtnPrevClick() { step(false); }
void TfmMain::BtnNextClick() { step(true); }

void TfmMain::DBTreeListKeyDown(QKeyEvent *event, bool *handled)
{
    *handled = true;
    const QModelIndex current = m_tree->currentIndex().siblingAtColumn(0);
    switch (event->key()) {
    case Qt::Key_Delete: runCommand(MainCommand::DeleteLevel); break;
    case Qt::Key_Up: BtnPrevClick(); break;
    case Qt::Key_Down: BtnNextClick(); break;
    case Qt::Key_Right:
        if (current.isValid())
            m_tree->expand(current);
        break;
    case Qt::Key_Left: {
        // The node and everything below it collapse, so it opens one level at a time again.
        QList<QModelIndex> pending;
        if (current.isValid())
            pending << current;
        while (!pending.isEmpty()) {
            const QModelIndex node = pending.takeLast();
            for (int i = 0; i < m_treeModel->rowCount(node); ++i) {
                const QModelIndex child = m_treeModel->index(i, 0, node);
                if (m_tree->isExpanded(child))
                    pending << child;
            }
            m_tree->collapse(node);
        }
        break;
    }
    default: *handled = false;
    }
}

void TfmMain::BtnZoomOutClick()
{
    if (!m_picture->hasPicture())
        return;
    if (m_picture->wholePictureVisible()) {
        BtnIshClick();
        return;
    }
    m_picture->scaleBy(0.9);
}

void TfmMain::BtnZoomInClick()
{
    if (m_picture->hasPicture())
        m_picture->scaleBy(1.2);
}

void TfmMain::BtnIshClick()
{
    m_picture->fit();
}

void TfmMain::BtnNaturalClick()
{
    if (m_picture->hasPicture())
        m_picture->zoomTo(1.0);
}

// A view toggle: its menu entry's check mark decides; the button follows it.
void TfmMain::toggleView(MainCommand menuCommand, const QString &buttonName)
{
    QAction *entry = commandAction(menuCommand);
    m_buttons.value(buttonName)->setChecked(entry->isChecked());
    if (menuCommand == MainCommand::CatalogDescription)
        return; // the description card is a window of its own, not a side picture
    const bool external = menuCommand == MainCommand::ExternalView;
    if (!entry->isChecked()) {
        if (SidePictureWindow *window = sideWindow(external, false))
            window->hide();
        return;
    }
    try {
        RefreshSidePictures();
    } catch (const store::StoreError &) {
        // Switching a view on never stops at a missing picture.
    }
}

void TfmMain::BtnLangClick(bool down)
{
    m_state.language = down ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    const int child = m_state.node.child.value_or(-1);
    m_treeModel->setLanguage(m_state.language);
    RefreshItemDetails();
    if (child >= 0) {
        const QModelIndex index = m_treeModel->indexOfChild(child);
        if (index.isValid())
            setCurrentQuietly(index);
    }
}

} // namespace ecat::browser
