/*
 * Builds and runs the item editor's two picture pages: the illustration page, with boxes for the
 * file chosen to attach, the item's own illustrations and the illustrations of its other
 * occurrences, and the side page of external-view and installation-site pictures. setItem stores
 * the store, tables and item, then fills both lists and both side pictures. Each command runs its
 * store call through guarded, which turns refusals and store errors into a message, then reloads
 * through changed() or showSidePictures(). Widgets are found again by object name through view,
 * field and button. The prompts default to modal boxes and can be replaced.
 */
#include "editing/windows/item_illustration_pages.h"

#include "browser/windows/main.h"
#include "editing/windows/hotspot_editor.h"
#include "picture/picture_view.h"
#include "resources/placeholder_pictures.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace ecat::editing {

namespace {

// Indices into m_chosenSide, one slot per side picture.
constexpr int kExternal = 0;
constexpr int kSite = 1;

// Any kind other than ExternalView maps to the installation-site slot.
int sideIndex(PictureKind kind) { return kind == PictureKind::ExternalView ? kExternal : kSite; }

// Suffix added to the side page's object names, so "Image_orig" becomes "Image_origKat" or
// "Image_origUst" and each group's widgets can be told apart by name.
QString sideName(PictureKind kind) { return kind == PictureKind::ExternalView ? QStringLiteral("Kat") : QStringLiteral("Ust"); }

// A command whose caption is a phrase: it keeps the width its caption needs.
QToolButton *addWideButton(QBoxLayout *layout, QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    // Text only, so the whole phrase shows instead of an icon.
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(26);
    layout->addWidget(button);
    return button;
}

// The hint becomes the tooltip and falls back to the caption; the navigation buttons use it to
// give a word to a button whose caption is only an arrow.
QPushButton *addButton(QBoxLayout *layout, QWidget *parent, const QString &name, const QString &text,
                       const QString &hint = QString())
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint.isEmpty() ? text : hint);
    layout->addWidget(button);
    return button;
}

// Every view gets a fit button named "BtnIsh_" plus the view's name, wired to PictureView::fit.
picture::PictureView *addView(QBoxLayout *layout, QWidget *parent, const QString &name)
{
    auto *view = new picture::PictureView(parent);
    view->setObjectName(name);
    view->setMinimumSize(180, 150);
    // A hidden picture keeps its place, so the captions and buttons stay where they are.
    QSizePolicy policy = view->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    view->setSizePolicy(policy);
    view->setZoomCursor(QCursor(QPixmap::fromImage(resources::drawZoomInCursor()), resources::kZoomCursorHotSpot,
                                resources::kZoomCursorHotSpot));
    // Starts hidden; showFile shows it once a picture has loaded.
    view->hide();
    layout->addWidget(view, 1);
    // "Исходный размер" fits the picture to its box again.
    auto *fit = new QToolButton(parent);
    fit->setObjectName(QStringLiteral("BtnIsh_") + name);
    fit->setText(QStringLiteral("Исходный размер"));
    fit->setToolTip(QStringLiteral("Исходный размер"));
    QObject::connect(fit, &QToolButton::clicked, view, &picture::PictureView::fit);
    layout->addWidget(fit, 0, Qt::AlignLeft);
    return view;
}

// The caption label is made the edit's buddy. The stored-list boxes pass readOnly true; only the
// box of the chosen file is editable.
QLineEdit *addCaption(QBoxLayout *layout, QWidget *parent, const QString &name, const QString &label, bool readOnly)
{
    auto *caption = new QLabel(label, parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    return edit;
}

// The Russian and English caption labels, shared by all three boxes.
const QString kRu = QStringLiteral("Наименование рисунка (Русс.)");
const QString kEn = QStringLiteral("Наименование рисунка (Англ.)");

} // namespace

QString ItemIllustrationPages::illustrationFilter()
{
    return QStringLiteral("All (*.dxf *.bmp *.jpg *.png *.emf *.wmf *.pcx);;AutoCAD (*.dxf);;Bitmaps (*.bmp);;"
                          "JPEG Image File (*.jpg);;PNG Image File (*.png);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;"
                          "(*.pcx)");
}

