/*
 * Builds the fixed-size Импорт dialog: two option check boxes and two icon-only buttons for import
 * and cancel, centred on the primary screen. The command reads the check boxes after exec returns,
 * and the object names identify each widget.
 */
#include "exchange/windows/text_import_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace ecat::exchange {

TfrmImp::TfrmImp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImp"));
    setWindowTitle(QStringLiteral("Импорт"));
    auto *layout = new QVBoxLayout(this);
    m_chbImport = new QCheckBox(QStringLiteral("Импортировать рисунки"), this);
    m_chbImport->setObjectName(QStringLiteral("chbImport"));
    m_chbReport = new QCheckBox(QStringLiteral("Создать файл отчета"), this);
    m_chbReport->setObjectName(QStringLiteral("chbReport"));
    layout->addWidget(m_chbImport);
    layout->addWidget(m_chbReport);

    m_btnImp = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this);
    m_btnImp->setObjectName(QStringLiteral("BtnImp"));
    m_btnImp->setToolTip(QStringLiteral("Открыть каталог"));
    // The import button is the default, so Enter accepts the dialog.
    m_btnImp->setDefault(true);
    m_btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->setToolTip(QStringLiteral("Отмена"));
    for (QPushButton *button : {m_btnImp, m_btnCancel}) {
        button->setMinimumSize(56, 34);
        button->setIconSize(QSize(24, 24));
    }
    connect(m_btnImp, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel ends the dialog with kCancelResult (100) rather than Rejected. Escape or the close
    // box still gives Rejected, and either way the result is not Accepted.
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(kCancelResult); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnImp);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);
    // The layout fixes the size, so the dialog cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The size is settled first so that rect() below gives the final centre.
    adjustSize();
    // Without a primary screen, the window system places the dialog.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace ecat::exchange
