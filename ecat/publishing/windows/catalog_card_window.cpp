/*
 * Provides two stay-on-top tool windows. TfrmKatOp is the read-only description card with its
 * fields, note and external-view picture. TfrmKatOpis is the description text window, which reads
 * and writes through a Binding of two callbacks. Both keep their screen place in FormStorage under
 * their object name and restore it while it still meets a screen. Otherwise each starts in the
 * parent window's bottom left corner, at an offset that puts the card and the text window side by
 * side.
 */
#include "publishing/windows/catalog_card_window.h"

#include "picture/picture_view.h"
#include "platform/form_storage.h"
#include "resources/placeholder_pictures.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ecat::publishing {

namespace {

// A kept place that still lies on a screen; false when there is none.
bool restorePlace(QWidget *window, const QString &storageFolder, const QString &name)
{
    // The place is keyed by the object name, so renaming frmKatOp or frmKatOpis loses the kept
    // place.
    const auto kept = platform::FormStorage(storageFolder).loadGeometry(name);
    if (!kept)
        return false;
    // Only the top-left corner is restored, and the size stays as the constructor set it. A place
    // that meets no current screen, such as one on a disconnected monitor, is ignored.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(*kept)) {
            window->move(kept->topLeft());
            return true;
        }
    return false;
}

// The first place of a window: in the bottom left corner of its parent window, clear of the
// menus and the tree.
void placeInParentsCorner(QWidget *window, int left)
{
    // The top-level window around the parent is used. Without a parent the window stays where Qt
    // places it.
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent)
        return;
    const QRect area = parent->geometry();
    constexpr int margin = 40;
    // Example: parent top 100, bottom 900 and frame height 420 give y = max(140, 440) = 440. When
    // the parent is shorter than the window, the max keeps the window's top at least 40 below the
    // parent's top.
    window->move(area.left() + left, std::max(area.top() + margin, area.bottom() - window->frameGeometry().height() - margin));
}

} // namespace

TfrmKatOp::TfrmKatOp(const QString &storageFolder, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_storageFolder(storageFolder)
{
    setObjectName(QStringLiteral("frmKatOp"));
    setWindowTitle(QStringLiteral("Каталожное описание"));
    setFixedSize(460, 420);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    // Each field has its label on its row and its edit one row below. Labels therefore take the
    // even rows 0–10 and edits the odd rows, in two columns.
    const struct {
        const char *name;
        const char *label;
        int row, column;
    } fields[] = {
        {"EdtNomPoz", "Номер позиции на иллюстрации", 0, 0}, {"EdtKolOnI", "Количество на иллюстрации", 2, 0},
        {"EdtFNN", "ФНН", 4, 0},                               {"EdtMassa", "Масса", 6, 0},
        {"EdtGabar", "Габаритные размеры", 8, 0},              {"EdtMater", "Материал", 10, 0},
        {"EdtUtvName", "Утвержденное наименование", 0, 1},     {"EdtNameZav", "Наименование (заводское)", 2, 1},
        {"EdtOboznZav", "Обозначение (заводское)", 4, 1},      {"EdtObozn", "Обозначение", 6, 1},
        {"EdtStdrt", "Стандарт на изготовление", 8, 1},
    };
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(f.name));
        edit->setReadOnly(true);
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), f.row, f.column);
        grid->addWidget(edit, f.row + 1, f.column);
        // The object name is the key that field(), fill() and clearFields() use to find the edit.
        m_fields.insert(QLatin1String(f.name), edit);
    }
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("EdtPrim"));
    m_note->setReadOnly(true);
    m_picture = new picture::PictureView(this);
    m_picture->setObjectName(QStringLiteral("ImgKO"));
    m_picture->setZoomCursor(QCursor(QPixmap::fromImage(resources::drawZoomInCursor()), resources::kZoomCursorHotSpot,
                                     resources::kZoomCursorHotSpot));
    auto *lower = new QGridLayout;
    lower->addWidget(new QLabel(QStringLiteral("Примечание"), this), 0, 0);
    lower->addWidget(new QLabel(QStringLiteral("Иллюстрация внешнего вида"), this), 0, 1);
    lower->addWidget(m_note, 1, 0);
    lower->addWidget(m_picture, 1, 1);
    lower->setColumnStretch(0, 1);
    lower->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    const struct {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
    } tools[] = {{"SpeedButton1", "Исходный размер", QStyle::SP_TitleBarNormalButton},
                 {"BtnKatOpis", "Описание", QStyle::SP_FileDialogDetailedView},
                 {"BtnCancel", "Закрыть", QStyle::SP_DialogCloseButton}};
    buttons->addStretch();
    for (const auto &t : tools) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(t.name));
        button->setToolTip(QString::fromUtf8(t.hint));
        button->setIcon(style()->standardIcon(t.icon));
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(grid);
    // Stretch 1 gives all spare height to the note and picture row.
    layout->addLayout(lower, 1);
    layout->addLayout(buttons);
    // The buttons are found by object name, so these names must match the entries of the tools
    // table.
    connect(findChild<QToolButton *>(QStringLiteral("SpeedButton1")), &QToolButton::clicked, this, &TfrmKatOp::SpeedButton1Click);
    connect(findChild<QToolButton *>(QStringLiteral("BtnKatOpis")), &QToolButton::clicked, this, &TfrmKatOp::descriptionAsked);
    connect(findChild<QToolButton *>(QStringLiteral("BtnCancel")), &QToolButton::clicked, this, &QWidget::close);
    if (!restorePlace(this, m_storageFolder, objectName()))
        placeInParentsCorner(this, 40); // the description window goes to its right
}

