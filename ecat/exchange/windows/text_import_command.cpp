/*
 * Runs the structure import from a text listing through the main window's PpImport popup.
 * PpImpClick takes the options, the listing path and the start node, and reads the listing with
 * readListing. It hands the listing to importListing together with the group kept from the last
 * run, then inserts the new rows into the tree model and, if asked, writes the report.
 * m_currentGroup is the only state carried from one run to the next, and every question the
 * command asks goes through the Dialogs members.
 */
#include "exchange/windows/text_import_command.h"

#include "catalog/workspace.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "exchange/text_import.h"
#include "exchange/text_import_report.h"
#include "exchange/windows/text_import_dialog.h"
#include "catalog/store_messages.h"
#include "platform/windows/wait_indication.h"
#include "store/store_error.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeView>

namespace ecat::exchange {

TextImportCommand::TextImportCommand(browser::TfmMain &window) : QObject(&window), m_window(window)
{
    QWidget *parent = &window;
    m_dialogs.options = [](TfrmImp &dialog) { return dialog.exec() == QDialog::Accepted; };
    // The lambda reads the window state each time, so the program folder is taken when the dialog
    // opens, not when the command is built.
    m_dialogs.listing = [this, parent] {
        return QFileDialog::getOpenFileName(parent, QString(), m_window.state().programFolder,
                                            QStringLiteral("Текстовые файлы (*.txt)"));
    };
    m_dialogs.picture = [this, parent](const QString &title) {
        return QFileDialog::getOpenFileName(parent, title, m_window.state().programFolder,
                                            QStringLiteral("Рисунки (*.jpg *.jpeg *.bmp *.png *.gif *.tif *.tiff *.pcx "
                                                           "*.dxf *.emf *.wmf);;Все файлы (*)"));
    };
    m_dialogs.confirm = [parent](const QString &question) {
        return QMessageBox::question(parent, QStringLiteral("Подтверждение"), question, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    m_dialogs.inform = [parent](const QString &text) { QMessageBox::information(parent, QStringLiteral("Информация"), text); };
    window.setPopupHandler(QStringLiteral("PpImport"), [this] { PpImpClick(); });
}

void TextImportCommand::PpImpClick()
{
    const browser::MainWindowState &state = m_window.state();
    // A catalog that can only be read takes no import; the window said so when it opened.
    if (!state.catalogOpen || state.catalogReadOnly)
        return;
    bool pictures = false, report = false;
    {
        TfrmImp options(&m_window);
        if (!m_dialogs.options(options))
            return;
        pictures = options.importPictures()->isChecked();
        report = options.writeReport()->isChecked();
    }
    const QString listingPath = m_dialogs.listing();
    if (listingPath.isEmpty())
        return;

    browser::CatalogTreeModel *model = m_window.treeModel();
    TextImportTarget target;
    target.tables = state.tables;
    target.pictureFolder = catalog::pictureFolderOf(state.dataFolder);
    QString startName;
    const QModelIndex current = m_window.tree()->currentIndex();
    // A rowIndexAt below zero means no tree row is current, and the first top-level row becomes
    // the start. With an empty tree, startChild keeps its default and startName stays empty.
    if (model->rowIndexAt(current) >= 0) {
        const browser::TreeRow &row = model->tree().rows()[model->rowIndexAt(current)];
        target.startChild = row.child;
        startName = row.nameSys;
    } else if (!model->tree().childrenOf(-1).isEmpty()) {
        // The tree's first row is current when none was chosen.
        const browser::TreeRow &row = model->tree().rows()[model->tree().childrenOf(-1).first()];
        target.startChild = row.child;
        startName = row.nameSys;
    }

    QFile file(listingPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_window.showMessage(QStringLiteral("Не удалось открыть файл %1: %2").arg(listingPath, file.errorString()));
        return;
    }
    Listing listing;
    try {
        // readListing throws StoreError naming the faulty line; the message is shown and nothing
        // is imported.
        listing = readListing(file.readAll());
    } catch (const store::StoreError &error) {
        m_window.showMessage(error.message());
        return;
    }
    file.close();

    TextImportOptions options;
    options.importPictures = pictures;
    options.choosePicture = [this](const QString &number) {
        return m_dialogs.picture(QStringLiteral("Откройте рисунок № ") + number);
    };
    TextImportResult result;
    try {
        // The wait cursor lasts only for the store work, and a StoreError here ends the run with
        // nothing added to the tree.
        platform::WaitCursor wait;
        // The group node left by the previous import is passed in and the returned one is kept, so
        // the next run starts from it.
        result = importListing(m_window.store(), target, listing, options, m_currentGroup);
    } catch (const store::StoreError &error) {
        m_window.showMessage(catalog::storeErrorText(error, state.language));
        return;
    }
    m_currentGroup = result.currentGroup;
    {
        // Long listings show how far the tree has come.
        platform::RunIndication indication(&m_window, QStringLiteral("Импорт структуры..."));
        const auto progress = indication.progress();
        for (qsizetype i = 0; i < result.rows.size(); ++i) {
            const browser::TreeRow &row = result.rows[i];
            // A row under a parent the tree does not hold stays out of it, as on loading.
            if (row.parent == -1 || model->tree().indexOf(row.parent) >= 0)
                model->insertTreeRow(row);
            // Progress is reported at rows 0, 500, 1000 and so on, so 1200 rows give three
            // reports.
            if (i % 500 == 0)
                progress(int(i), int(result.rows.size()));
        }
    }

    if (report) {
        const QString reportPath = QDir(state.programFolder).filePath(kImportReportFile);
        // Yes replaces the report and No appends to it; the user is told which one happens before
        // the file is written.
        const bool replace = m_dialogs.confirm(kReportOverwriteQuestion);
        m_dialogs.inform(replace ? reportReplacedText(QDir::toNativeSeparators(reportPath))
                                 : reportAppendedText(QDir::toNativeSeparators(reportPath)));
        try {
            writeImportReport(reportPath,
                              importReportBlock(QDateTime::currentDateTime(), listingPath, startName, result.reportLines,
                                                state.language),
                              replace);
        } catch (const store::StoreError &error) {
            // A report that cannot be written is reported, but the import stands and the closing
            // message still follows.
            m_window.showMessage(error.message());
        }
    }
    // The row count covers every returned row, including the rows kept out of the tree above.
    m_dialogs.inform(importFinishedText(int(result.rows.size()), result.picturesStored, state.language));
}

} // namespace ecat::exchange
