#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

// Criteria of the parametric search: what a criterion compares, its operators in both
// languages, the checks a new criterion passes and the criteria list kept for the run.
namespace ecat::search {

// Operators in the order of the operator list; the index is stored with a criterion.
enum class SearchOperator { Equal = 0, NotEqual, Larger, Smaller, Contains, NotContains };
inline constexpr int kOperatorCount = 6;

QStringList operatorTexts(bool english);
// The index of an operator text in the list of that language; 0 ("равно") when it is none.
int operatorIndexOf(const QString &text, bool english);
// The same, without the fallback: nullopt for a text that names no operator.
std::optional<int> findOperator(const QString &text, bool english);

// What a criterion compares: a characteristic value or one of the tree row's name fields.
enum class SearchField { Characteristic, Name, Designation, NameEn, DesignationEn };

struct Criterion {
    qint64 id = 0;              // row of the criteria list; 0 when not stored
    QString parameter;          // as shown: a characteristic name or one of the fixed names
    SearchField field = SearchField::Name;
    std::optional<int> characteristic; // HHar of a characteristic criterion
    QString operatorText;
    int operatorIndex = 0;
    QString value;
    bool operator==(const Criterion &) const = default;
};

// The parameter list: characteristic names of that language in Har order (rows without a
// name left out), then the name and designation entries.
QStringList parameterTexts(store::Store &store, bool english);
// "Наименование" / "Обозначение", or "Nomenclature" / "Part Number".
QString nameParameter(bool english);
QString designationParameter(bool english);

// A criterion the user must be told about instead of being stored; the message is the one
// the window shows.
class CriterionRefused : public std::runtime_error {
public:
    explicit CriterionRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A criterion from the editors' texts, with the checks of adding: every text filled (trimmed),
// the parameter one of the fixed names or a characteristic of that language. `emptyMessage`
// is what an empty text is answered with. Throws CriterionRefused.
Criterion makeCriterion(store::Store &store, bool english, const QString &parameter, const QString &operatorText,
                        const QString &value, const QString &emptyMessage);

// The criteria list kept for the run of the program, in insertion order. It lives in the
// connection's temporary table "Find": nothing else reads it, and it goes with the connection.
class CriteriaList {
public:
    // Creates the table when it is missing.
    CriteriaList(store::Store &store, bool english);

    QList<Criterion> criteria() const;
    bool empty() const;

    // Adds a criterion; refused when one for the same parameter is there. Returns its row.
    qint64 add(const QString &parameter, const QString &operatorText, const QString &value);
    // Rewrites a criterion with the same checks, except that it may repeat a parameter.
    void change(qint64 id, const QString &parameter, const QString &operatorText, const QString &value);
    void remove(qint64 id);
    void clear();

private:
    store::Store &m_store;
    bool m_english;
};

// The text of an empty input when adding, and when changing (the same in both languages).
QString notAllCriteriaText(bool english);
QString notAllCriteriaChangeText();

} // namespace ecat::search
