/*
 * Builds a modal dialog that lists the current price of each catalog item from the store, lets the
 * user edit it in a table and writes the edits only when Save is pressed. The constructor lays out
 * the grid, the language check boxes and the buttons, then calls FormCreate to load the rows and,
 * outside viewer mode, offer missing price rows and fill the price table. Edits stay in
 * CurrentPricesModel until BtnEdtPrcClick passes model()->edits() to savePrices; Cancel closes
 * without writing. Clearing prices and a paste in the price-type editor both end in reload, which
 * replaces the rows and so drops unsaved edits. Store errors are caught in each handler and shown
 * through the injected error callback, not rethrown.
 */
#include "prices/windows/edt_prc.h"

#include "catalog/english_texts.h"
#include "platform/windows/wait_indication.h"
#include "prices/current_prices.h"
#include "prices/windows/current_prices_model.h"
#include "prices/windows/prc.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace ecat::prices {

TfrmEdtPrc::TfrmEdtPrc(store::Store &store, PriceWindowContext context, PriceDialogs dialogs, QWidget *parent)
    : QDialog(parent), m_store(store), m_context(std::move(context)), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("frmEdtPrc"));
    // english() reads m_context, which the initializer list has already filled, so the constructor
    // body can use it.
    setWindowTitle(english() ? QStringLiteral("Current price") : QStringLiteral("Текущие значения цен"));
    setFixedSize(574, 472);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The model is created without a parent and then given the dialog as parent, so the dialog
    // deletes it.
    m_model = new CurrentPricesModel;
    m_model->setParent(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrdOpen"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    // Rows are six pixels taller than the dialog font's line height.
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Besides double-click and the edit key, any typed key starts editing the current cell.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_grid, 1);

    auto *checks = new QHBoxLayout;
    m_rus = new QCheckBox(english() ? QStringLiteral("Russian") : QStringLiteral("Русский"), this);
    m_rus->setObjectName(QStringLiteral("chkRus"));
    // The value column starts on the Russian value, matching the false passed by chkRusClick.
    m_rus->setChecked(true);
    m_eng = new QCheckBox(english() ? QStringLiteral("English") : QStringLiteral("Английский"), this);
    m_eng->setObjectName(QStringLiteral("chkEng"));
    checks->addStretch();
    checks->addWidget(m_rus);
    checks->addWidget(m_eng);
    checks->addStretch();
    layout->addLayout(checks);

    auto *buttons = new QHBoxLayout;
    // Only Save and Cancel get English texts further down; these two buttons keep their Russian
    // labels in both languages.
    m_redPrice = new QPushButton(QStringLiteral("Редактор видов цен"), this);
    m_redPrice->setObjectName(QStringLiteral("BtnRedPrice"));
    m_clearPrice = new QPushButton(QStringLiteral("Очистить поле цены"), this);
    m_clearPrice->setObjectName(QStringLiteral("BtnClearPrc"));
    m_save = new QPushButton(QStringLiteral("Сохранить"), this);
    m_save->setObjectName(QStringLiteral("BtnEdtPrc"));
    m_save->setDefault(true);
    m_save->setToolTip(english() ? QStringLiteral("Save") : QString());
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setToolTip(english() ? QStringLiteral("Cancel") : QString());
    if (english()) {
        m_save->setText(QStringLiteral("Save"));
        m_cancel->setText(QStringLiteral("Cancel"));
    }
    buttons->addWidget(m_redPrice);
    buttons->addWidget(m_clearPrice);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &TfrmEdtPrc::BtnEdtPrcClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmEdtPrc::BtnCancelClick);
    connect(m_clearPrice, &QPushButton::clicked, this, &TfrmEdtPrc::BtnClearPrcClick);
    connect(m_redPrice, &QPushButton::clicked, this, &TfrmEdtPrc::BtnRedPriceClick);
    // The check boxes use clicked rather than toggled, so the setChecked calls inside the handlers
    // do not start the handlers again.
    connect(m_rus, &QCheckBox::clicked, this, &TfrmEdtPrc::chkRusClick);
    connect(m_eng, &QCheckBox::clicked, this, &TfrmEdtPrc::chkEngClick);

    // FormCreate runs before the dialog is shown. A store failure there is reported, but the
    // dialog is still built and can be opened with whatever rows were read.
    FormCreate();
}

bool TfrmEdtPrc::english() const
{
    return catalog::showsEnglishTexts(m_context.language, m_context.viewerMode);
}

