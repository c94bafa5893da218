#pragma once

#include "editing/characteristic_dictionary.h"
#include "editing/item_fields.h"
#include "editing/windows/item_editor_launcher.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace ecat::browser {
class TfmMain;
}

namespace ecat::editing {

class CharacteristicsModel;
class TfrmViborPar;

// "Редактор": the item editor on one tree row of the open catalog. It saves the
// item's fields with the key rule (everything keyed by the item follows a changed key), edits
// the item's characteristic values in its grid, and on closing asks about unsaved changes and
// removes a new row that was never saved. Non-modal, stays on top, one at a time (see
// showItemEditor); its place is kept.
class TfrmSpec : public QWidget {
    Q_OBJECT
public:
    TfrmSpec(browser::TfmMain &main, const ItemEditorRequest &request);
    ~TfrmSpec() override;

    // How the editor talks to the user; modal boxes and dialogs unless replaced (tests).
    struct Dialogs {
        std::function<void(const QString &)> tell;  // a message with OK
        std::function<bool(const QString &)> ask;   // OK (true) or Cancel
        std::function<std::optional<NewCharacteristic>()> newCharacteristic; // nullopt: not OK
    };
    void setDialogs(Dialogs dialogs);

    int child() const { return m_recorded.child; }
    bool saved() const { return m_saved; }
    // The key values are shown and written under: the stored one, or for a row never saved the
    // one its fields give.
    QString itemKey() const;

    void SaveBtnClick();
    void NextBtnClick();
    void BackBtnClick();
    void BtnAddExistClick();
    void BtnAddNewClick();
    void BtnDelExistClick();
    // The check for unsaved fields, run when a field loses the focus.
    void DBName_1Exit();
    int currentPage() const;

    QLineEdit *field(const QString &objectName) const;
    QTableView *grid() const { return m_grid; }
    CharacteristicsModel *characteristics() const { return m_model; }
    TfrmViborPar *chooser() const;
    QPushButton *button(const QString &objectName) const;

    static QString closeWithoutNameQuestion();
    static QString closeUnsavedQuestion();
    static QString unsavedPageMessage();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildItemPage();
    void fillFields();
    ItemFields typedFields() const;
    void reloadCharacteristics();
    void sizeGridColumns();
    void afterCellEdit(int row);
    bool nameTyped();
    void clearShownUnderscore();
    void showChooser();
    void silentDelete();
    void lknCheck();
    void showTreeChanges(const QString &key, const QVector<int> &added);
    QString text(int id) const;

    // Whether the main window still shows the catalog the editor was opened on.
    bool sameCatalogShown() const;

    browser::TfmMain &m_main;
    schema::CatalogTables m_tables; // the catalog of the edited row, whatever opens later
    ItemRecord m_recorded;
    bool m_subLevel = false;
    bool m_saved = true;
    Dialogs m_dialogs;
    QStackedWidget *m_pages = nullptr;
    QTableView *m_grid = nullptr;
    CharacteristicsModel *m_model = nullptr;
    QPointer<TfrmViborPar> m_chooser;
    QPushButton *m_save = nullptr;
    bool m_shown = false;
};

} // namespace ecat::editing
