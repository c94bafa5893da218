/*
 * Lets the user pick an HTML file whose name, without its folder, becomes the open catalog's
 * information page. All work goes through the Binding callbacks. Showing reads the current page
 * into the label, choosing keeps only the file name, saving writes the kept name through savePage,
 * and removing saves an empty name.
 */
#include "publishing/windows/info_page_attach_window.h"

#include "publishing/info_pages.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ecat::publishing {

TfrmRedHtml::TfrmRedHtml(Binding binding, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_binding(std::move(binding))
{
    setObjectName(QStringLiteral("frmRedHtml"));
    setWindowTitle(QStringLiteral("О изделии"));
    setMinimumSize(250, 150);
    auto *caption = new QLabel(QStringLiteral("Текущий файл с информацией"), this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("LblFile"));
    m_file->setFrameShape(QFrame::StyledPanel);
    auto *load = new QPushButton(QStringLiteral("Выбрать"), this);
    load->setObjectName(QStringLiteral("sbtnloadKat"));
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("sbtnSaveKat"));
    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("sbtnDeleteKat"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(caption, 0, 0, 1, 4);
    layout->addWidget(m_file, 1, 0, 1, 4);
    layout->setRowStretch(2, 1);
    layout->addWidget(load, 3, 0);
    layout->addWidget(save, 3, 1);
    layout->addWidget(remove, 3, 2);
    layout->addWidget(close, 3, 3);
    connect(load, &QPushButton::clicked, this, &TfrmRedHtml::sbtnloadKatClick);
    connect(save, &QPushButton::clicked, this, &TfrmRedHtml::sbtnSaveKatClick);
    connect(remove, &QPushButton::clicked, this, &TfrmRedHtml::sbtnDeleteKatClick);
    // Close only hides the window, so the owner can show the same window again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    resize(360, 150);
}

void TfrmRedHtml::showEvent(QShowEvent *event)
{
    // Read on every show, so the label matches the register after the window is reopened.
    m_file->setText(m_binding.currentPage());
    QWidget::showEvent(event);
}

void TfrmRedHtml::sbtnloadKatClick()
{
    // A cancelled dialog clears m_chosen but keeps m_kept. For example, choosing a.htm and then
    // cancelling still shows a.htm, yet saving then asks for a file.
    m_chosen = false;
    const QString file = m_binding.chooseFile();
    if (!file.isEmpty()) {
        m_kept = QFileInfo(file).fileName();
        m_chosen = true;
    }
    m_file->setText(m_kept);
}

void TfrmRedHtml::sbtnSaveKatClick()
{
    if (!m_chosen || m_kept.trimmed().isEmpty()) {
        m_binding.message(chooseFileText());
        return;
    }
    // savePage reports store errors on its own, so the label is updated even when the save failed.
    m_binding.savePage(m_kept);
    m_file->setText(m_kept);
}

void TfrmRedHtml::sbtnDeleteKatClick()
{
    // An empty name removes the page from the register, and the window's own state is reset to
    // match.
    m_binding.savePage(QString());
    m_kept.clear();
    m_chosen = false;
    m_file->clear();
}

} // namespace ecat::publishing