// Same as illustrationFilter, plus a separate *.jpeg entry.
QString ItemIllustrationPages::sidePictureFilter()
{
    return QStringLiteral("All (*.dxf *.bmp *.jpg *.jpeg *.png *.emf *.wmf *.pcx);;AutoCAD (*.dxf);;Bitmaps (*.bmp);;"
                          "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;PNG Image File (*.png);;"
                          "Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;(*.pcx)");
}

ItemIllustrationPages::ItemIllustrationPages(browser::TfmMain *main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("ToPic"));
    // Parented to window(), so the boxes belong to the top-level editor window rather than to this
    // page.
    m_prompts.tell = [this](const QString &text) { QMessageBox::information(window(), window()->windowTitle(), text); };
    m_prompts.askYesNo = [this](const QString &text) {
        return QMessageBox::question(window(), window()->windowTitle(), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    m_prompts.chooseFile = [this](const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileName(window(), title, QString(), filter);
    };
    buildIllustrationPage();
    // The side page has this widget as its parent but is not in its layout and starts hidden; it
    // appears only through showSidePicturesPage or when another widget takes it as a child.
    m_sidePage = new QWidget(this);
    m_sidePage->setObjectName(QStringLiteral("ToUK"));
    m_sidePage->hide();
    buildSidePage();
}

ItemIllustrationPages::~ItemIllustrationPages()
{
    // The hotspot editor goes with the item editor; the main window shows what it changed.
    if (TfrmPoint *editor = TfrmPoint::instance()) {
        // Disconnected first, so the editor's closed signal, connected to changed() in
        // BtnNaznachClick, does not call back into this half-destroyed page when close() runs.
        disconnect(editor, nullptr, this, nullptr);
        editor->close();
        // Queued: the main window may itself be going.
        if (m_main)
            QMetaObject::invokeMethod(m_main, &browser::TfmMain::reloadIllustration, Qt::QueuedConnection);
    }
}

void ItemIllustrationPages::buildIllustrationPage()
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("В этом окне Вы можете добавить, удалить или заменить иллюстрацию выбранного изделия."), this);
    header->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(header, 1);
    // The page of the external-view and installation-site pictures is reached from here.
    connect(addWideButton(top, this, QStringLiteral("BtnToUK"), QStringLiteral("Внешний вид и место установки")),
            &QToolButton::clicked, this, &ItemIllustrationPages::showSidePicturesPage);
    layout->addLayout(top);
    auto *boxes = new QHBoxLayout;
    layout->addLayout(boxes, 1);

    // Each box is a group with its own vertical layout, and all groups get equal stretch in the
    // row.
    const auto makeBox = [&](const QString &title) {
        auto *group = new QGroupBox(title, this);
        auto *box = new QVBoxLayout(group);
        boxes->addWidget(group, 1);
        return std::pair{group, box};
    };

    auto [orig, origLayout] = makeBox(QStringLiteral("Присоединяемая иллюстрация"));
    addView(origLayout, orig, QStringLiteral("Image_orig"));
    addCaption(origLayout, orig, QStringLiteral("NameRis_orig"), kRu, false);
    addCaption(origLayout, orig, QStringLiteral("NameRis_origEn"), kEn, false);
    auto *origButtons = new QHBoxLayout;
    connect(addButton(origButtons, orig, QStringLiteral("Load_btn"), QStringLiteral("Открыть")), &QPushButton::clicked, this,
            &ItemIllustrationPages::Load_btnClick);
    connect(addButton(origButtons, orig, QStringLiteral("BtnClearRis"), QStringLiteral("Очистить")), &QPushButton::clicked,
            this, &ItemIllustrationPages::BtnClearRisClick);
    connect(addButton(origButtons, orig, QStringLiteral("BtnSaveRis"), QStringLiteral("Сохранить")), &QPushButton::clicked,
            this, &ItemIllustrationPages::BtnSaveRisClick);
    origLayout->addLayout(origButtons);

    auto [child, childLayout] = makeBox(QStringLiteral("Иллюстрации выбранного изделия"));
    addView(childLayout, child, QStringLiteral("Image_child"));
    addCaption(childLayout, child, QStringLiteral("ChildRis_capt"), kRu, true);
    addCaption(childLayout, child, QStringLiteral("ChildRis_captEn"), kEn, true);
    auto *ownSteps = new QHBoxLayout;
    const QStringList ownTexts{QStringLiteral("Первый"), QStringLiteral("Предыдущий"), QStringLiteral("Следующий"),
                               QStringLiteral("Последний")};
    const QStringList arrows{QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▶|")};
    // The step codes moveOwn and moveSame expect: -2 first, -1 previous, 1 next, 2 last. The
    // own-list buttons are named SpeedButton1 to SpeedButton4 in this order.
    const int steps[] = {-2, -1, 1, 2};
    for (int i = 0; i < 4; ++i)
        connect(addButton(ownSteps, child, QStringLiteral("SpeedButton%1").arg(i + 1), arrows[i], ownTexts[i]),
                &QPushButton::clicked, this, [this, step = steps[i]] { moveOwn(step); });
    childLayout->addLayout(ownSteps);
    auto *childButtons = new QHBoxLayout;
    connect(addButton(childButtons, child, QStringLiteral("Del_Pictures_btn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &ItemIllustrationPages::Del_Pictures_btnClick);
    connect(addWideButton(childButtons, child, QStringLiteral("BtnNaznach"), QStringLiteral("Назначить точки перехода")),
            &QToolButton::clicked, this, &ItemIllustrationPages::BtnNaznachClick);
    childLayout->addLayout(childButtons);

    auto [dubl, dublLayout] = makeBox(QStringLiteral("Иллюстрации изделия"));
    addView(dublLayout, dubl, QStringLiteral("Image_dubl"));
    addCaption(dublLayout, dubl, QStringLiteral("EdtNameRisFNN"), kRu, true);
    addCaption(dublLayout, dubl, QStringLiteral("EdtNameRisFNNEn"), kEn, true);
    auto *sameSteps = new QHBoxLayout;
    const QStringList sameNames{QStringLiteral("BtnFNNFirst"), QStringLiteral("BtnFNNPrev"), QStringLiteral("BtnFNNNex"),
                                QStringLiteral("BtnFNNEnd")};
    const QStringList sameTexts{QStringLiteral("Первая"), QStringLiteral("Предыдущая"), QStringLiteral("Следующая"),
                                QStringLiteral("Последняя")};
    for (int i = 0; i < 4; ++i)
        connect(addButton(sameSteps, dubl, sameNames[i], arrows[i], sameTexts[i]), &QPushButton::clicked, this,
                [this, step = steps[i]] { moveSame(step); });
    dublLayout->addLayout(sameSteps);
    auto *dublButtons = new QHBoxLayout;
    connect(addButton(dublButtons, dubl, QStringLiteral("Kley_btn"), QStringLiteral("Прикрепить")), &QPushButton::clicked,
            this, &ItemIllustrationPages::Kley_btnClick);
    dublLayout->addLayout(dublButtons);

    // These start disabled because both lists are empty; showOwn and showSame enable them once a
    // list has a current entry.
    for (const char *name : {"Del_Pictures_btn", "BtnNaznach", "Kley_btn"})
        button(QString::fromLatin1(name))->setEnabled(false);
}

void ItemIllustrationPages::buildSidePage()
{
    auto *layout = new QVBoxLayout(m_sidePage);
    auto *header = new QLabel(QStringLiteral("В этом окне Вы можете добавить или удалить иллюстрацию внешнего вида "
                                             "(каталожного описания) и иллюстрацию места установки выбранного изделия."),
                              m_sidePage);
    header->setWordWrap(true);
    layout->addWidget(header);
    // Builds two identical groups that differ only by the name suffix; the lambdas capture kind,
    // so one set of slots serves both.
    for (const PictureKind kind : {PictureKind::ExternalView, PictureKind::InstallationSite}) {
        const QString name = sideName(kind);
        auto *group = new QGroupBox(kind == PictureKind::ExternalView
                                        ? QStringLiteral("Иллюстрация внешнего вида (каталожного описания)")
                                        : QStringLiteral("Иллюстрация места установки"),
                                    m_sidePage);
        auto *row = new QHBoxLayout(group);
        auto *chosen = new QVBoxLayout;
        chosen->addWidget(new QLabel(QStringLiteral("Присоединяемая иллюстрация"), group));
        addView(chosen, group, QStringLiteral("Image_orig") + name);
        auto *stored = new QVBoxLayout;
        stored->addWidget(new QLabel(QStringLiteral("Иллюстрация выбранного изделия"), group));
        addView(stored, group, QStringLiteral("Image_Child") + name);
        auto *buttons = new QVBoxLayout;
        connect(addButton(buttons, group, QStringLiteral("sbtnload") + name, QStringLiteral("Открыть")),
                &QPushButton::clicked, this, [this, kind] { loadSide(kind); });
        connect(addButton(buttons, group, QStringLiteral("sbtnClear") + name, QStringLiteral("Очистить")),
                &QPushButton::clicked, this, [this, kind] { clearSide(kind); });
        connect(addButton(buttons, group, QStringLiteral("sbtnSave") + name, QStringLiteral("Сохранить")),
                &QPushButton::clicked, this, [this, kind] { saveSide(kind); });
        connect(addButton(buttons, group, QStringLiteral("sbtnDelete") + name, QStringLiteral("Удалить")),
                &QPushButton::clicked, this, [this, kind] { deleteSide(kind); });
        buttons->addStretch(1);
        row->addLayout(chosen, 1);
        row->addLayout(stored, 1);
        row->addLayout(buttons);
        layout->addWidget(group, 1);
    }
}

// Searches this widget first, then the side page, which is no longer a descendant once a stack of
// pages has taken it as a child.
picture::PictureView *ItemIllustrationPages::view(const QString &objectName) const
{
    if (auto *found = findChild<picture::PictureView *>(objectName))
        return found;
    return m_sidePage->findChild<picture::PictureView *>(objectName);
}

// Searches only this widget; the side page has no line edits.
QLineEdit *ItemIllustrationPages::field(const QString &objectName) const { return findChild<QLineEdit *>(objectName); }

QAbstractButton *ItemIllustrationPages::button(const QString &objectName) const
{
    if (auto *found = findChild<QAbstractButton *>(objectName))
        return found;
    return m_sidePage->findChild<QAbstractButton *>(objectName);
}

// The store is held as a pointer; until this is called every command returns early.
void ItemIllustrationPages::setItem(store::Store &store, const schema::CatalogTables &tables, const IllustratedItemNames &item)
{
    m_store = &store;
    m_tables = tables;
    m_item = item;
    LoadIllustrationLists();
    showSidePictures();
}

// Returns true only when work finished. IllustrationRefused and StoreError become a message; any
// other exception passes through.
bool ItemIllustrationPages::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const IllustrationRefused &refusal) {
        m_prompts.tell(refusal.message());
    } catch (const store::StoreError &error) {
        m_prompts.tell(error.message());
    }
    return false;
}

// A picture that cannot be loaded leaves its box as it was.
bool ItemIllustrationPages::showFile(picture::PictureView *view, const QString &path)
{
    // On failure nothing is touched: the view keeps its previous picture and visibility.
    const picture::LoadedPicture loaded = picture::loadPicture(path);
    if (!loaded)
        return false;
    view->show();
    view->setPicture(loaded.picture);
    view->fit();
    return true;
}

void ItemIllustrationPages::LoadIllustrationLists()
{
    if (!m_store)
        return;
    // The current entries are remembered by illustration number, not by index, so the same picture
    // stays current after a reload even when rows before it were added or removed.
    const std::optional<int> keptOwn = ownNumber();
    const std::optional<int> keptSame = m_sameAt >= 0 && m_sameAt < m_same.size() ? std::optional(m_same[m_sameAt].number)
                                                                                   : std::nullopt;
    // If a call throws, the lists it did not reach keep their previous contents.
    guarded([&] {
        m_own = ownIllustrations(*m_store, m_tables, {m_item.child, m_item.key});
        m_same = sameItemIllustrations(*m_store, m_tables, m_item.key);
    });
    // Finds the remembered number again; otherwise falls back to the first entry, or -1 on an
    // empty list. Example: numbers [3,5,8] with 5 current, reloaded as [3,8]: 5 is gone, so index
    // 0 (number 3) becomes current.
    const auto indexOf = [](const QList<AttachedIllustration> &list, std::optional<int> number) {
        for (int i = 0; i < list.size(); ++i)
            if (number && list[i].number == *number)
                return i;
        return list.isEmpty() ? -1 : 0;
    };
    m_ownAt = indexOf(m_own, keptOwn);
    m_sameAt = indexOf(m_same, keptSame);
    showOwn();
    showSame();
}

std::optional<int> ItemIllustrationPages::ownNumber() const
{
    if (m_ownAt < 0 || m_ownAt >= m_own.size())
        return std::nullopt;
    return m_own[m_ownAt].number;
}

void ItemIllustrationPages::showOwn()
{
    // An index of -1 means the list is empty; the box and captions are cleared and the commands
    // that need an entry are disabled.
    const bool any = m_ownAt >= 0;
    button(QStringLiteral("Del_Pictures_btn"))->setEnabled(any);
    button(QStringLiteral("BtnNaznach"))->setEnabled(any);
    picture::PictureView *box = view(QStringLiteral("Image_child"));
    if (!any) {
        box->hide();
        box->clear();
        field(QStringLiteral("ChildRis_capt"))->clear();
        field(QStringLiteral("ChildRis_captEn"))->clear();
        return;
    }
    const AttachedIllustration &shown = m_own[m_ownAt];
    // Captions are set before the picture loads, so they show even when the file cannot be loaded;
    // in that case the box keeps whatever it showed before.
    field(QStringLiteral("ChildRis_capt"))->setText(shown.caption);
    field(QStringLiteral("ChildRis_captEn"))->setText(shown.captionEn);
    try {
        showFile(box, pictureFile(*m_store, shown.storedPath));
    } catch (const store::StoreError &) {
        // A stored name outside the picture folder is a picture that cannot be loaded.
    }
}

// Mirrors showOwn for the other-occurrences box, where only Kley_btn depends on having an entry.
void ItemIllustrationPages::showSame()
{
    const bool any = m_sameAt >= 0;
    button(QStringLiteral("Kley_btn"))->setEnabled(any);
    picture::PictureView *box = view(QStringLiteral("Image_dubl"));
    if (!any) {
        box->hide();
        box->clear();
        field(QStringLiteral("EdtNameRisFNN"))->clear();
        field(QStringLiteral("EdtNameRisFNNEn"))->clear();
        return;
    }
    const AttachedIllustration &shown = m_same[m_sameAt];
    field(QStringLiteral("EdtNameRisFNN"))->setText(shown.caption);
    field(QStringLiteral("EdtNameRisFNNEn"))->setText(shown.captionEn);
    try {
        showFile(box, pictureFile(*m_store, shown.storedPath));
    } catch (const store::StoreError &) {
    }
}

void ItemIllustrationPages::moveOwn(int step)
{
    if (m_own.isEmpty())
        return;
    const int last = int(m_own.size()) - 1;
    // -2 and 2 jump to the ends; other steps are clamped. Example with 4 entries at index 0: step
    // -1 stays at 0, step 1 gives 1, step 2 gives 3.
    m_ownAt = step == -2 ? 0 : step == 2 ? last : qBound(0, m_ownAt + step, last);
    showOwn();
}

void ItemIllustrationPages::moveSame(int step)
{
    if (m_same.isEmpty())
        return;
    const int last = int(m_same.size()) - 1;
    m_sameAt = step == -2 ? 0 : step == 2 ? last : qBound(0, m_sameAt + step, last);
    showSame();
}

// Reloads the lists first, so slots connected to illustrationsChanged and the main window's reload
// see the new state.
void ItemIllustrationPages::changed()
{
    LoadIllustrationLists();
    Q_EMIT illustrationsChanged();
    if (m_main)
        m_main->reloadIllustration();
}

DropPositionsQuestion ItemIllustrationPages::dropPositionsQuestion()
{
    // The callback handed to the illustration operations; it puts kDropPositionsQuestion to the
    // user and answers true only for Yes.
    return [this] { return m_prompts.askYesNo(kDropPositionsQuestion); };
}

void ItemIllustrationPages::Load_btnClick()
{
    // An empty path (cancelled) or a file that cannot be shown leaves the previous choice and
    // captions unchanged.
    const QString file = m_prompts.chooseFile(QStringLiteral("Открыть"), illustrationFilter());
    if (file.isEmpty())
        return;
    if (!showFile(view(QStringLiteral("Image_orig")), file))
        return;
    m_chosenFile = file;
    // The captions are proposed from the item's names and designations and can be edited before
    // saving.
    const Captions proposed = proposedCaptions(m_item.name, m_item.designation, m_item.nameEn, m_item.designationEn);
    field(QStringLiteral("NameRis_orig"))->setText(proposed.ru);
    field(QStringLiteral("NameRis_origEn"))->setText(proposed.en);
}

void ItemIllustrationPages::BtnClearRisClick()
{
    m_chosenFile.clear();
    view(QStringLiteral("Image_orig"))->hide();
    field(QStringLiteral("NameRis_orig"))->clear();
    field(QStringLiteral("NameRis_origEn"))->clear();
}

void ItemIllustrationPages::BtnSaveRisClick()
{
    if (m_chosenFile.isEmpty()) {
        m_prompts.tell(kNoPictureChosenText);
        return;
    }
    if (!m_store)
        return;
    const Captions captions{field(QStringLiteral("NameRis_orig"))->text(), field(QStringLiteral("NameRis_origEn"))->text()};
    // Replaces the current own illustration, or adds one when the list is empty and ownNumber() is
    // empty.
    if (guarded([&] {
            replaceIllustration(*m_store, m_tables, {m_item.child, m_item.key}, m_chosenFile, captions, ownNumber(),
                                dropPositionsQuestion());
        }))
        m_ownAt = -1;
    // Runs even after a refusal, so the display matches the store. The chosen file is kept for
    // another attempt.
    changed();
}

void ItemIllustrationPages::Del_Pictures_btnClick()
{
    const std::optional<int> number = ownNumber();
    if (!number || !m_store)
        return;
    guarded([&] { detachIllustration(*m_store, m_tables, {m_item.child, m_item.key}, *number, dropPositionsQuestion()); });
    // The captions are cleared before the reload; if the detach was refused, showOwn fills them
    // again from the entry that is still there.
    field(QStringLiteral("ChildRis_capt"))->clear();
    field(QStringLiteral("ChildRis_captEn"))->clear();
    changed();
}

void ItemIllustrationPages::Kley_btnClick()
{
    if (m_sameAt < 0 || !m_store)
        return;
    // The captions come from the read-only fields, so they are the stored captions of the chosen
    // picture.
    const AttachedIllustration chosen = m_same[m_sameAt];
    const Captions captions{field(QStringLiteral("EdtNameRisFNN"))->text(), field(QStringLiteral("EdtNameRisFNNEn"))->text()};
    // Attaches the other occurrence's illustration to this item in place of the current own one,
    // if there is one. The page reloads only on success; a refusal has already been shown by
    // guarded.
    if (guarded([&] {
            attachSameItemIllustration(*m_store, m_tables, {m_item.child, m_item.key}, chosen.number, captions,
                                       ownNumber(), dropPositionsQuestion());
        })) {
        view(QStringLiteral("Image_dubl"))->hide();
        m_ownAt = -1;
        changed();
    }
}

void ItemIllustrationPages::BtnNaznachClick()
{
    if (m_ownAt < 0 || !m_store)
        return;
    const AttachedIllustration &shown = m_own[m_ownAt];
    QString path;
    // The stored name is resolved first; a name that resolves with an error stops here, after the
    // message.
    if (!guarded([&] { path = pictureFile(*m_store, shown.storedPath); }))
        return;
    // The editor gets the child, the illustration number, its file and its caption.
    // UniqueConnection keeps repeated clicks from connecting changed() to the same editor more
    // than once.
    TfrmPoint *editor = TfrmPoint::open(*m_store, m_tables, {m_item.child, shown.number, path, shown.caption}, window());
    connect(editor, &TfrmPoint::closed, this, &ItemIllustrationPages::changed, Qt::UniqueConnection);
}

void ItemIllustrationPages::showSidePicturesPage()
{
    // Inside a stack of pages it becomes the current page; otherwise the hidden widget is shown
    // where it stands. Either way its stored pictures are reloaded.
    if (auto *pages = qobject_cast<QStackedWidget *>(m_sidePage->parentWidget()))
        pages->setCurrentWidget(m_sidePage);
    else
        m_sidePage->show();
    showSidePictures();
}

void ItemIllustrationPages::showSidePictures()
{
    if (!m_store)
        return;
    for (const PictureKind kind : {PictureKind::ExternalView, PictureKind::InstallationSite}) {
        picture::PictureView *stored = view(QStringLiteral("Image_Child") + sideName(kind));
        std::optional<SidePictureRef> ref;
        // A failed lookup shows its message and leaves ref empty, so that box is cleared below.
        guarded([&] { ref = sidePicture(*m_store, m_tables, {m_item.child, m_item.key}, kind); });
        bool shown = false;
        if (ref && !ref->storedPath.isEmpty()) {
            try {
                shown = showFile(stored, pictureFile(*m_store, ref->storedPath));
            } catch (const store::StoreError &) {
            }
        }
        // A missing reference, an empty stored name, a name that fails to resolve or a file that
        // fails to load all leave the stored box hidden and empty.
        if (!shown) {
            stored->hide();
            stored->clear();
        }
    }
}

void ItemIllustrationPages::loadSide(PictureKind kind)
{
    const QString file = m_prompts.chooseFile(QStringLiteral("Открыть"), sidePictureFilter());
    // The chosen side file is remembered only when it loads, so saveSide never stores a file that
    // could not be shown.
    if (file.isEmpty() || !showFile(view(QStringLiteral("Image_orig") + sideName(kind)), file))
        return;
    m_chosenSide[sideIndex(kind)] = file;
}

void ItemIllustrationPages::clearSide(PictureKind kind)
{
    // Only hides the chosen box; its picture stays in the view until another file replaces it.
    m_chosenSide[sideIndex(kind)].clear();
    view(QStringLiteral("Image_orig") + sideName(kind))->hide();
}

void ItemIllustrationPages::saveSide(PictureKind kind)
{
    if (m_chosenSide[sideIndex(kind)].isEmpty()) {
        m_prompts.tell(kNoPictureChosenText);
        return;
    }
    if (!m_store)
        return;
    // On a refusal the chosen file stays, so the user can try again.
    if (!guarded([&] { saveSidePicture(*m_store, m_tables, {m_item.child, m_item.key}, kind, m_chosenSide[sideIndex(kind)]); }))
        return;
    // After saving, the chosen box is emptied and the stored box reloaded; the main window then
    // refreshes its side pictures.
    clearSide(kind);
    showSidePictures();
    if (m_main)
        m_main->RefreshSidePictures();
}

void ItemIllustrationPages::deleteSide(PictureKind kind)
{
    if (!m_store)
        return;
    // The reload and the main window refresh run whether or not the delete succeeded.
    guarded([&] { deleteSidePicture(*m_store, m_tables, {m_item.child, m_item.key}, kind); });
    showSidePictures();
    if (m_main)
        m_main->RefreshSidePictures();
}

} // namespace ecat::editing
