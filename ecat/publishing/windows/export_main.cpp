/*
 * Builds the paper catalog window, where the user ticks characteristic columns, sets a title,
 * orientation, contents and index, then either previews the book or writes it to files. reload
 * fills the characteristic list when the program shows the window, and tickedCodes reads the ticks
 * back as the codes stored in each item's user data. Both buttons first pass choiceAccepted. Then
 * prepare turns the controls into a PaperCatalogRequest inside busy, which disables the window and
 * holds the wait cursor until a scope guard releases it. Messages, preview and file choice go
 * through function members that the constructor sets to message boxes and dialogs.
 */
#include "publishing/windows/export_main.h"

#include "publishing/paper_catalog_choice.h"
#include "publishing/paper_catalog_texts.h"
#include "report/report_error.h"
#include "report/report_export.h"
#include "report/windows/report_preview.h"
#include "store/store_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ecat::publishing {

namespace {

// The save dialog's formats in the book's order: every export format but the spreadsheet.
QVector<report::ExportFileFormat> bookFormats()
{
    QVector<report::ExportFileFormat> formats;
    // The order of report::exportFormats is kept, so the index of the filter chosen in the save
    // dialog maps straight back to an entry of this list.
    for (const report::ExportFileFormat &format : report::exportFormats())
        if (format.code != int(report::ExportFormat::Spreadsheet))
            formats << format;
    return formats;
}

} // namespace

// Portrait, contents and index start on, and the characteristic list stays empty until reload runs
// on showing.
TfrmExportMain::TfrmExportMain(store::Store &store, schema::CatalogTables tables, bool english, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_tables(std::move(tables)), m_english(english)
{
    const PaperWindowTexts &t = paperWindowTexts(english);
    setObjectName(QStringLiteral("frmExportMain"));
    setWindowTitle(t.caption);
    // Closing, including through BtnClose, destroys the window and everything it owns.
    setAttribute(Qt::WA_DeleteOnClose);

    chbZagol = new QCheckBox(t.titleLabel, this);
    chbZagol->setObjectName(QStringLiteral("chbZagol"));
    EdtZag = new QLineEdit(this);
    EdtZag->setObjectName(QStringLiteral("EdtZag"));
    CkLstHar = new QListWidget(this);
    CkLstHar->setObjectName(QStringLiteral("CkLstHar"));
    CkBxAll = new QCheckBox(t.selectAll, this);
    CkBxAll->setObjectName(QStringLiteral("CkBxAll"));
    CkBxClear = new QCheckBox(t.clearAll, this);
    CkBxClear->setObjectName(QStringLiteral("CkBxClear"));
    auto *orientation = new QGroupBox(t.orientation, this);
    orientation->setObjectName(QStringLiteral("RadioGroup1"));
    RbPortrait = new QRadioButton(t.portrait, orientation);
    RbLandscape = new QRadioButton(t.landscape, orientation);
    RbPortrait->setChecked(true);
    auto *orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(RbPortrait);
    orientationLayout->addWidget(RbLandscape);
    chbContents = new QCheckBox(t.contents, this);
    chbContents->setObjectName(QStringLiteral("chbContents"));
    chbContents->setChecked(true);
    chbIndex = new QCheckBox(t.index, this);
    chbIndex->setObjectName(QStringLiteral("chbIndex"));
    chbIndex->setChecked(true);
    BtnPrint = new QPushButton(t.print, this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setToolTip(t.print);
    BtnExport = new QPushButton(t.exportFiles, this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnExport->setToolTip(t.exportFiles);
    BtnClose = new QPushButton(t.close, this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setToolTip(t.close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chbZagol);
    layout->addWidget(EdtZag);
    auto *fields = new QLabel(t.fieldsHeader, this);
    fields->setBuddy(CkLstHar);
    layout->addWidget(fields);
    // The list takes all the spare height when the window is resized.
    layout->addWidget(CkLstHar, 1);
    auto *all = new QHBoxLayout;
    all->addWidget(CkBxAll);
    all->addWidget(CkBxClear);
    all->addStretch();
    layout->addLayout(all);
    auto *options = new QHBoxLayout;
    options->addWidget(orientation);
    auto *parts = new QVBoxLayout;
    parts->addWidget(chbContents);
    parts->addWidget(chbIndex);
    parts->addStretch();
    options->addLayout(parts);
    layout->addLayout(options);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExport);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);
    resize(420, 520);

    // setChecked(false) on a box that is already off emits no toggled, so reload also turns the
    // edit off directly.
    connect(chbZagol, &QCheckBox::toggled, EdtZag, &QWidget::setEnabled);
    // itemChanged also fires for ticks set by code, so itemChanged checks m_filling before acting
    // on it.
    connect(CkLstHar, &QListWidget::itemChanged, this, &TfrmExportMain::itemChanged);
    // clicked is emitted only for the user's own click, not for setChecked, so setAll's calls do
    // not come back here. Unticking CkBxAll by hand does nothing to the list.
    connect(CkBxAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            setAll(true);
    });
    connect(CkBxClear, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            setAll(false);
    });
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmExportMain::BtnPrintClick);
    connect(BtnExport, &QPushButton::clicked, this, &TfrmExportMain::BtnExportClick);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);

    // Defaults for the three replaceable dialogs; the setters in the header swap them out.
    m_message = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    m_preview = [this](const report::Document &document) {
        report::TfrmReportPreview preview(document, m_english, this);
        preview.exec();
    };
    // Yields the chosen path with its format, or nothing when the dialog is cancelled or returns
    // no file.
    m_chooseFile = [this]() -> std::optional<std::pair<QString, report::ExportFileFormat>> {
        const QVector<report::ExportFileFormat> formats = bookFormats();
        QStringList filters;
        for (const report::ExportFileFormat &f : formats)
            filters << f.filter;
        QFileDialog dialog(this, paperWindowTexts(m_english).exportCaption);
        // Falls back to the home folder when there is no usable documents folder.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(folder).isDir())
            folder = QDir::homePath();
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDirectory(folder);
        // Clears any proposed name, so the user always types one.
        dialog.selectFile(QString());
        dialog.setNameFilters(filters);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // If the selected filter is not found, indexOf gives -1 and max turns it into 0, the first
        // format. Picking the second filter gives 1 and formats.value(1).
        const auto chosen = int(filters.indexOf(dialog.selectedNameFilter()));
        return std::make_pair(dialog.selectedFiles().first(), formats.value(std::max(0, chosen)));
    };
}

void TfrmExportMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring from minimized. Only
    // a show requested by the program rebuilds the list, so restoring keeps the ticks.
    if (!event->spontaneous())
        reload();
}

void TfrmExportMain::reload()
{
    chbZagol->setChecked(false);
    EdtZag->setEnabled(false);
    // Raised while items are added, so the itemChanged signals from setCheckState do not reset the
    // all and clear boxes.
    m_filling = true;
    CkLstHar->clear();
    for (const PaperCharacteristic &c : paperCharacteristics(m_store)) {
        auto *item = new QListWidgetItem(c.name, CkLstHar);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // tickedCodes reads this code back; the displayed name is never used for the request.
        item->setData(Qt::UserRole, c.code);
    }
    m_filling = false;
}

QSet<int> TfrmExportMain::tickedCodes() const
{
    // A set, so duplicate codes collapse into one. An empty list yields an empty set.
    QSet<int> codes;
    for (int i = 0; i < CkLstHar->count(); ++i)
        if (CkLstHar->item(i)->checkState() == Qt::Checked)
            codes.insert(CkLstHar->item(i)->data(Qt::UserRole).toInt());
    return codes;
}

void TfrmExportMain::itemChanged(QListWidgetItem *)
{
    if (m_filling)
        return;
    // Any tick the user changes means the list may no longer be all on or all off, so both boxes
    // go off.
    CkBxAll->setChecked(false);
    CkBxClear->setChecked(false);
}

