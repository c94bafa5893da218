#pragma once

#include "editing/hotspot_positions.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace ecat::store {
class Store;
}

namespace ecat::editing {

// "Точки перехода": the position dialog of the hotspot editor. In new-point mode it binds the
// leader just drawn to an item of the assembly's subtree under the typed text; in edit mode it
// moves through the illustration's positions and changes or deletes them.
class TfrmNazPnt : public QDialog {
    Q_OBJECT
public:
    enum class Mode { NewPoint, Edit };

    // How the dialog talks to the user; modal boxes unless replaced (tests).
    struct Prompts {
        std::function<void(const QString &)> tell;
        std::function<bool(const QString &)> ask; // Yes (true) or No
    };

    TfrmNazPnt(store::Store &store, const schema::CatalogTables &tables, int illustration,
               const QList<WorkTreeRow> &workTree, Mode mode, int textLimit, QWidget *parent = nullptr);
    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
    // The leader to bind in new-point mode, natural pixels.
    void setLeader(QPoint start, QPoint end) { m_start = start; m_end = end; }

    Mode mode() const { return m_mode; }
    QLineEdit *positionText() const { return m_text; }
    QTableWidget *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QPushButton *button(const QString &objectName) const;
    // Chooses the work-tree row of this Child.
    bool selectItem(int child);
    // Whether a position was stored, changed or deleted.
    bool changedPositions() const { return m_changed; }

    void BtnNaznClick();
    void BtnIzmClick();
    void BtnDelClick();
    void moveTo(int row);

Q_SIGNALS:
    void positionsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadPositions(int current);
    void showCurrent();
    int currentRow() const;

    store::Store &m_store;
    schema::CatalogTables m_tables;
    int m_illustration;
    QList<WorkTreeRow> m_workTree;
    Mode m_mode;
    Prompts m_prompts;
    QList<browser::Position> m_positions;
    QPoint m_start, m_end;
    bool m_changed = false;
    QLineEdit *m_text = nullptr;
    QTableWidget *m_grid = nullptr;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_treePanel = nullptr;
};

} // namespace ecat::editing
