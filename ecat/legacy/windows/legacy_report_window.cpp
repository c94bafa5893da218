/*
 * Shows a LegacyImportReport as a modal dialog: a heading naming the workspace, a two-column tree
 * of what was done with counts, and a button that copies the report as plain text. The tree's
 * top-level groups are the catalogues with their tables, the shared tables, pictures copied and
 * missing, information pages, rows left out, and notes (only when there are any). The clipboard
 * text does not come from the tree; it comes from legacyReportLines in the same language, computed
 * once at construction.
 */
#include "legacy/windows/legacy_report_window.h"

#include "legacy/legacy_workspace_import.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ecat::legacy {

namespace {

// Adds a row under `parent`; the value stays empty for plain name lists. Each item is owned by its
// parent item, and so by the tree.
QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QString &what, const QString &value = {})
{
    auto *item = new QTreeWidgetItem(parent, {what, value});
    return item;
}

} // namespace

TfrmLegacyReport::TfrmLegacyReport(const LegacyImportReport &report, bool english, QWidget *parent) : QDialog(parent)
{
    // Picks the Russian or the English literal; both are decoded as UTF-8.
    const auto t = [english](const char *ru, const char *en) { return english ? QString::fromUtf8(en) : QString::fromUtf8(ru); };
    const resources::UiLanguage language = english ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    setObjectName(QStringLiteral("TfrmLegacyReport"));
    setWindowTitle(t("Импорт каталогов старой версии", "Import of catalogues of the old version"));
    resize(720, 520);

    auto *layout = new QVBoxLayout(this);
    // report.added chooses between the heading for adding to the open workspace and the one for a
    // new workspace; both name report.workspace.
    auto *label = new QLabel((report.added ? t("Каталоги добавлены в рабочую область: %1", "The catalogues were added to the workspace: %1")
                                           : t("Импорт завершён. Новая рабочая область: %1", "The import has finished. New workspace: %1"))
                                 .arg(report.workspace),
                             this);
    label->setWordWrap(true);
    // Selectable, so the workspace path can be copied from the heading.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({t("Что", "What"), t("Количество", "Count")});
    // The first column takes the spare width; the count column keeps its own size.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    layout->addWidget(m_tree, 1);

    auto *catalogs = new QTreeWidgetItem(m_tree, {t("Каталоги", "Catalogues"), QString::number(report.catalogs.size())});
    for (const LegacyImportReport::Catalog &c : report.catalogs) {
        // Each catalogue appears as "name (tree)", with one child per table giving that table's
        // row count.
        auto *item = addItem(catalogs, QStringLiteral("%1 (%2)").arg(c.name, c.tree));
        for (const LegacyImportReport::TableRows &table : c.tables)
            addItem(item, table.table, QString::number(table.rows));
    }
    // The shared tables group has no count of its own; only its children carry row counts.
    auto *shared = new QTreeWidgetItem(m_tree, {t("Общие таблицы", "Shared tables"), QString()});
    for (const LegacyImportReport::TableRows &table : report.sharedTables)
        addItem(shared, table.table, QString::number(table.rows));
    auto *copied = new QTreeWidgetItem(m_tree, {t("Рисунков скопировано", "Pictures copied"), QString::number(report.picturesCopied.size())});
    for (const QString &name : report.picturesCopied)
        addItem(copied, name);
    auto *missing = new QTreeWidgetItem(m_tree, {t("Рисунков не найдено", "Pictures missing"), QString::number(report.picturesMissing.size())});
    for (const QString &name : report.picturesMissing)
        addItem(missing, name);
    auto *pages = new QTreeWidgetItem(m_tree, {t("Информационные страницы", "Information pages"), QString::number(report.pagesCopied.size())});
    for (const QString &name : report.pagesCopied)
        addItem(pages, name);
    auto *left = new QTreeWidgetItem(m_tree, {t("Строк пропущено", "Rows left out"), QString::number(report.leftOut.size())});
    // Rows left out and notes are LegacyText values, shown in the dialog's language.
    for (const LegacyText &row : report.leftOut)
        addItem(left, row.in(language));
    if (!report.notes.isEmpty()) {
        auto *notes = new QTreeWidgetItem(m_tree, {t("Замечания", "Notes"), QString::number(report.notes.size())});
        for (const LegacyText &note : report.notes)
            addItem(notes, note.in(language));
    }
    // The catalogues with their tables, the missing pictures and the rows left out open expanded;
    // the other groups start collapsed.
    catalogs->setExpanded(true);
    for (int i = 0; i < catalogs->childCount(); ++i)
        catalogs->child(i)->setExpanded(true);
    missing->setExpanded(true);
    left->setExpanded(true);

    // Computed once, so text() always returns the report as it stood when the dialog was built.
    m_lines = legacyReportLines(report, language);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *copy = buttons->addButton(t("Копировать отчёт", "Copy the report"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString TfrmLegacyReport::text() const
{
    // Every line ends with a newline, the last one included; an empty list gives a lone newline.
    return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace ecat::legacy
