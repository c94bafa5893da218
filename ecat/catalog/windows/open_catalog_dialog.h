#pragma once

#include "catalog/catalog_register.h"
#include "resources/ui_text.h"

#include <QDialog>

class QTableView;
class QToolButton;

namespace ecat::store {
class Store;
}

namespace ecat::catalog {

class RegisterModel;

// Places a dialog in the middle of its parent window (or of the screen).
void centreOver(QWidget *dialog);

// A dialog's size kept in the form storage under the dialog's name.
class KeptDialogSize {
public:
    // Takes the kept size, within the screen; the size is kept again by save().
    void keepIn(QDialog *dialog, const QString &storageFolder);
    void save(const QDialog *dialog) const;

private:
    QString m_folder;
    bool m_kept = false;
};

// Choice of a catalog from the register, with names and introductions editable in place.
// Result: Accepted with the chosen row, or kCancelResult.
class TfrmOpenM : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCancelResult = 100;

    // `englishTexts`: captions in English (English UI with viewer mode on);
    // `language`: which name column the grid shows.
    TfrmOpenM(store::Store &store, const QString &caption, resources::UiLanguage language, bool englishTexts,
              QWidget *parent = nullptr);

    // The row under the cursor, when there is one.
    std::optional<CatalogEntry> chosen() const;
    QTableView *DBGrdOpen() const { return m_grid; }
    QToolButton *BtnOpenM() const { return m_open; }
    QToolButton *BtnCancel() const { return m_cancel; }
    RegisterModel *model() const { return m_model; }
    // Resizable; its size is taken from and kept in the form storage in that folder.
    void keepSizeIn(const QString &storageFolder);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();
    void postPendingEdit();
    void layoutControls();

    RegisterModel *m_model;
    QTableView *m_grid;
    QToolButton *m_open;
    QToolButton *m_cancel;
    KeptDialogSize m_size;
};

// Choice of the catalog to delete: one read-only column of names.
class TfrmDelM : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCancelResult = 100;

    TfrmDelM(store::Store &store, QWidget *parent = nullptr);
    std::optional<CatalogEntry> chosen() const;
    QTableView *grid() const { return m_grid; }
    void keepSizeIn(const QString &storageFolder);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    RegisterModel *m_model;
    QTableView *m_grid;
    KeptDialogSize m_size;
};

} // namespace ecat::catalog