void TfrmEdtPrc::FormCreate()
{
    // The author reaches the price types and the clearing from here; a viewer sees prices only.
    m_redPrice->setVisible(!m_context.viewerMode);
    // In viewer mode the price-type editor, the clearing and the language choice are hidden,
    // leaving only the grid, Save and Cancel.
    m_clearPrice->setVisible(!m_context.viewerMode);
    m_rus->setVisible(!m_context.viewerMode);
    m_eng->setVisible(!m_context.viewerMode);
    m_model->setHeaders(english() ? QStringList{QStringLiteral("Description"), QStringLiteral("Designation"), QStringLiteral("Price")}
                                  : QStringList{QStringLiteral("Наименование"), QStringLiteral("Обозначение"), QStringLiteral("Цена")});
    m_model->setEnglishNames(english());
    // This flag is also switched later by chkRusClick and chkEngClick.
    m_model->setEnglishValues(english());
    try {
        platform::WaitCursor wait;
        m_model->setRows(currentPrices(m_store, m_context.treeTable));
    } catch (const store::StoreError &error) {
        // If the rows cannot be read, the item count and the price-table fill are skipped.
        fail(error.message());
        return;
    }
    // Viewer mode stops here, so it never asks about missing rows and never fills the price table.
    if (m_context.viewerMode)
        return;
    int items = 0;
    try {
        // An empty tree table means no catalog is open, and nothing is counted or filled.
        if (!m_context.treeTable.isEmpty()) {
            items = itemCount(m_store, m_context.treeTable);
            // The question is asked only when there are fewer price rows than items. For example,
            // with 10 items and 7 rows the user is asked, and a yes adds the missing rows and
            // reads all rows again. With 10 rows the && stops before the question.
            if (m_model->rowCount() < items
                // The window is not shown yet: the question stands over the window that opens it.
                && m_dialogs.confirm(parentWidget() ? parentWidget() : this, QStringLiteral("Внимание!"),
                                     QStringLiteral("Не все изделия имеют параметр Цена. Добавить всем изделиям этот параметр?"))) {
                platform::WaitCursor wait;
                addMissingPriceRows(m_store, m_context.treeTable);
                m_model->setRows(currentPrices(m_store, m_context.treeTable));
            }
            if (!m_context.priceTable.isEmpty())
                fillPriceTable(m_store, m_context.treeTable, m_context.priceTable, items);
        }
    } catch (const store::StoreError &error) {
        // This one catch covers the count, the added rows and the fill, so a failure in any of
        // them skips the steps after it.
        fail(error.message());
    }
}

void TfrmEdtPrc::fail(const QString &text)
{
    // With no error callback set, failures pass silently.
    if (m_dialogs.error)
        m_dialogs.error(this, text);
}

void TfrmEdtPrc::reload()
{
    try {
        // Rows are replaced from the store, so unsaved edits in the grid are lost.
        m_model->setRows(currentPrices(m_store, m_context.treeTable));
    } catch (const store::StoreError &error) {
        fail(error.message());
    }
}

void TfrmEdtPrc::BtnEdtPrcClick()
{
    // Clearing the current index closes the editor first, so the value still being typed reaches
    // edits() before it is read.
    m_grid->setCurrentIndex(QModelIndex()); // commits an open editor
    try {
        savePrices(m_store, m_model->edits());
    } catch (const store::StoreError &error) {
        // On a failed save the dialog stays open and the edits stay in the model.
        fail(error.message());
        return;
    }
    accept();
}

void TfrmEdtPrc::BtnCancelClick()
{
    reject();
}

void TfrmEdtPrc::BtnClearPrcClick()
{
    // Without a price table both the clearing and the editor do nothing.
    if (m_context.priceTable.isEmpty())
        return;
    try {
        // The clearing runs without asking for confirmation, and the rows are then read again.
        clearPrices(m_store, m_context.priceTable);
    } catch (const store::StoreError &error) {
        fail(error.message());
        return;
    }
    reload();
}

void TfrmEdtPrc::BtnRedPriceClick()
{
    if (m_context.priceTable.isEmpty())
        return;
    // The editor runs modally on the stack. Its callback reloads this window after a paste, which
    // discards unsaved edits here.
    TfrmPrc editor(m_store, m_context.priceTable, m_dialogs, this);
    editor.setPricesChanged([this] { reload(); });
    editor.setWindowTitle(QStringLiteral("Редактор цен"));
    editor.exec();
}

void TfrmEdtPrc::chkRusClick()
{
    // Clicking the checked box would uncheck it, so it is checked again; the pair behaves like two
    // radio buttons.
    m_rus->setChecked(true);
    m_eng->setChecked(false);
    m_model->setEnglishValues(false);
}

void TfrmEdtPrc::chkEngClick()
{
    m_eng->setChecked(true);
    m_rus->setChecked(false);
    m_model->setEnglishValues(true);
}

void TfrmEdtPrc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The widths depend on the viewport, which gets its real size only when the dialog is shown or
    // resized.
    layoutColumns();
}

void TfrmEdtPrc::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutColumns();
}

void TfrmEdtPrc::layoutColumns()
{
    // For example, a width of 600 gives designation lround(600/3.14) = 191, price lround(600/9.13)
    // = 66 and name 600 - 191 - 66 = 343.
    const int width = m_grid->viewport()->width();
    const int designation = int(std::lround(width / 3.14));
    const int price = int(std::lround(width / 9.13));
    m_grid->setColumnWidth(CurrentPricesModel::DesignationColumn, designation);
    m_grid->setColumnWidth(CurrentPricesModel::PriceColumn, price);
    // The name column never gets narrower than 40 pixels, even if the sum then exceeds the
    // viewport.
    m_grid->setColumnWidth(CurrentPricesModel::NameColumn, std::max(40, width - designation - price));
    // Without a primary screen, 1024x768 is assumed, which selects the smaller button size.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    // The larger minimum is used only when both screen dimensions are strictly larger than
    // 1024x768.
    const QSize button = screen.width() > 1024 && screen.height() > 768 ? QSize(78, 29) : QSize(60, 24);
    for (QPushButton *b : {m_save, m_cancel})
        b->setMinimumSize(button);
}

} // namespace ecat::prices
