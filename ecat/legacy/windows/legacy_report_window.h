#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;

namespace ecat::legacy {

struct LegacyImportReport;

// The report of an import of old catalogs: the new workspace, each catalog with the rows of its
// tables, the shared tables, the pictures copied and missing, the rows left out with their reason.
class TfrmLegacyReport : public QDialog {
    Q_OBJECT
public:
    TfrmLegacyReport(const LegacyImportReport &report, bool english, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    // The report as text, one line an entry (what the copy button puts on the clipboard).
    QString text() const;

private:
    QTreeWidget *m_tree = nullptr;
    QStringList m_lines;
};

} // namespace ecat::legacy
