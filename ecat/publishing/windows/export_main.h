#pragma once

#include "publishing/paper_catalog_book.h"
#include "report/export_formats.h"
#include "report/report_model.h"
#include "store/catalog_schema.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace ecat::store {
class Store;
}

namespace ecat::publishing {

// "Бумажный каталог": the choice of title, characteristic columns (at most seven), orientation,
// contents and index, then the book previewed or written to files. It binds its controls to the
// paper catalog's logic; one window at a time (PaperCatalogCommand keeps it).
class TfrmExportMain : public QWidget {
    Q_OBJECT
public:
    TfrmExportMain(store::Store &store, schema::CatalogTables tables, bool english, QWidget *parent = nullptr);

    // Fills the characteristic list afresh, nothing ticked, the title edit off (on showing).
    void reload();
    void BtnPrintClick();
    void BtnExportClick();

    // Dialogs, replaceable in tests.
    using FileChooser = std::function<std::optional<std::pair<QString, report::ExportFileFormat>>()>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setMessage(std::function<void(const QString &)> message) { m_message = std::move(message); }
    void setPreview(std::function<void(const report::Document &)> preview) { m_preview = std::move(preview); }

    QCheckBox *chbZagol = nullptr;
    QLineEdit *EdtZag = nullptr;
    QListWidget *CkLstHar = nullptr;
    QCheckBox *CkBxAll = nullptr;
    QCheckBox *CkBxClear = nullptr;
    QRadioButton *RbPortrait = nullptr;
    QRadioButton *RbLandscape = nullptr;
    QCheckBox *chbContents = nullptr;
    QCheckBox *chbIndex = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnExport = nullptr;
    QPushButton *BtnClose = nullptr;

    const schema::CatalogTables &tables() const { return m_tables; }
    // The files the last export wrote.
    const QStringList &lastFiles() const { return m_lastFiles; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSet<int> tickedCodes() const;
    void itemChanged(QListWidgetItem *item);
    void setAll(bool ticked);
    // Checks the choice, shows its message when refused; true when the book may be made.
    bool choiceAccepted();
    // `forWriting`: drawings without a cached rendering are rendered while the files are written.
    std::optional<PreparedBook> prepare(bool forWriting = false);
    void busy(bool on);

    store::Store &m_store;
    schema::CatalogTables m_tables;
    bool m_english = false;
    bool m_filling = false;
    FileChooser m_chooseFile;
    std::function<void(const QString &)> m_message;
    std::function<void(const report::Document &)> m_preview;
    QStringList m_lastFiles;
};

} // namespace ecat::publishing
