/*
 * Builds the installer window in code, forwards its buttons to SetupInstaller, and implements the
 * window-bound SetupDialogs. Each control carries an object name that is also a caption key, so
 * applyCaptions can find it with findChild and give it its text. The folder panel is a frame laid
 * over the main layout and browsed through showFolder and fillDrives. Its "Да" button hands the
 * folder to the installer and refreshes the space labels. Every way of closing the window passes
 * through done(), which calls the installer's close() at most once.
 */
#include "windows/frm_setup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace installer {

// CustomizeWindowHint together with only WindowTitleHint asks for a title bar without the system
// buttons.
TFrmSetup::TFrmSetup(SetupInstaller &installer, const QString &initialTarget, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_installer(installer)
{
    // These object names are the keys of the captions table. Renaming a control stops its caption
    // or hint from being applied.
    setObjectName(QStringLiteral("TFrmSetup"));
    m_lblOtmech = new QLabel(this);
    m_lblOtmech->setObjectName(QStringLiteral("LblOtmech"));
    m_lblOtmech->setWordWrap(true);

    m_groupBox4 = new QGroupBox(this);
    m_groupBox4->setObjectName(QStringLiteral("GroupBox4"));
    m_edit3 = new QLineEdit(initialTarget, m_groupBox4);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    m_btnShowPan = new QToolButton(m_groupBox4);
    m_btnShowPan->setObjectName(QStringLiteral("BtnShowPan"));
    // The "…" text is set here and nothing overwrites it, because the captions give BtnShowPan
    // only a ".Hint" tooltip.
    m_btnShowPan->setText(QStringLiteral("…"));
    m_label8 = new QLabel(m_groupBox4);
    m_label8->setObjectName(QStringLiteral("Label8"));
    m_label9 = new QLabel(m_groupBox4);
    m_label9->setObjectName(QStringLiteral("Label9"));
    auto *box4 = new QGridLayout(m_groupBox4);
    box4->addWidget(m_edit3, 0, 0);
    box4->addWidget(m_btnShowPan, 0, 1);
    box4->addWidget(m_label8, 1, 0, 1, 2);
    box4->addWidget(m_label9, 2, 0, 1, 2);

    m_btnOK = new QPushButton(this);
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    // As the default button, it answers Enter by installing.
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblOtmech);
    layout->addWidget(m_groupBox4);
    layout->addStretch();
    layout->addLayout(buttons);

    // The folder choice panel lies over the window while it is shown.
    m_panelDir = new QFrame(this);
    m_panelDir->setObjectName(QStringLiteral("Panel_Dir"));
    m_panelDir->setFrameShape(QFrame::StyledPanel);
    // The filled background keeps the main controls from showing through while the panel lies over
    // them.
    m_panelDir->setAutoFillBackground(true);
    m_groupBox3 = new QGroupBox(m_panelDir);
    m_groupBox3->setObjectName(QStringLiteral("GroupBox3"));
    m_drives = new QComboBox(m_groupBox3);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    m_folders = new QListWidget(m_groupBox3);
    m_folders->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_label5 = new QLabel(m_groupBox3);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_btnYes = new QPushButton(m_groupBox3);
    m_btnYes->setObjectName(QStringLiteral("BtnYes"));
    m_btnHidePan = new QPushButton(m_groupBox3);
    m_btnHidePan->setObjectName(QStringLiteral("BtnHidePan"));
    auto *box3 = new QGridLayout(m_groupBox3);
    box3->addWidget(m_drives, 0, 0, 1, 2);
    box3->addWidget(m_label5, 1, 0, 1, 2);
    box3->addWidget(m_folders, 2, 0, 1, 2);
    box3->addWidget(m_btnYes, 3, 0);
    box3->addWidget(m_btnHidePan, 3, 1);
    auto *panelLayout = new QVBoxLayout(m_panelDir);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(m_groupBox3);
    // The frame is a child in no layout, so BtnShowPanClick places and sizes it by hand each time
    // it is shown.
    m_panelDir->hide();

    connect(m_btnShowPan, &QToolButton::clicked, this, &TFrmSetup::BtnShowPanClick);
    connect(m_btnYes, &QPushButton::clicked, this, &TFrmSetup::BtnYesClick);
    connect(m_btnHidePan, &QPushButton::clicked, this, &TFrmSetup::BtnHidePanClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TFrmSetup::BtnOKClick);
    // Cancel rejects the dialog, and that route also reaches done(), which runs the installer's
    // close().
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Drive items carry their root path as item data, and list items carry an absolute folder
    // under UserRole. Activating either one navigates the panel there.
    connect(m_drives, &QComboBox::activated, this, [this](int index) { showFolder(m_drives->itemData(index).toString()); });
    connect(m_folders, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        showFolder(item->data(Qt::UserRole).toString());
    });

    resize(460, 230);
    applyCaptions();
    refreshSpace();
    // Centering comes after resize because it relies on rect() having its final size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmSetup::applyCaptions()
{
    const QHash<QString, QString> captions = m_installer.captions();
    setWindowTitle(captions.value(QStringLiteral("TFrmSetup")));
    // "BtnShowPan.Hint" sets the tooltip of BtnShowPan. "TFrmSetup" finds no child, because
    // findChild searches only descendants, so the title is set separately above.
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        const QString key = it.key();
        const bool hint = key.endsWith(QLatin1String(".Hint"));
        QWidget *control = findChild<QWidget *>(hint ? key.chopped(5) : key);
        // The dot check skips keys that carry a dot but are not hints, such as "Label8.Prefix". It
        // also skips a ".Hint" key whose stem still holds a dot.
        if (!control || key.contains(u'.') != hint)
            continue;
        // Types are tried as label, then any button (push or tool), then group box. The line edit,
        // combo box and list keep no caption.
        if (hint)
            control->setToolTip(it.value());
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(it.value());
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(it.value());
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(it.value());
    }
}

