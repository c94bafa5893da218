/*
 * A maximised window for placing position labels on one illustration. Drawing a leader on the
 * picture opens the position dialog, existing labels can be edited or deleted from a menu, lines
 * can be drawn into the picture file, and automatic proposals can be accepted or dropped. At most
 * one window is registered in s_instance: open reuses it while the illustration, picture and
 * assembly stay the same, and replaces it otherwise. Mouse input arrives through an event filter
 * on the view's viewport, which hands presses to proposals, label menus or a rubber-band leader in
 * pressed, moved and released. After each change the labels are rebuilt from the store, and the
 * view's aboutToClear makes the window forget overlay items that a new picture takes away.
 */
#include "editing/windows/hotspot_editor.h"

#include "autoplace/auto_positions.h"
#include "browser/windows/hotspot_layer.h"
#include "editing/windows/auto_position_layer.h"
#include "editing/windows/hotspot_position_dialog.h"
#include "picture/picture_view.h"
#include "store/store_error.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <cmath>

namespace ecat::editing {

namespace {

// The registered editor window. QPointer turns null once the window is deleted, for example after
// a close with WA_DeleteOnClose.
QPointer<TfrmPoint> s_instance;

const QString kBurnQuestion = QStringLiteral("Изображения точек перехода будут сохранены.\r              Сохранить?");

} // namespace

TfrmPoint *TfrmPoint::instance() { return s_instance.data(); }

QString TfrmPoint::captionFor(const QString &illustrationCaption)
{
    return QStringLiteral("Редактор точек перехода. Иллюстрация - ") + illustrationCaption;
}

TfrmPoint *TfrmPoint::open(store::Store &store, const schema::CatalogTables &tables, const HotspotTarget &target,
                           QWidget *owner)
{
    // A different illustration, picture file or assembly closes and deletes the old window. The
    // same target only brings the existing window forward with a fresh caption.
    if (s_instance && (s_instance->m_target.illustration != target.illustration
                       || s_instance->m_target.picturePath != target.picturePath
                       || s_instance->m_target.assembly != target.assembly)) {
        s_instance->close();
        delete s_instance.data();
    }
    if (!s_instance)
        s_instance = new TfrmPoint(store, tables, target, owner);
    s_instance->setWindowTitle(captionFor(target.caption));
    s_instance->showMaximized();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

TfrmPoint::TfrmPoint(store::Store &store, const schema::CatalogTables &tables, const HotspotTarget &target, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_store(store), m_tables(tables), m_target(target)
{
    setObjectName(QStringLiteral("frmPoint"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(captionFor(target.caption));
    // Every message and question below goes through these four callables rather than calling
    // QMessageBox directly.
    m_prompts.tell = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    m_prompts.confirm = [this](const QString &title, const QString &text) {
        return QMessageBox::question(this, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    m_prompts.runDialog = [](TfrmNazPnt &dialog) { dialog.exec(); };
    m_prompts.askYesNo = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    buildControls();
    // The first window constructed becomes the registered one even when open did not create it.
    if (!s_instance)
        s_instance = this;

    // The work tree is read under a wait cursor. On an error the cursor is restored while the
    // message shows and then set again, so the restore after the try still balances it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_workTree = editing::workTree(m_store, m_tables, m_target.assembly);
    } catch (const store::StoreError &error) {
        QApplication::restoreOverrideCursor();
        m_prompts.tell(error.message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();

    QString error;
    // A missing picture is told, but the window still opens; rebuildLabels then does nothing
    // because there is no picture.
    if (!m_view->load(m_target.picturePath, &error))
        m_prompts.tell(QStringLiteral("Файла рисунка не существует, подключите его снова."));
    rebuildLabels();
}

TfrmPoint::~TfrmPoint()
{
    // Only the registered window clears s_instance; destroying any other window leaves it alone.
    if (s_instance == this)
        s_instance = nullptr;
}

void TfrmPoint::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Each tool bar action gets an object name, so action() can find it by that name.
    const auto addAction = [&](const char *name, const QString &hint, const char *icon, void (TfrmPoint::*slot)()) {
        QAction *action = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), hint);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction("BtnZoomIn", QStringLiteral("Увеличить"), "zoom-in", &TfrmPoint::BtnZoomInClick);
    addAction("BtnZomOut", QStringLiteral("Уменьшить"), "zoom-out", &TfrmPoint::BtnZomOutClick);
    addAction("BtnIsh", QStringLiteral("Исходный размер"), "zoom-fit-best", &TfrmPoint::BtnIshClick);
    bar->addSeparator();
    addAction("BtnRed", QStringLiteral("Редактировать"), "document-properties", &TfrmPoint::BtnRedClick);
    addAction("BtnSave", QStringLiteral("Сохранить"), "document-save", &TfrmPoint::BtnSaveClick);
    addAction("BtnAuto", QStringLiteral("Расставить автоматически"), "tools-wizard", &TfrmPoint::BtnAutoClick);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addSeparator();

    bar->addWidget(new QLabel(QStringLiteral(" Тип позиции: "), bar));
    m_designation = new QCheckBox(QStringLiteral("Обозначение"), bar);
    m_designation->setObjectName(QStringLiteral("chbObozn"));
    m_number = new QCheckBox(QStringLiteral("Номер"), bar);
    m_number->setObjectName(QStringLiteral("chbNomer"));
    auto *types = new QButtonGroup(this);
    // In this exclusive group exactly one of Designation and Number is checked, Designation at the
    // start. The choice sets the label box width and the position text limit.
    types->setExclusive(true);
    types->addButton(m_designation);
    types->addButton(m_number);
    m_designation->setChecked(true);
    bar->addWidget(m_designation);
    bar->addWidget(m_number);
    bar->addSeparator();

    m_graphic = new QCheckBox(QStringLiteral("Графический редактор:"), bar);
    m_graphic->setObjectName(QStringLiteral("chbGrafRed"));
    m_graphic->setLayoutDirection(Qt::RightToLeft);
    connect(m_graphic, &QCheckBox::clicked, this, &TfrmPoint::chbGrafRedClick);
    bar->addWidget(m_graphic);

    // The tool panel of graphic editing: a row of its own under the tool bar.
    m_tools = new QWidget(this);
    m_tools->setObjectName(QStringLiteral("PnlGraf"));
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(6, 0, 0, 0);
    m_width = new QComboBox(m_tools);
    m_width->setObjectName(QStringLiteral("CmbWidth"));
    // Widths of 1 to 10 pixels, with the number kept as item data and read as a stroke's width.
    for (int w = 1; w <= 10; ++w)
        m_width->addItem(QStringLiteral("%1 пкс.").arg(w), w);
    // Choosing a width also writes the pending strokes into the picture file.
    connect(m_width, &QComboBox::activated, this, &TfrmPoint::saveStrokes);
    m_line = new QRadioButton(QStringLiteral("Линия"), m_tools);
    m_line->setObjectName(QStringLiteral("RbLine"));
    m_line->setChecked(true);
    m_eraser = new QRadioButton(QStringLiteral("Ластик"), m_tools);
    m_eraser->setObjectName(QStringLiteral("RbEraser"));
    auto *saveStrokesButton = new QPushButton(QStringLiteral("Сохранить"), m_tools);
    saveStrokesButton->setObjectName(QStringLiteral("BtnSaveGraf"));
    connect(saveStrokesButton, &QPushButton::clicked, this, &TfrmPoint::saveStrokes);
    tools->addWidget(m_width);
    tools->addWidget(m_line);
    tools->addWidget(m_eraser);
    tools->addWidget(saveStrokesButton);
    tools->addStretch(1);
    m_tools->hide();

    // The proposals' row: what was found, and accepting or dropping all of them at once.
    m_autoPanel = new QWidget(this);
    m_autoPanel->setObjectName(QStringLiteral("PnlAuto"));
    auto *autoRow = new QHBoxLayout(m_autoPanel);
    autoRow->setContentsMargins(6, 2, 6, 2);
    m_autoInfo = new QLabel(m_autoPanel);
    m_autoInfo->setObjectName(QStringLiteral("LblAuto"));
    m_autoInfo->setWordWrap(true);
    auto *acceptAll = new QPushButton(QStringLiteral("Принять все"), m_autoPanel);
    acceptAll->setObjectName(QStringLiteral("BtnAutoAcceptAll"));
    connect(acceptAll, &QPushButton::clicked, this, &TfrmPoint::acceptAllProposals);
    auto *dropAll = new QPushButton(QStringLiteral("Отбросить все"), m_autoPanel);
    dropAll->setObjectName(QStringLiteral("BtnAutoDropAll"));
    connect(dropAll, &QPushButton::clicked, this, &TfrmPoint::dropAllProposals);
    autoRow->addWidget(m_autoInfo, 1);
    autoRow->addWidget(acceptAll);
    autoRow->addWidget(dropAll);
    m_autoPanel->hide();
    layout->addWidget(bar);
    layout->addWidget(m_tools);
    layout->addWidget(m_autoPanel);

    m_view = new picture::PictureView(this);
    m_view->setObjectName(QStringLiteral("ImgRis"));
    // Mouse events on the viewport reach eventFilter first. Those it returns true for never get
    // the view's own handling, such as panning.
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setCursor(Qt::CrossCursor);
    layout->addWidget(m_view, 1);
    m_labels = new browser::HotspotLayer(m_view, this);
    m_proposals = new AutoPositionLayer(m_view, this);
    // A new picture takes the overlay with it.
    connect(m_view, &picture::PictureView::aboutToClear, this, [this] {
        // These items belong to the cleared overlay, so only the pointers are forgotten, and any
        // drawing under way ends.
        m_strokeItems.clear();
        m_rubberLine = nullptr;
        m_rubberBox = nullptr;
        m_drawing = false;
    });
}

// isHidden, not isVisible, so the answer holds even while the window itself is not shown.
bool TfrmPoint::strokeToolsShown() const { return !m_tools->isHidden(); }

QAction *TfrmPoint::action(const QString &objectName) const { return findChild<QAction *>(objectName); }

PositionType TfrmPoint::positionType() const
{
    return m_number->isChecked() ? PositionType::Number : PositionType::Designation;
}

void TfrmPoint::setPositionType(PositionType type)
{
    (type == PositionType::Number ? m_number : m_designation)->setChecked(true);
}

int TfrmPoint::labelUnit() const
{
    if (!m_view->hasPicture())
        return 0;
    // A label is a fortieth of the picture's height at the current zoom, in viewport pixels; a
    // 2000-pixel picture at zoom 0.5 gives 25.
    return int(std::lround(m_view->naturalSize().height() * m_view->zoom() / 40.0));
}

QSize TfrmPoint::labelBox() const
{
    const int u = labelUnit();
    // Number labels are 3 units wide and designations 6, so 75×25 and 150×25 in that example.
    return {u * (positionType() == PositionType::Number ? 3 : 6), u};
}

void TfrmPoint::rebuildLabels()
{
    if (!m_view->hasPicture())
        return;
    try {
        m_labels->build(browser::positionsOf(m_store, m_tables, m_target.illustration));
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
    }
}

void TfrmPoint::BtnZoomInClick()
{
    // Each zoom first writes pending strokes, which reloads the picture, and rebuilds the labels
    // after the scale changes.
    saveStrokes();
    m_view->scaleBy(1.2);
    rebuildLabels();
}

void TfrmPoint::BtnZomOutClick()
{
    saveStrokes();
    // When the whole picture already shows, zooming out fits it instead of shrinking it further.
    if (m_view->wholePictureVisible())
        m_view->fit();
    else
        m_view->scaleBy(0.8);
    rebuildLabels();
}

void TfrmPoint::BtnIshClick()
{
    saveStrokes();
    m_view->fit();
    rebuildLabels();
}

void TfrmPoint::BtnRedClick()
{
    TfrmNazPnt dialog(m_store, m_tables, m_target.illustration, m_workTree, TfrmNazPnt::Mode::Edit,
                      positionTextLimit(positionType()), this);
    dialog.setPrompts({m_prompts.tell, m_prompts.askYesNo});
    // The dialog may change positions while it is open. The labels follow each change at once, and
    // once more when the dialog closes.
    connect(&dialog, &TfrmNazPnt::positionsChanged, this, &TfrmPoint::rebuildLabels);
    m_prompts.runDialog(dialog);
    rebuildLabels();
}

void TfrmPoint::BtnSaveClick()
{
    // Nothing is written unless the question is answered with OK.
    if (!m_prompts.confirm(QStringLiteral("Внимание!"), kBurnQuestion))
        return;
    try {
        burnPositions(m_store, m_tables, m_target.illustration, m_target.picturePath);
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
    }
}

void TfrmPoint::chbGrafRedClick()
{
    // Graphic editing is refused for a picture that strokesAllowed rejects: the box is unticked
    // and the tool row stays hidden.
    if (m_graphic->isChecked() && !strokesAllowed(m_target.picturePath)) {
        m_graphic->setChecked(false);
        m_prompts.tell(kStrokesRefusedText);
    }
    m_tools->setVisible(m_graphic->isChecked());
    rebuildLabels();
}

void TfrmPoint::saveStrokes()
{
    // With no strokes pending, nothing is written and the picture is not reloaded.
    if (m_strokes.isEmpty())
        return;
    QString error;
    // On failure the strokes stay pending and on screen, so a later save can try them again.
    if (!saveDrawnStrokes(m_target.picturePath, m_view->naturalSize(), m_strokes, &error)) {
        m_prompts.tell(error);
        return;
    }
    m_strokes.clear();
    for (QGraphicsItem *item : std::as_const(m_strokeItems))
        delete item;
    m_strokeItems.clear();
    // Zoom and centre are kept across the reload and put back afterwards, unless the view was
    // fitted; a fitted view is left as the reload shows it.
    const bool fitted = m_view->isFitted();
    const double zoom = m_view->zoom();
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center());
    if (!m_view->load(m_target.picturePath, &error)) {
        m_prompts.tell(error);
        return;
    }
    if (!fitted) {
        m_view->zoomTo(zoom);
        m_view->centerOn(centre);
    }
    rebuildLabels();
    if (m_review)
        showProposals(); // the reloaded picture took them with it
}

bool TfrmPoint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Every press goes to pressed, whose result decides whether the view still gets the press.
        return pressed(mouse->position().toPoint(), mouse->button(), mouse->globalPosition().toPoint());
    }
    case QEvent::MouseMove:
        // Moves and releases are taken only while a leader or stroke is being drawn; otherwise the
        // view handles them.
        if (!m_drawing)
            return false;
        moved(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_drawing || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        released(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonDblClick:
        // Double clicks are consumed during drawing and passed on otherwise.
        return m_drawing;
    default:
        return false;
    }
}

bool TfrmPoint::pressed(QPoint at, Qt::MouseButton button, QPoint global)
{
    if (!m_view->hasPicture())
        return false;
    // A proposal under the cursor takes the press unless graphic editing is on: left accepts it,
    // right drops it, and other buttons are consumed.
    if (const int proposal = m_proposals->proposalAt(at); proposal >= 0 && !m_graphic->isChecked()) {
        if (button == Qt::LeftButton)
            acceptProposal(proposal);
        else if (button == Qt::RightButton)
            dropProposal(proposal);
        return true;
    }
    if (button == Qt::RightButton) {
        for (int i = 0; i < m_labels->labelCount(); ++i) {
            // Only the topmost item at the point is compared with each label.
            if (m_view->itemAt(at) == m_labels->label(i)) {
                showLabelMenu(i, global);
                return true;
            }
        }
        return false; // the view pans
    }
    if (button != Qt::LeftButton)
        return false;
    const QRect picture = m_view->mapFromScene(m_view->sceneRect()).boundingRect();
    // Presses outside the picture are consumed without starting a drawing.
    if (!picture.contains(at))
        return true;
    // The start is kept in viewport coordinates, to compare with the end, and in scene
    // coordinates, to draw the rubber line at any zoom.
    m_drawing = true;
    m_startScreen = at;
    m_startScene = m_view->mapToScene(at);
    showRubber(at);
    return true;
}

QPoint TfrmPoint::keptInside(QPoint at) const
{
    // Inside the picture, and far enough from the view's edges for the label box to show.
    QRect area = m_view->mapFromScene(m_view->sceneRect()).boundingRect().adjusted(0, 0, -1, -1);
    // In graphic mode there is no label box, so only the picture's bounds apply.
    const QSize box = m_graphic->isChecked() ? QSize() : labelBox();
    // For example, a 1000×800 viewport with a 150×25 box gives margins from (150,25) to (849,774).
    // A box at least half as wide or high as the viewport makes the margins invalid, and they are
    // then ignored.
    const QRect margins = m_view->viewport()->rect().adjusted(box.width(), box.height(), -box.width(), -box.height());
    if (margins.isValid())
        area = area.intersected(margins);
    // When the picture and the margins do not overlap, the point is returned unchanged.
    if (!area.isValid())
        return at;
    return {qBound(area.left(), at.x(), area.right()), qBound(area.top(), at.y(), area.bottom())};
}

QPoint TfrmPoint::naturalPoint(QPoint viewportPoint) const
{
    const QPointF scene = m_view->mapToScene(viewportPoint);
    const QSize natural = m_view->naturalSize();
    // Scene units are the picture's natural pixels. Rounding and then clamping keeps the point
    // within 0..width and 0..height.
    return {qBound(0, int(std::lround(scene.x())), natural.width()), qBound(0, int(std::lround(scene.y())), natural.height())};
}

void TfrmPoint::showRubber(QPoint end)
{
    const QPointF endScene = m_view->mapToScene(end);
    QPen pen(Qt::black, 1, Qt::DashLine);
    pen.setCosmetic(true);
    // The rubber items are created on first use and afterwards only reshaped.
    if (!m_rubberLine) {
        m_rubberLine = m_view->overlay()->addLine(QLineF(), pen);
        m_rubberLine->setZValue(5);
    }
    m_rubberLine->setLine(QLineF(m_startScene, endScene));
    if (m_graphic->isChecked())
        return;
    // The label box beyond the end: to the left when drawn leftwards, above when drawn upwards or level.
    const double zoom = m_view->zoom();
    const QSizeF box = QSizeF(labelBox()) / zoom;
    // With start (100,100), end (60,100), zoom 2 and a 150×25 box, the scene box is 75×12.5, its
    // left edge 60−75=−15 and its top 87.5, because a level line counts as upwards.
    const double left = endScene.x() < m_startScene.x() ? endScene.x() - box.width() : endScene.x();
    const double top = endScene.y() <= m_startScene.y() ? endScene.y() - box.height() : endScene.y();
    if (!m_rubberBox) {
        m_rubberBox = m_view->overlay()->addRect(QRectF(), pen);
        m_rubberBox->setZValue(5);
    }
    m_rubberBox->setRect(QRectF(QPointF(left, top), box));
}

void TfrmPoint::removeRubber()
{
    // Deleting a null pointer does nothing, so this also runs when no rubber was made.
    delete m_rubberLine;
    delete m_rubberBox;
    m_rubberLine = nullptr;
    m_rubberBox = nullptr;
}

void TfrmPoint::moved(QPoint at) { showRubber(keptInside(at)); }

void TfrmPoint::released(QPoint at)
{
    // Drawing ends on every left release, and the rubber is removed before anything else.
    m_drawing = false;
    removeRubber();
    const QPoint endScreen = keptInside(at);
    if (m_graphic->isChecked()) {
        // A click without movement adds no stroke.
        if (endScreen == m_startScreen)
            return;
        const QSizeF natural(m_view->naturalSize());
        const QPointF endScene = m_view->mapToScene(endScreen);
        DrawnStroke stroke;
        // Strokes are kept as fractions of the picture's natural size; a point at (500,400) on a
        // 1000×800 picture becomes (0.5,0.5).
        stroke.line = QLineF(m_startScene.x() / natural.width(), m_startScene.y() / natural.height(),
                             endScene.x() / natural.width(), endScene.y() / natural.height());
        stroke.eraser = m_eraser->isChecked();
        stroke.width = m_width->currentData().toInt();
        m_strokes << stroke;
        drawStroke(stroke);
        return;
    }
    const QPoint start = naturalPoint(m_startScreen);
    const QPoint end = naturalPoint(endScreen);
    // Ends are compared in natural pixels, so a drag too short to change a rounded pixel opens no
    // dialog.
    if (start == end)
        return;
    openNewPoint(start, end);
}

void TfrmPoint::drawStroke(const DrawnStroke &stroke)
{
    const QSizeF natural(m_view->naturalSize());
    // The eraser paints white at kEraserWidth, whatever width is chosen.
    QPen pen(stroke.eraser ? Qt::white : Qt::black, stroke.eraser ? kEraserWidth : stroke.width);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    const QLineF line(stroke.line.x1() * natural.width(), stroke.line.y1() * natural.height(),
                      stroke.line.x2() * natural.width(), stroke.line.y2() * natural.height());
    QGraphicsLineItem *item = m_view->overlay()->addLine(line, pen);
    item->setZValue(0.5); // over the picture, under leaders and labels
    m_strokeItems << item;
}

void TfrmPoint::openNewPoint(QPoint start, QPoint end)
{
    TfrmNazPnt dialog(m_store, m_tables, m_target.illustration, m_workTree, TfrmNazPnt::Mode::NewPoint,
                      positionTextLimit(positionType()), this);
    dialog.setLeader(start, end);
    dialog.setPrompts({m_prompts.tell, m_prompts.askYesNo});
    // The view takes no input while the dialog runs and is enabled again afterwards.
    m_view->setEnabled(false);
    m_prompts.runDialog(dialog);
    m_view->setEnabled(true);
    rebuildLabels();
}

void TfrmPoint::showLabelMenu(int label, QPoint global)
{
    // A previous menu is deleted later, not at once, because it may still be handling events.
    if (m_labelMenu)
        m_labelMenu->deleteLater();
    m_labelMenu = new QMenu(this);
    QAction *remove = m_labelMenu->addAction(QStringLiteral("Удалить"));
    remove->setObjectName(QStringLiteral("DelPoz"));
    // The row id is taken now, so the action deletes that position even if the labels are rebuilt
    // before it fires.
    const qint64 row = m_labels->positions().value(label).rowId;
    connect(remove, &QAction::triggered, this, [this, row] {
        try {
            deletePosition(m_store, m_tables, row);
        } catch (const store::StoreError &error) {
            m_prompts.tell(error.message());
        }
        rebuildLabels();
    });
    m_labelMenu->setAttribute(Qt::WA_DeleteOnClose);
    // On the offscreen platform the menu is built but not popped up.
    if (QApplication::platformName() != QLatin1String("offscreen"))
        m_labelMenu->popup(global);
}

void TfrmPoint::BtnAutoClick()
{
    // Matching needs both a loaded picture and its image.
    if (!m_view->hasPicture() || !m_view->picture())
        return;
    // Pending strokes are written first, so the image matched is the reloaded one that contains
    // them.
    saveStrokes();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    autoplace::Matching matching;
    // Failures arrive either as error text or as a StoreError; both end in one message and no
    // review.
    try {
        matching = autoplace::proposePositions(m_store, m_tables, m_target.assembly, m_target.illustration,
                                               *m_view->picture(), false, &error);
    } catch (const store::StoreError &failure) {
        error = failure.message();
    }
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        m_prompts.tell(error);
        return;
    }
    if (matching.proposals.isEmpty()) {
        m_prompts.tell(QStringLiteral("Нет выносок для расстановки: номера и обозначения изделий на рисунке не найдены "
                                      "или все изделия уже расставлены."));
        return;
    }
    // A new review replaces any earlier one together with its pending proposals.
    m_review = std::make_unique<autoplace::ProposalReview>(m_store, m_tables, m_target.illustration);
    m_review->setMatching(std::move(matching));
    showProposals();
}

const QList<autoplace::Proposal> &TfrmPoint::pendingProposals() const
{
    // Without a review an empty static list is returned, so the reference stays valid for callers.
    static const QList<autoplace::Proposal> none;
    return m_review ? m_review->pending() : none;
}

void TfrmPoint::acceptProposal(int index)
{
    if (m_review)
        writeAccepted([&] { m_review->accept(index); });
}

// Accepting writes positions: a refusal is told, and the proposals and labels show what was kept.
void TfrmPoint::writeAccepted(const std::function<void()> &accept)
{
    try {
        // Only StoreError and PositionRefused are caught and told. After either, or after success,
        // the proposals and labels are redrawn.
        accept();
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
    } catch (const PositionRefused &refusal) {
        m_prompts.tell(refusal.message());
    }
    showProposals();
    rebuildLabels();
}

void TfrmPoint::dropProposal(int index)
{
    if (!m_review)
        return;
    m_review->drop(index);
    showProposals();
}

void TfrmPoint::acceptAllProposals()
{
    if (m_review)
        writeAccepted([&] { m_review->acceptAll(); });
}

void TfrmPoint::dropAllProposals()
{
    if (!m_review)
        return;
    m_review->dropAll();
    showProposals();
}

void TfrmPoint::showProposals()
{
    const QList<autoplace::Proposal> &pending = pendingProposals();
    m_proposals->show(pending);
    // The proposals row shows only while some proposals are pending.
    m_autoPanel->setVisible(!pending.isEmpty());
    if (pending.isEmpty())
        return;
    QStringList missed;
    for (const WorkTreeRow &row : m_review->missed())
        missed << (row.designation.trimmed().isEmpty() || row.designation.trimmed() == QLatin1String("_")
                       ? row.name
                       : row.designation);
    QString text = QStringLiteral("Предложено позиций: %1. Щелчок по предложению принимает его, правая кнопка — "
                                  "отбрасывает.")
                       .arg(pending.size());
    if (!missed.isEmpty())
        text += QStringLiteral(" Не найдены: ") + missed.join(QStringLiteral(", ")) + QLatin1Char('.');
    m_autoInfo->setText(text);
}

void TfrmPoint::closeEvent(QCloseEvent *event)
{
    // The close is always accepted, and closed() lets the owner react to it.
    event->accept();
    Q_EMIT closed();
}

} // namespace ecat::editing
