#pragma once

#include "resources/ui_text.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// "Параметры": the characteristics the edited item lacks, to be given to it (with empty values)
// by "Добавить" or by dragging entries onto the item editor's grid. Stays on top; its place is
// kept.
class TfrmViborPar : public QWidget {
    Q_OBJECT
public:
    // What the chooser needs of the item editor.
    struct Editor {
        std::function<QString()> itemKey;      // the key the values are written under
        std::function<void()> charactersAdded; // the grid reads its rows again, the item is unsaved
        std::function<void()> activated;       // the editor's check for unsaved fields
        std::function<void(const QString &)> tell;
        resources::UiLanguage language = resources::UiLanguage::Russian; // of the button texts
    };

    TfrmViborPar(store::Store &store, Editor editor, const QString &formStorageFolder, QWidget *parent = nullptr);
    ~TfrmViborPar() override;

    // Lists the characteristics the item lacks, sorted.
    void FillFreeCharacteristics();
    // Gives the item the selected characteristics.
    void Button1Click();
    QListWidget *list() const { return m_list; }

protected:
    bool event(QEvent *event) override;

private:
    store::Store &m_store;
    Editor m_editor;
    QString m_storageFolder;
    QListWidget *m_list = nullptr;
};

} // namespace ecat::editing
