/*
 * Builds the export-choice dialog: a grid over an ExportChoiceModel of the store, two language
 * boxes and icon-only accept and cancel buttons. Accepting runs BtnSelExpClick, which sends the
 * model's last error, or the problem that exportChoiceProblem finds with the marked count, to the
 * message sink and keeps the dialog open. Only when both are empty does the dialog accept. Cancel
 * ends it with kAbandoned, and language() reads the Russian box once it has closed.
 */
#include "publishing/windows/sel_exp.h"

#include "publishing/export_choice_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace ecat::publishing {

TfrmSelExp::TfrmSelExp(store::Store &store, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelExp"));
    setWindowTitle(QStringLiteral("Экспорт"));
    // Every message of BtnSelExpClick goes through m_message; setMessageSink replaces this default
    // message box.
    m_message = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };

    m_model = new ExportChoiceModel(store, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrdOpen"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The mark column fits its contents, the name column starts at 300 pixels and can be dragged,
    // and the last column takes the rest.
    m_grid->horizontalHeader()->setSectionResizeMode(ExportChoiceModel::MarkColumn, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(ExportChoiceModel::NameColumn, QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(ExportChoiceModel::NameColumn, 300);
    m_grid->setWordWrap(false);

    m_russian = new QCheckBox(QStringLiteral("Русский"), this);
    m_russian->setObjectName(QStringLiteral("chkRus"));
    m_russian->setChecked(true);
    m_english = new QCheckBox(QStringLiteral("Английский"), this);
    m_english->setObjectName(QStringLiteral("chkEng"));
    // Ticking one clears the other; both may be clear.
    connect(m_russian, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_english->setChecked(false);
    });
    connect(m_english, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_russian->setChecked(false);
    });

    m_accept = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    m_accept->setObjectName(QStringLiteral("BtnSelExp"));
    m_accept->setToolTip(QStringLiteral("Выполнить"));
    // As the default button, Enter in the dialog clicks it and so runs the same checks.
    m_accept->setDefault(true);
    m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setToolTip(QStringLiteral("Отмена"));
    for (QPushButton *button : {m_accept, m_cancel})
        button->setIconSize(QSize(24, 24));
    connect(m_accept, &QPushButton::clicked, this, [this] { BtnSelExpClick(); });
    // done() rather than reject(), so the result is kAbandoned (100), not QDialog::Rejected (0);
    // callers must compare with kAbandoned.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(kAbandoned); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_russian);
    bottom->addWidget(m_english);
    bottom->addStretch(1);
    bottom->addWidget(m_accept);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(640, 320);
}

ExportLanguage TfrmSelExp::language() const
{
    // Only the Russian box is read, so with both boxes clear the answer is English.
    return m_russian->isChecked() ? ExportLanguage::Russian : ExportLanguage::English;
}

void TfrmSelExp::BtnSelExpClick()
{
    // A model error is reported before the marks are counted and blocks acceptance on its own.
    if (!m_model->lastError().isEmpty()) {
        m_message(m_model->lastError());
        return;
    }
    // An empty text means the marked count is acceptable; any other text is shown and the dialog
    // stays open.
    const QString problem = exportChoiceProblem(m_model->markedCount());
    if (!problem.isEmpty()) {
        m_message(problem);
        return;
    }
    accept();
}

void TfrmSelExp::showEvent(QShowEvent *event)
{
    // Example: a 640×320 dialog has rect().center() (319,159), so on an available area of
    // 1920×1040 at the origin it moves to (641,361).
    QDialog::showEvent(event);
    // Centred on the screen.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace ecat::publishing
