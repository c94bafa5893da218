#pragma once

#include "publishing/catalog_check.h"

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace ecat::publishing {

// "Проверка каталога": the findings of the catalog check, one a line; activating a line that
// names a tree row asks for that row (rowChosen), so the main tree goes there.
class TfrmCatalogCheck : public QDialog {
    Q_OBJECT
public:
    TfrmCatalogCheck(bool english, QWidget *parent = nullptr);

    void showReport(const QString &catalogName, const CheckReport &report);
    QTreeWidget *findings() const { return m_list; }
    QLabel *summary() const { return m_summary; }

Q_SIGNALS:
    void rowChosen(int child);

private:
    bool m_english;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_list = nullptr;
};

QString catalogCheckCaption(bool english);

} // namespace ecat::publishing
