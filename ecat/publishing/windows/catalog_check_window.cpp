/*
 * Shows the findings of a catalog check in a dialog, one line per finding with its kind, place and
 * text, under a summary that counts errors and warnings. A finding tied to a tree row stores the
 * row number as user data in the first column. Activating that line emits rowChosen with the
 * number. Lines without a row emit nothing.
 */
#include "publishing/windows/catalog_check_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ecat::publishing {

QString catalogCheckCaption(bool english)
{
    return english ? QStringLiteral("Catalog check") : QStringLiteral("Проверка каталога");
}

TfrmCatalogCheck::TfrmCatalogCheck(bool english, QWidget *parent) : QDialog(parent), m_english(english)
{
    setObjectName(QStringLiteral("frmCatalogCheck"));
    setWindowTitle(catalogCheckCaption(english));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LblSummary"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LstFindings"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(english ? QStringList{QStringLiteral("Kind"), QStringLiteral("Where"), QStringLiteral("What")}
                                    : QStringList{QStringLiteral("Вид"), QStringLiteral("Где"), QStringLiteral("Что")});
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // The data is invalid when no row number was stored, which happens for findings without a
        // child.
        const QVariant child = item->data(0, Qt::UserRole);
        if (child.isValid())
            Q_EMIT rowChosen(child.toInt());
    });
    auto *close = new QPushButton(english ? QStringLiteral("Close") : QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(760, 420);
}

void TfrmCatalogCheck::showReport(const QString &catalogName, const CheckReport &report)
{
    // The list is cleared first, so each report replaces the previous one.
    m_list->clear();
    int errors = 0;
    for (const CheckFinding &finding : report.findings) {
        auto *item = new QTreeWidgetItem(m_list, {severityText(finding.severity, m_english), finding.place, finding.text});
        const bool error = finding.severity == Severity::Error;
        // Only Severity::Error counts as an error, and every other finding counts as a warning.
        // For example, 5 findings with 2 errors give 3 warnings.
        errors += error ? 1 : 0;
        item->setIcon(0, style()->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning));
        // The full text also goes into a tooltip, because the stretched last column may still cut
        // it off.
        item->setToolTip(2, finding.text);
        if (finding.child)
            item->setData(0, Qt::UserRole, *finding.child);
    }
    // Only the first two columns are sized to their contents. The last column takes the remaining
    // width.
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    const int warnings = int(report.findings.size()) - errors;
    // An empty report shows a plain "nothing found" summary without the double-click hint.
    if (report.findings.isEmpty())
        m_summary->setText(m_english ? QStringLiteral("%1: nothing found.").arg(catalogName)
                                     : QStringLiteral("%1: замечаний нет.").arg(catalogName));
    else
        m_summary->setText(m_english ? QStringLiteral("%1: %2 errors, %3 warnings. Double-click a line to go to its row.")
                                           .arg(catalogName)
                                           .arg(errors)
                                           .arg(warnings)
                                     : QStringLiteral("%1: ошибок %2, предупреждений %3. Двойной щелчок по строке ведёт к строке дерева.")
                                           .arg(catalogName)
                                           .arg(errors)
                                           .arg(warnings));
}

} // namespace ecat::publishing
