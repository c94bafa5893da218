#pragma once

#include "search/parametric_search.h"
#include "search/search_criteria.h"
#include "search/search_session.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace ecat::browser {
class TfmMain;
}

namespace ecat::search {

// The search window: the criteria list and its editors, the action (set marks, found only, or
// remove marks), the result grid that moves the main tree, and the path of the row it shows.
class TfrmFnd : public QDialog {
    Q_OBJECT
public:
    // `dropCriteria`: the language changed since the last opening, so the stored criteria go.
    TfrmFnd(browser::TfmMain &window, bool english, bool dropCriteria, QWidget *parent = nullptr);

    void BtnNaznClick();
    void BtnIzmClick();
    void BtnDelClick();
    void BtnCancelClick();
    void GridFindCellClick(int row);
    void BtnFndClick();

    QComboBox *parameterBox() const { return m_param; }
    QComboBox *operatorBox() const { return m_oper; }
    QLineEdit *valueEdit() const { return m_value; }
    QTableView *criteriaGrid() const { return m_criteriaGrid; }
    QTableView *resultGrid() const { return m_resultGrid; }
    QLabel *foundCountLabel() const { return m_count; }
    QPlainTextEdit *pathMemo() const { return m_memo; }
    QRadioButton *setMarksButton() const { return m_setMarks; }
    QRadioButton *removeMarksButton() const { return m_removeMarks; }
    QCheckBox *onlyFoundBox() const { return m_onlyFound; }
    QList<FoundRow> foundRows() const { return m_found; }

private:
    QString text(int id) const;
    void refreshCriteria(qint64 current = 0);
    qint64 currentCriterion() const;
    void showFound(const QList<FoundRow> &rows);
    void qryFindGridAfterScroll();
    void showTreeRow(int child);
    void applyMarks(const QStringList &markedKeys, bool unmarkOthers);
    void tell(const QString &message);
    bool catalogOpen() const;

    browser::TfmMain &m_window;
    bool m_english;
    CriteriaList m_criteria;
    QList<Criterion> m_shownCriteria;
    QList<FoundRow> m_found;
    FoundCount m_foundCount;

    QTableView *m_criteriaGrid = nullptr;
    QStandardItemModel *m_criteriaModel = nullptr;
    QComboBox *m_param = nullptr;
    QComboBox *m_oper = nullptr;
    QLineEdit *m_value = nullptr;
    QRadioButton *m_setMarks = nullptr;
    QRadioButton *m_removeMarks = nullptr;
    QCheckBox *m_onlyFound = nullptr;
    QLabel *m_count = nullptr;
    QTableView *m_resultGrid = nullptr;
    QStandardItemModel *m_resultModel = nullptr;
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace ecat::search