void TfrmExportMain::setAll(bool ticked)
{
    // The same guard as in reload. Afterwards exactly one of the two boxes shows the state just
    // applied.
    m_filling = true;
    for (int i = 0; i < CkLstHar->count(); ++i)
        CkLstHar->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    CkBxAll->setChecked(ticked);
    CkBxClear->setChecked(!ticked);
}

bool TfrmExportMain::choiceAccepted()
{
    // paperChoiceProblem gets only the number of ticked codes. An empty text means the choice is
    // accepted.
    const QString problem = paperChoiceProblem(int(tickedCodes().size()), m_english);
    if (problem.isEmpty())
        return true;
    m_message(problem);
    return false;
}

void TfrmExportMain::busy(bool on)
{
    // Disabling the whole window stops a second click while the work runs. The override cursor
    // stacks, so each busy(true) must be paired with busy(false), which the callers' scope guards
    // do.
    setEnabled(!on);
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::optional<PreparedBook> TfrmExportMain::prepare(bool forWriting)
{
    PaperCatalogRequest request;
    request.tables = m_tables;
    request.characteristics = tickedCodes();
    request.portraitWished = RbPortrait->isChecked();
    // Without chbZagol the request keeps its default title, whatever EdtZag holds.
    if (chbZagol->isChecked())
        request.title = EdtZag->text();
    request.contents = chbContents->isChecked();
    request.index = chbIndex->isChecked();
    request.renderWhileWriting = forWriting;
    QStringList missing;
    // Missing pictures are only collected during preparation, so no box pops up in the middle of
    // the work.
    PreparedBook book = preparePaperCatalog(m_store, request, [&](const QString &text) { missing << text; });
    // The missing pictures are told once each, after the hourglass.
    QApplication::restoreOverrideCursor();
    for (const QString &text : missing)
        m_message(text);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is always engaged here. Errors from preparePaperCatalog leave as exceptions for
    // the callers to catch.
    return book;
}

void TfrmExportMain::BtnPrintClick()
{
    if (!choiceAccepted())
        return;
    // It stays empty only when a StoreError is caught; failure then holds the text to show.
    std::optional<report::Document> document;
    QString failure;
    {
        busy(true);
        // The guard also runs when an exception other than StoreError leaves the block, so the
        // window and the cursor are restored in that case too.
        const auto restore = qScopeGuard([this] { busy(false); });
        try {
            document = paperCatalogDocument(*prepare());
        } catch (const store::StoreError &error) {
            failure = error.message();
        }
    }
    if (!document) {
        m_message(failure);
        return;
    }
    // Runs after the block, so the preview and the closing message appear with the window enabled
    // and the normal cursor.
    m_preview(*document);
    m_message(paperWindowTexts(m_english).done);
}

void TfrmExportMain::BtnExportClick()
{
    if (!choiceAccepted())
        return;
    // The file is chosen before busy, so the dialog never appears under the wait cursor.
    // Cancelling writes nothing and keeps the previous lastFiles.
    const auto chosen = m_chooseFile();
    if (!chosen)
        return;
    // Cleared first, so a failed export leaves lastFiles empty instead of naming files from an
    // earlier run.
    m_lastFiles.clear();
    QString failure;
    QStringList missing;
    {
        busy(true);
        const auto restore = qScopeGuard([this] { busy(false); });
        try {
            // With true, drawings that have no cached rendering are rendered while writing, and
            // drawings that could not be read are reported through the callback.
            m_lastFiles = writePaperCatalog(*prepare(true), chosen->first, chosen->second, {},
                                            [&](const QString &text) { missing << text; });
        } catch (const store::StoreError &error) {
            failure = error.message();
        } catch (const report::ReportError &error) {
            failure = error.message();
        }
    }
    // The drawings that could not be read while writing, once each, after the hourglass.
    for (const QString &text : missing)
        m_message(text);
    // One closing message, either the done text or the store or report error.
    m_message(failure.isEmpty() ? paperWindowTexts(m_english).done : failure);
}

} // namespace ecat::publishing
