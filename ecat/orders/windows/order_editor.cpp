/*
 * Order editor window. It edits the order title, the header lines through HeaderLinesModel and the
 * marked items with their quantities through OrderLinesModel, and lets the user choose which
 * characteristics become columns. Print and export both run check(), which validates the current
 * request through checkOrderRequest with the window's ask and tell dialogs, and then build(),
 * which lays out the document; the window is disabled while either runs. m_dialogs holds the
 * window's message boxes, file dialog and preview as callables, which the commands call instead of
 * Qt directly. Each non-spontaneous show refills the characteristic list.
 */
#include "orders/windows/order_editor.h"

#include "resources/ui_text.h"
#include "orders/order_characteristics.h"
#include "orders/windows/export_file_dialog.h"
#include "orders/windows/header_lines_model.h"
#include "orders/windows/order_lines_model.h"
#include "report/export_formats.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "report/windows/report_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace ecat::orders {

namespace {

// Text ids of the window's captions, passed to text().
enum Text {
    Caption = 12, Remove = 28, Export = 34, Add = 67, Close = 72, TitleCaption = 91, HeaderCaption = 92, Save = 96,
    MoveUp = 97, MoveDown = 98, ColumnsCaption = 99, SelectAll = 100, ClearAll = 101, LinesCaption = 102, Print = 104,
};

// Gives each button an object name so it can be found by name.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TfrmZakMain::TfrmZakMain(store::Store &store, const QString &treeTable, bool english, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_treeTable(treeTable), m_english(english)
{
    setObjectName(QStringLiteral("TfrmZakMain"));
    // The window deletes itself when closed, so no pointer to it may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(Caption));
    m_dialogs.ask = [this](const QString &question) {
        return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    m_dialogs.tell = [this](const QString &message) { QMessageBox::information(this, windowTitle(), message); };
    // Returns an empty string when the dialog is cancelled or yields no file; otherwise the chosen
    // filter is written through the pointer so the export can pick its format.
    m_dialogs.saveFile = [this](QString *filter) {
        QFileDialog dialog(this, text(Export));
        prepareExportDialog(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        *filter = dialog.selectedNameFilter();
        return dialog.selectedFiles().first();
    };
    m_dialogs.preview = [this](const report::Document &document) {
        report::TfrmReportPreview preview(document, m_english, this);
        preview.exec();
    };
    // The lines model gets the marked items once, here, while the header model reads the store
    // itself.
    m_lines = new OrderLinesModel(markedOrderItems(store, treeTable), english, this);
    m_header = new HeaderLinesModel(store, english, this);
    buildControls();
    // At least 748 by 497, larger if the layout needs more.
    resize(minimumSizeHint().expandedTo(QSize(748, 497)));
}

QString TfrmZakMain::text(int id) const
{
    return resources::UiText(id, m_english ? resources::UiLanguage::English : resources::UiLanguage::Russian);
}

void TfrmZakMain::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    m_titleCheck = new QCheckBox(this);
    m_titleCheck->setObjectName(QStringLiteral("chbZagol"));
    auto *titleLabel = new QLabel(text(TitleCaption), this);
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QStringLiteral("EdtZag"));
    m_titleEdit->setMaxLength(255);
    QFont bold = m_titleEdit->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_titleEdit->setFont(bold);
    // The title edit starts disabled and follows the check box through toggled.
    m_titleEdit->setEnabled(false);
    titleLabel->setBuddy(m_titleCheck);
    connect(m_titleCheck, &QCheckBox::toggled, m_titleEdit, &QLineEdit::setEnabled);
    titleRow->addWidget(m_titleCheck);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_titleEdit, 1);
    layout->addLayout(titleRow);

    layout->addWidget(new QLabel(text(HeaderCaption), this));
    auto *headerRow = new QHBoxLayout;
    m_headerGrid = new QTableView(this);
    m_headerGrid->setObjectName(QStringLiteral("DBGrdShap"));
    m_headerGrid->setModel(m_header);
    m_headerGrid->horizontalHeader()->setSectionResizeMode(HeaderLinesModel::TextColumn, QHeaderView::Stretch);
    m_headerGrid->setColumnWidth(HeaderLinesModel::NameColumn, 200);
    m_headerGrid->verticalHeader()->hide();
    m_headerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_headerGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    headerRow->addWidget(m_headerGrid, 1);
    auto *headerButtons = new QVBoxLayout;
    QPushButton *save = button(QStringLiteral("BtnSaveShap"), text(Save), this);
    QPushButton *add = button(QStringLiteral("BtnAddShap"), text(Add), this);
    QPushButton *remove = button(QStringLiteral("BtnDelShap"), text(Remove), this);
    QPushButton *up = button(QStringLiteral("BtnUp"), text(MoveUp), this);
    QPushButton *down = button(QStringLiteral("BtnDown"), text(MoveDown), this);
    for (QPushButton *b : {save, add, remove, up, down})
        headerButtons->addWidget(b);
    headerButtons->addStretch();
    headerRow->addLayout(headerButtons);
    layout->addLayout(headerRow, 2);

