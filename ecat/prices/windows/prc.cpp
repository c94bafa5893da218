/*
 * Builds the modal price-type editor: a grid over PriceTableModel, which reads the price table
 * from the store and writes each edited cell to it at once. Buttons add or delete types, paste a
 * type into the current prices, or import and export one type through a workbook. The price-type
 * functions are called with the store and m_priceTable, and after most of these actions
 * presentColumns reloads the model and resets the widths. A successful paste also calls
 * m_pricesChanged. Save and Cancel only close the dialog; this class writes nothing on either.
 */
#include "prices/windows/prc.h"

#include "exchange/exchange_error.h"
#include "platform/windows/wait_indication.h"
#include "prices/price_error.h"
#include "prices/price_exchange.h"
#include "prices/price_types.h"
#include "prices/windows/price_table_model.h"
#include "store/store_error.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ecat::prices {

TfrmPrc::TfrmPrc(store::Store &store, QString priceTable, PriceDialogs dialogs, QWidget *parent)
    : QDialog(parent), m_store(store), m_priceTable(std::move(priceTable)), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("frmPrc"));
    setWindowTitle(QStringLiteral("Редактор цен"));
    setFixedSize(973, 510);
    auto *layout = new QVBoxLayout(this);
    m_model = new PriceTableModel(m_store, m_priceTable, this);
    // Errors raised by the model during reload or cell writes appear through the same error dialog
    // as the buttons use.
    m_model->setErrorSink([this](const QString &text) { error(text); });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrdOpen"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QGridLayout;
    // Each entry holds the object name, the label and the handler, which the loop turns into a
    // button in row 0.
    const QList<std::tuple<const char *, const char *, void (TfrmPrc::*)()>> entries = {
        {"btnNewPrice", "Добавить вид цены", &TfrmPrc::btnNewPriceClick},
        {"btnDelPrice", "Удалить вид цены", &TfrmPrc::btnDelPriceClick},
        {"PastePrice", "Вставить цены в каталог", &TfrmPrc::PastePriceClick},
        {"btnImport", "Импорт цен из Excel", &TfrmPrc::btnImportClick},
        {"BtnExport", "Экспорт цен в Excel", &TfrmPrc::BtnExportClick},
    };
    int column = 0;
    for (const auto &[name, text, handler] : entries) {
        auto *button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button, 0, column++);
    }
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("BtnEdtPrc"));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // After the loop column is 5, so Save goes to column 3 and Cancel to column 4 of the second
    // row, under the last two buttons.
    buttons->addWidget(save, 1, column - 2);
    buttons->addWidget(cancel, 1, column - 1);
    layout->addLayout(buttons);

    // Called before the dialog is shown, so the widths rest on the fallback in presentColumns;
    // showEvent sets them again.
    presentColumns();
}

QPushButton *TfrmPrc::button(const QString &objectName) const
{
    // Buttons are found by object name, and null is returned for an unknown one.
    return findChild<QPushButton *>(objectName);
}

void TfrmPrc::error(const QString &text)
{
    if (m_dialogs.error)
        m_dialogs.error(this, text);
}

void TfrmPrc::presentColumns()
{
    // The model is reloaded first, so the column loop below sees the current number of columns.
    m_model->reload();
    // Column 0 holds the key that setData uses to locate a row, and it is hidden from the user.
    m_grid->setColumnHidden(0, true);
    // A viewport of 100 pixels or less counts as not laid out, and the dialog width minus 24 is
    // used instead. For example, 973 - 24 = 949 gives two columns of lround(949/4.81) = 197.
    const int gridWidth = m_grid->viewport()->width() > 100 ? m_grid->viewport()->width() : width() - 24;
    m_grid->setColumnWidth(1, int(std::lround(gridWidth / 4.81)));
    m_grid->setColumnWidth(2, int(std::lround(gridWidth / 4.81)));
    // Every column from 3 up gets its header's hint width, and at least 90 pixels.
    for (int column = 3; column < m_model->columnCount(); ++column)
        m_grid->setColumnWidth(column, std::max(90, m_grid->horizontalHeader()->sectionSizeHint(column)));
}

void TfrmPrc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    presentColumns();
}

QStringList TfrmPrc::typeNames() const
{
    QStringList names;
    for (const PriceType &type : m_model->types())
        names << type.name;
    return names;
}

