#pragma once

#include "editing/windows/item_editor_launcher.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <optional>

class QModelIndex;

namespace ecat::browser {
class TfmMain;
struct TreeRow;
}

namespace ecat::editing {

// Binds the structure editing commands of the main window: adding a row beside or under the
// current one, deleting a branch (also by the Delete key, in every mode), drag mode with the
// reordering of siblings by dragging, and the pop-up entry "Редактировать". Each edit is written
// at once and shown in the tree in place; the tree is never reloaded for it.
class TreeEditing : public QObject {
    Q_OBJECT
public:
    // Installs the handlers on the window, which owns the object.
    explicit TreeEditing(browser::TfmMain &window);

    void Add1Click();
    void AddChild1Click();
    void Delete1Click();
    void SpdBtnDragClick();
    void PpEditClick();

    // A press on a row in drag mode, and the end of the drag on another row.
    void beginDrag(const QModelIndex &pressed);
    void endDrag(const QModelIndex &target);

    // The delete's OK/Cancel question; a modal box unless replaced (tests). True for OK.
    using Question = std::function<bool(const QString &caption, const QString &text)>;
    void setQuestion(Question question) { m_question = std::move(question); }
    // Who opens the item editor; showItemEditor unless replaced (tests).
    using EditorLauncher = std::function<void(browser::TfmMain &, const ItemEditorRequest &)>;
    void setEditorLauncher(EditorLauncher launcher) { m_launchEditor = std::move(launcher); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool catalogOpen() const;
    bool catalogWritable() const;
    bool dragMode() const;
    std::optional<browser::TreeRow> currentRow() const;
    bool closeOpenEditor();
    void addRow(int parent, bool subLevel);
    void renumberWithProgress();
    void failed(const QString &message);

    browser::TfmMain &m_window;
    QPointer<QTreeView> m_tree;
    QPointer<QToolButton> m_dragButton; // SpdBtnDrag
    Question m_question;
    EditorLauncher m_launchEditor;
    std::optional<int> m_dragSource; // Child of the row a drag began on
    int m_dragSourcePos = 0;         // its SortPoz
    QPoint m_pressPoint;
    bool m_dragging = false;
    bool m_moving = false; // an edit moves the current row: no drag begins in drag mode
};

} // namespace ecat::editing