    // Moving the current index away and back makes the view close its open editor and commit the
    // text, which the model's setData stores.
    connect(save, &QPushButton::clicked, this, [this] {
        // Ends an edit in progress, which stores the line.
        const QModelIndex current = m_headerGrid->currentIndex();
        m_headerGrid->setCurrentIndex(QModelIndex());
        m_headerGrid->setCurrentIndex(current);
    });
    connect(add, &QPushButton::clicked, this, [this] {
        // The new line is appended, made current in its name column and opened for editing at
        // once.
        const int row = m_header->addLine();
        m_headerGrid->setCurrentIndex(m_header->index(row, HeaderLinesModel::NameColumn));
        m_headerGrid->setFocus();
        m_headerGrid->edit(m_headerGrid->currentIndex());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_headerGrid->currentIndex();
        if (current.isValid())
            m_header->deleteLine(current.row());
    });
    connect(up, &QPushButton::clicked, this, [this] { moveHeaderLine(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveHeaderLine(+1); });

    auto *lower = new QGridLayout;
    lower->addWidget(new QLabel(text(LinesCaption), this), 0, 0);
    lower->addWidget(new QLabel(text(ColumnsCaption), this), 0, 1);
    m_orderGrid = new QTableView(this);
    m_orderGrid->setObjectName(QStringLiteral("DBGrdCheck"));
    m_orderGrid->setModel(m_lines);
    m_orderGrid->verticalHeader()->hide();
    m_orderGrid->horizontalHeader()->setSectionResizeMode(OrderLinesModel::NameColumn, QHeaderView::Stretch);
    m_orderGrid->setColumnWidth(OrderLinesModel::DesignationColumn, 140);
    m_orderGrid->setColumnWidth(OrderLinesModel::QuantityColumn, 80);
    m_orderGrid->setColumnWidth(OrderLinesModel::OrderedColumn, 60);
    // AnyKeyPressed lets typing a digit on a quantity cell start editing without a double click.
    m_orderGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    lower->addWidget(m_orderGrid, 1, 0, 3, 1);
    m_characteristics = new QListWidget(this);
    m_characteristics->setObjectName(QStringLiteral("CkLstHar"));
    lower->addWidget(m_characteristics, 1, 1);
    m_selectAll = new QCheckBox(text(SelectAll), this);
    m_selectAll->setObjectName(QStringLiteral("CkBxAll"));
    m_clearAll = new QCheckBox(text(ClearAll), this);
    m_clearAll->setObjectName(QStringLiteral("CkBxClear"));
    lower->addWidget(m_selectAll, 2, 1);
    lower->addWidget(m_clearAll, 3, 1);
    lower->setColumnStretch(0, 3);
    lower->setColumnStretch(1, 2);
    layout->addLayout(lower, 3);
    // Bound only after the list and both boxes exist, since the handlers use all three.
    bindCharacteristicList();

    auto *commands = new QHBoxLayout;
    commands->addStretch();
    QPushButton *print = button(QStringLiteral("BtnPrint"), text(Print), this);
    QPushButton *exportButton = button(QStringLiteral("BtnExport"), text(Export), this);
    QPushButton *close = button(QStringLiteral("BtnClose"), text(Close), this);
    print->setShortcut(QKeySequence::Print);
    // The tooltip shows the platform's own text for the Print key.
    print->setToolTip(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText));
    for (QPushButton *b : {print, exportButton, close})
        commands->addWidget(b);
    layout->addLayout(commands);
    connect(print, &QPushButton::clicked, this, &TfrmZakMain::BtnPrintClick);
    connect(exportButton, &QPushButton::clicked, this, &TfrmZakMain::BtnExportClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window like the Close button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void TfrmZakMain::bindCharacteristicList()
{
    // Checking an entry by hand unchecks both boxes; each box sets every entry.
    connect(m_characteristics, &QListWidget::itemChanged, this, [this] {
        // The boxes are unticked with their signals blocked, so their toggled handlers do not run.
        const QSignalBlocker a(m_selectAll), c(m_clearAll);
        m_selectAll->setChecked(false);
        m_clearAll->setChecked(false);
    });
    auto setAll = [this](bool checked) {
        // With the list's signals blocked, setting every entry does not fire itemChanged, which
        // would untick the box the user just ticked.
        const QSignalBlocker blocker(m_characteristics);
        for (int i = 0; i < m_characteristics->count(); ++i)
            m_characteristics->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    connect(m_selectAll, &QCheckBox::toggled, this, [this, setAll](bool on) {
        // Unticking a box changes no entries; only ticking one applies it.
        if (!on)
            return;
        // The other box is unticked quietly, so at most one of the two boxes is ticked.
        const QSignalBlocker blocker(m_clearAll);
        m_clearAll->setChecked(false);
        setAll(true);
    });
    connect(m_clearAll, &QCheckBox::toggled, this, [this, setAll](bool on) {
        if (!on)
            return;
        const QSignalBlocker blocker(m_selectAll);
        m_selectAll->setChecked(false);
        setAll(false);
    });
}

void TfrmZakMain::FormShow()
{
    // Keeps the title edit's enabled state in step with the check box on each show.
    m_titleEdit->setEnabled(m_titleCheck->isChecked());
    // The blocker lasts to the end of the function, so neither the fill nor ticking the first
    // entry touches the two boxes.
    const QSignalBlocker blocker(m_characteristics);
    m_characteristics->clear();
    for (const OrderCharacteristic &characteristic : orderCharacteristics(m_store, m_english)) {
        auto *item = new QListWidgetItem(characteristic.name, m_characteristics);
        // The characteristic code is kept in UserRole for request() to read.
        item->setData(Qt::UserRole, characteristic.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    resetCharacteristicChoice(m_store);
    // The first characteristic starts ticked and all others unticked.
    if (m_characteristics->count() > 0)
        m_characteristics->item(0)->setCheckState(Qt::Checked);
}

void TfrmZakMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows the system makes itself, such as restoring a minimised window, leave placement and the
    // lists as they are.
    if (event->spontaneous())
        return;
    // The window is centred only on its first show, on the screen under the cursor or else the
    // primary screen; later shows keep its place.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::screenAt(QCursor::pos()) ? QGuiApplication::screenAt(QCursor::pos())
                                                                            : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    FormShow();
}

void TfrmZakMain::moveHeaderLine(int step)
{
    const QModelIndex current = m_headerGrid->currentIndex();
    if (m_header->rowCount() == 0)
        return;
    // With no current line the first line is moved; the current index then follows the line to its
    // new row, keeping the column.
    const int row = m_header->moveLine(current.isValid() ? current.row() : 0, step);
    m_headerGrid->setCurrentIndex(m_header->index(row, current.isValid() ? current.column() : 0));
}

OrderRequest TfrmZakMain::request() const
{
    // Built afresh from the widgets each time, so check() and build() each see the state at the
    // moment of the call.
    OrderRequest request;
    request.treeTable = m_treeTable;
    request.items = m_lines->items();
    for (int i = 0; i < m_characteristics->count(); ++i)
        if (m_characteristics->item(i)->checkState() == Qt::Checked)
            request.characteristicCodes.insert(m_characteristics->item(i)->data(Qt::UserRole).toInt());
    request.standardBlank = m_standardBlank;
    request.titleChecked = m_titleCheck->isChecked();
    request.titleText = m_titleEdit->text();
    request.english = m_english;
    return request;
}

std::optional<OrderPlan> TfrmZakMain::check()
{
    // A quantity still being typed counts.
    if (QWidget *editor = QApplication::focusWidget(); editor && m_orderGrid->isAncestorOf(editor))
        m_orderGrid->setFocus();
    return checkOrderRequest(m_store, request(), m_dialogs.ask, m_dialogs.tell);
}

report::Document TfrmZakMain::build(const OrderPlan &plan)
{
    // The wait cursor is restored by Restore's destructor, also when the layout throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    return report::layoutReport(buildOrderDocument(m_store, request(), plan));
}

void TfrmZakMain::runDisabled(const std::function<void()> &command)
{
    // The window is disabled during the command; Enable re-enables it on every exit, including an
    // exception, and reactivates it if it is still visible.
    setEnabled(false);
    struct Enable {
        TfrmZakMain *window;
        ~Enable()
        {
            window->setEnabled(true);
            if (window->isVisible())
                window->activateWindow();
        }
    } enable{this};
    command();
}

void TfrmZakMain::BtnPrintClick()
{
    runDisabled([this] {
        // The preview is shown only when check() yields a plan.
        if (const std::optional<OrderPlan> plan = check())
            m_dialogs.preview(build(*plan));
    });
}

void TfrmZakMain::BtnExportClick()
{
    runDisabled([this] {
        const std::optional<OrderPlan> plan = check();
        if (!plan)
            return;
        QString filter;
        const QString chosen = m_dialogs.saveFile(&filter);
        if (chosen.isEmpty())
            return;
        // The format is found from the filter text the dialog returned.
        const report::ExportFileFormat &format = report::formatOfFilter(filter);
        // The document is built before the export's own wait cursor is set, since build() sets and
        // restores one itself.
        const report::Document document = build(*plan);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A ReportError is shown as a message and leaves m_exported unchanged; the cursor is
        // restored on both paths.
        try {
            m_exported = report::ExportReport(document, format.code, exportFileName(chosen, format));
        } catch (const report::ReportError &error) {
            QApplication::restoreOverrideCursor();
            m_dialogs.tell(error.message());
            return;
        }
        QApplication::restoreOverrideCursor();
    });
}

} // namespace ecat::orders