TfrmKatOp::~TfrmKatOp() = default;

void TfrmKatOp::clearFields()
{
    for (QLineEdit *edit : std::as_const(m_fields))
        edit->clear();
    m_note->clear();
    m_picture->clear();
}

void TfrmKatOp::fill(const browser::DescriptionCard &card)
{
    // value() would give a null pointer for an unknown key. Each of the eleven names used here is
    // inserted by the constructor.
    m_fields.value(QStringLiteral("EdtNomPoz"))->setText(card.position);
    m_fields.value(QStringLiteral("EdtKolOnI"))->setText(card.quantity);
    m_fields.value(QStringLiteral("EdtFNN"))->setText(card.fnn);
    m_fields.value(QStringLiteral("EdtUtvName"))->setText(card.approvedName);
    m_fields.value(QStringLiteral("EdtNameZav"))->setText(card.name);
    m_fields.value(QStringLiteral("EdtOboznZav"))->setText(card.orderDesignation);
    m_fields.value(QStringLiteral("EdtObozn"))->setText(card.designation);
    m_fields.value(QStringLiteral("EdtStdrt"))->setText(card.standard);
    m_fields.value(QStringLiteral("EdtMassa"))->setText(card.mass);
    m_fields.value(QStringLiteral("EdtGabar"))->setText(card.dimensions);
    m_fields.value(QStringLiteral("EdtMater"))->setText(card.material);
    m_note->setPlainText(card.note);
    // Moving the cursor to position 0 makes each long value show its beginning rather than its
    // end.
    for (QLineEdit *edit : std::as_const(m_fields))
        edit->setCursorPosition(0);
}

bool TfrmKatOp::showPicture(const QString &file)
{
    // An empty file name means the item has no picture. The box is cleared, and this counts as
    // success.
    if (file.isEmpty()) {
        m_picture->clear();
        return true;
    }
    // When loading fails, false is returned and no fitting is done.
    if (!m_picture->load(file))
        return false;
    m_picture->fit();
    return true;
}

void TfrmKatOp::SpeedButton1Click()
{
    // Fitting happens only when a picture is loaded.
    if (m_picture->hasPicture())
        m_picture->fit();
}

void TfrmKatOp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture is refitted on every resize, so it keeps filling its box.
    SpeedButton1Click();
}

void TfrmKatOp::hideEvent(QHideEvent *event)
{
    // The place is saved on every hide, not only on close, so a card that is merely hidden also
    // keeps its place.
    platform::FormStorage(m_storageFolder).saveGeometry(objectName(), geometry());
    QWidget::hideEvent(event);
}

void TfrmKatOp::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // closed is emitted only after an accepted close, so an ignored close leaves the card's users
    // unaware.
    if (event->isAccepted())
        Q_EMIT closed();
}

TfrmKatOpis::TfrmKatOpis(Binding binding, const QString &storageFolder, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_binding(std::move(binding)), m_storageFolder(storageFolder)
{
    setObjectName(QStringLiteral("frmKatOpis"));
    setWindowTitle(QStringLiteral("Описание"));
    // The window deletes itself on close, which runs the destructor that saves its place.
    setAttribute(Qt::WA_DeleteOnClose);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfrmKatOpis::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    resize(360, 240);
    if (!restorePlace(this, m_storageFolder, objectName()))
        placeInParentsCorner(this, 520);
}

TfrmKatOpis::~TfrmKatOpis()
{
    platform::FormStorage(m_storageFolder).saveGeometry(objectName(), geometry());
}

void TfrmKatOpis::showEvent(QShowEvent *event)
{
    // The text is reloaded on every show, so the window shows the current row's text. The modified
    // flag then starts cleared.
    m_memo->setPlainText(m_binding.load());
    m_memo->document()->setModified(false);
    QWidget::showEvent(event);
    activateWindow();
    m_memo->setFocus();
}

void TfrmKatOpis::Button1Click()
{
    // The modified flag is cleared only when saving succeeds, so after a failed save the text
    // still counts as changed.
    if (m_binding.save(m_memo->toPlainText()))
        m_memo->document()->setModified(false);
}

} // namespace ecat::publishing