void TfrmPrc::btnNewPriceClick()
{
    const std::optional<QString> name = m_dialogs.askTypeName(this);
    // Cancel in the name prompt leaves the table untouched.
    if (!name)
        return;
    try {
        addPriceType(m_store, m_priceTable, *name);
    } catch (const PriceError &failure) {
        error(failure.message());
    }
    // The columns are presented again whether or not the type was added.
    presentColumns();
}

void TfrmPrc::btnDelPriceClick()
{
    const std::optional<TypeChoice> choice = m_dialogs.chooseTypes(this, ChoiceMode::Delete, typeNames());
    // Cancel or an empty selection deletes nothing.
    if (!choice || choice->names.isEmpty())
        return;
    try {
        deletePriceTypes(m_store, m_priceTable, choice->names);
    } catch (const PriceError &failure) {
        error(failure.message());
    } catch (const store::StoreError &failure) {
        error(failure.message());
    }
    presentColumns();
}

void TfrmPrc::PastePriceClick()
{
    // This question comes before the choice, so it is answered even if the choice is then
    // cancelled. The answer No passes true as the last argument of pastePrices.
    const bool russian = m_dialogs.askYesNo(this, QStringLiteral("Значения цены обновляются для русской версии?"));
    const std::optional<TypeChoice> choice = m_dialogs.chooseTypes(this, ChoiceMode::Paste, typeNames());
    if (!choice)
        return;
    if (choice->names.isEmpty()) {
        error(noTypeChosenText());
        return;
    }
    try {
        // Only the first checked name is used; in paste mode the choice allows at most one.
        pastePrices(m_store, m_priceTable, choice->names.first(), !russian);
    } catch (const PriceError &failure) {
        error(failure.message());
        return;
    } catch (const store::StoreError &failure) {
        error(failure.message());
        return;
    }
    // The callback runs only after a successful paste.
    if (m_pricesChanged)
        m_pricesChanged();
}

void TfrmPrc::btnImportClick()
{
    const std::optional<TypeChoice> choice = m_dialogs.chooseTypes(this, ChoiceMode::Import, typeNames());
    if (!choice)
        return;
    if (choice->names.isEmpty()) {
        error(noTypeChosenText());
        return;
    }
    const QString file = m_dialogs.openWorkbook(this);
    // An empty path means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    try {
        // The indication exists only for the duration of this block, and its progress is handed to
        // the import.
        platform::RunIndication indication(this, QStringLiteral("Импорт цен из Excel"));
        PriceImport request;
        request.priceTable = m_priceTable;
        request.typeName = choice->names.first();
        request.workbookPath = file;
        request.progress = indication.progress();
        importPrices(m_store, request);
    } catch (const exchange::ExchangeError &failure) {
        error(failure.message());
    } catch (const PriceError &failure) {
        error(failure.message());
    } catch (const store::StoreError &failure) {
        error(failure.message());
    }
    // The table is re-read after the import whether it succeeded or failed.
    presentColumns();
}

void TfrmPrc::BtnExportClick()
{
    const std::optional<TypeChoice> choice = m_dialogs.chooseTypes(this, ChoiceMode::Export, typeNames());
    // Only a file chosen by this very dialog exports.
    if (!choice || choice->names.isEmpty() || choice->exportFile.isEmpty())
        return;
    // The journal question is asked before the export starts.
    const bool newLog = m_dialogs.askNewJournal(this, newJournalQuestion());
    try {
        platform::RunIndication indication(this, QStringLiteral("Экспорт цен в Excel"));
        PriceExport request;
        request.priceTable = m_priceTable;
        request.typeName = choice->names.first();
        request.workbookPath = choice->exportFile;
        request.newLog = newLog;
        // Messages the export reports along the way are shown through the error dialog.
        request.tell = [this](const QString &text) { error(text); };
        request.progress = indication.progress();
        exportPrices(m_store, request);
    } catch (const exchange::ExchangeError &failure) {
        error(failure.message());
        return;
    } catch (const PriceError &failure) {
        error(failure.message());
        return;
    } catch (const store::StoreError &failure) {
        error(failure.message());
        return;
    }
    // The finish message appears only when no exception was thrown.
    if (m_dialogs.information)
        m_dialogs.information(this, exportFinishedText());
}

} // namespace ecat::prices