void TFrmSetup::SwitchLanguage(Locale locale)
{
    // The installer switches first, so that the captions and labels read afterwards belong to the
    // new locale.
    m_installer.switchLanguage(locale);
    applyCaptions();
    refreshSpace();
}

void TFrmSetup::refreshSpace()
{
    m_label8->setText(m_installer.freeLabel());
    m_label9->setText(m_installer.requiredLabel());
}

void TFrmSetup::fillDrives()
{
    m_drives->clear();
    QStringList roots;
    // Volumes that are invalid or not ready are skipped, and roots are deduplicated and sorted.
    // Each item shows the native path but keeps the Qt root path as its data.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    for (const QString &root : roots)
        m_drives->addItem(QDir::toNativeSeparators(root), root);
    // findData returns -1 when the shown folder's root is not listed, and max then selects the
    // first drive.
    const QString current = QStorageInfo(m_listFolder).rootPath();
    m_drives->setCurrentIndex(std::max(0, m_drives->findData(current)));
}

void TFrmSetup::showFolder(const QString &folder)
{
    const QDir dir(folder);
    // A folder that does not exist changes nothing, and the previous listing stays.
    if (!dir.exists())
        return;
    m_listFolder = dir.absolutePath();
    m_label5->setText(QDir::toNativeSeparators(m_listFolder));
    m_folders->clear();
    // The ".." item holds the parent, so "/home/u" gets "/home". A root folder gets no ".." item.
    if (!dir.isRoot()) {
        auto *up = new QListWidgetItem(QStringLiteral(".."), m_folders);
        up->setData(Qt::UserRole, QFileInfo(m_listFolder).absolutePath());
    }
    // Only subfolders are listed, in case-insensitive name order.
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(sub.fileName(), m_folders);
        item->setData(Qt::UserRole, sub.absoluteFilePath());
    }
}

void TFrmSetup::BtnShowPanClick()
{
    // The panel opens at the process's current folder. start() and chooseFolder keep that folder
    // set to the target.
    showFolder(QDir::currentPath());
    // This runs after showFolder because it reads m_listFolder to select the matching drive.
    fillDrives();
    // The panel takes a 40-pixel margin on each side and 10 above and below. A 460×230 window gets
    // a 380×210 panel at (40, 10).
    m_panelDir->move(40, 10);
    m_panelDir->resize(width() - 80, height() - 20);
    m_panelDir->raise();
    m_panelDir->show();
    // Enter confirms the folder while the panel is open. BtnYesClick and BtnHidePanClick give the
    // default back to BtnOK.
    m_btnYes->setDefault(true);
}

void TFrmSetup::BtnYesClick()
{
    m_panelDir->hide();
    m_btnOK->setDefault(true);
    m_edit3->setText(QDir::toNativeSeparators(m_listFolder));
    // The edit shows native separators, while the installer receives the Qt form of the same
    // folder.
    m_installer.chooseFolder(m_listFolder);
    refreshSpace();
}

void TFrmSetup::BtnHidePanClick()
{
    m_panelDir->hide();
    m_btnOK->setDefault(true);
}

void TFrmSetup::BtnOKClick()
{
    // install() runs to its end inside this call, including any boxes it shows. The cursor is
    // restored before the outcome is checked.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_outcome = m_installer.install(m_edit3->text());
    QApplication::restoreOverrideCursor();
    // On Refused or Failed the window stays open so the target can be corrected and tried again.
    if (m_outcome == InstallOutcome::Installed)
        accept();
}

void TFrmSetup::done(int result)
{
    // This guard stops a second arrival here from running the installer's close() a second time.
    if (m_closing)
        return;
    m_closing = true;
    // The dialog finishes first, and then close() shows the restart notice and performs any
    // restart it needs.
    QDialog::done(result);
    m_installer.close();
}

bool WindowDialogs::confirm(const QString &text)
{
    // OK is the default button, so Enter answers true.
    return QMessageBox::question(m_parent, QStringLiteral("Setup"), text,
                                 QMessageBox::Ok | QMessageBox::No, QMessageBox::Ok)
           == QMessageBox::Ok;
}

void WindowDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Setup"), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void WindowDialogs::warning(const QString &text, const QString &caption)
{
    QMessageBox::warning(m_parent, caption, text);
}

void WindowDialogs::error(const QString &text)
{
    QMessageBox::critical(m_parent, QStringLiteral("Setup"), text);
}

void WindowDialogs::progress(qint64 done, qint64 total)
{
    // The box is created on the first report of a copy and removed once done reaches total, so the
    // next copy gets a fresh one.
    if (!m_progress) {
        m_progress = new QProgressDialog(m_parent);
        m_progress->setWindowTitle(QStringLiteral("Copy"));
        m_progress->setCancelButton(nullptr);
        // Copies that finish within 300 ms never show the box.
        m_progress->setMinimumDuration(300);
        m_progress->setRange(0, 1000);
    }
    // The value is kept in thousandths: 2.5 MB done of 10 MB gives 250. A total of 0 shows full
    // and ends the box at once.
    m_progress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    if (done >= total) {
        m_progress->deleteLater();
        m_progress = nullptr;
    } else {
        // Handling events here keeps the window painted while the copy runs inside BtnOKClick's
        // call.
        QApplication::processEvents();
    }
}

} // namespace installer
