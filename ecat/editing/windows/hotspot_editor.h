#pragma once

#include "autoplace/proposal_review.h"
#include "editing/hotspot_positions.h"
#include "editing/hotspot_strokes.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QLabel;
class QRadioButton;

namespace ecat::store {
class Store;
}
namespace ecat::picture {
class PictureView;
}
namespace ecat::browser {
class HotspotLayer;
}

namespace ecat::editing {

class AutoPositionLayer;
class TfrmNazPnt;

// The illustration whose positions are edited.
struct HotspotTarget {
    int assembly = 0;     // the tree row that owns the illustration; its subtree is offered
    int illustration = 0; // NmRis
    QString picturePath;  // full path of the file
    QString caption;      // Russian caption
};

// "Редактор точек перехода": draws new leaders on an illustration and binds them to items of
// the assembly's subtree, changes and deletes positions, zooms, burns the positions into the
// "_1.jpg" copy, and draws lines or erases on the illustration itself. One at a time,
// maximised, staying on top; deleted when closed.
class TfrmPoint : public QWidget {
    Q_OBJECT
public:
    // How the editor talks to the user; modal boxes and dialogs unless replaced (tests).
    struct Prompts {
        std::function<void(const QString &)> tell;
        std::function<bool(const QString &title, const QString &text)> confirm; // OK (true) or Cancel
        std::function<void(TfrmNazPnt &)> runDialog;
        std::function<bool(const QString &)> askYesNo; // also the position dialog's questions
    };

    // The editor, created on first use; an existing one is closed first when it shows another
    // illustration.
    static TfrmPoint *open(store::Store &store, const schema::CatalogTables &tables, const HotspotTarget &target,
                           QWidget *owner = nullptr);
    static TfrmPoint *instance();
    static QString captionFor(const QString &illustrationCaption);

    TfrmPoint(store::Store &store, const schema::CatalogTables &tables, const HotspotTarget &target,
              QWidget *parent = nullptr);
    ~TfrmPoint() override;

    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }
    const HotspotTarget &target() const { return m_target; }
    picture::PictureView *view() const { return m_view; }
    browser::HotspotLayer *labels() const { return m_labels; }
    const QList<WorkTreeRow> &workTree() const { return m_workTree; }
    PositionType positionType() const;
    void setPositionType(PositionType type);
    // Label size unit: the displayed picture's height / 40, rounded.
    int labelUnit() const;
    // The label box drawn at a new leader's end, screen pixels.
    QSize labelBox() const;
    const QList<DrawnStroke> &pendingStrokes() const { return m_strokes; }
    QMenu *labelMenu() const { return m_labelMenu; }
    QCheckBox *graphicEditing() const { return m_graphic; }
    bool strokeToolsShown() const;
    QAction *action(const QString &objectName) const;

    void BtnZoomInClick();
    void BtnZomOutClick();
    void BtnIshClick();
    void BtnRedClick();
    void BtnSaveClick();
    void chbGrafRedClick();
    // Saves pending strokes into the illustration's file and shows it again.
    void saveStrokes();
    void rebuildLabels();

    // "Расставить автоматически": positions proposed from the callouts found on the picture,
    // shown in their own colour until accepted (a click) or dropped (a right click); nothing
    // is written before. Accepted ones become ordinary positions.
    void BtnAutoClick();
    AutoPositionLayer *proposals() const { return m_proposals; }
    const QList<autoplace::Proposal> &pendingProposals() const;
    void acceptProposal(int index);
    void dropProposal(int index);
    void acceptAllProposals();
    void dropAllProposals();

Q_SIGNALS:
    // The positions or the picture may have changed: the main window shows them again.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void writeAccepted(const std::function<void()> &accept);
    void buildControls();
    bool pressed(QPoint at, Qt::MouseButton button, QPoint global);
    void moved(QPoint at);
    void released(QPoint at);
    QPoint keptInside(QPoint at) const;
    QPoint naturalPoint(QPoint viewportPoint) const;
    void showRubber(QPoint end);
    void removeRubber();
    void drawStroke(const DrawnStroke &stroke);
    void openNewPoint(QPoint start, QPoint end);
    void showLabelMenu(int label, QPoint global);
    void showProposals();

    store::Store &m_store;
    schema::CatalogTables m_tables;
    HotspotTarget m_target;
    QList<WorkTreeRow> m_workTree;
    Prompts m_prompts;
    picture::PictureView *m_view = nullptr;
    browser::HotspotLayer *m_labels = nullptr;
    QCheckBox *m_designation = nullptr;
    QCheckBox *m_number = nullptr;
    QCheckBox *m_graphic = nullptr;
    QWidget *m_tools = nullptr;
    QComboBox *m_width = nullptr;
    QRadioButton *m_line = nullptr;
    QRadioButton *m_eraser = nullptr;
    QPointer<QMenu> m_labelMenu;
    QList<DrawnStroke> m_strokes;
    QList<QGraphicsItem *> m_strokeItems;
    AutoPositionLayer *m_proposals = nullptr;
    std::unique_ptr<autoplace::ProposalReview> m_review;
    QWidget *m_autoPanel = nullptr;
    QLabel *m_autoInfo = nullptr;

    // The leader or stroke being drawn.
    bool m_drawing = false;
    QPoint m_startScreen;
    QPointF m_startScene;
    QGraphicsLineItem *m_rubberLine = nullptr;
    QGraphicsRectItem *m_rubberBox = nullptr;
};

} // namespace ecat::editing
