/*
 * Builds, checks and stores the criteria of the parametric search. makeCriterion checks the
 * editors' texts and resolves the parameter to a fixed name field or to a Har characteristic.
 * CriteriaList keeps criteria in the connection's temporary table Find. Its columns hold the
 * parameter (Filds), the HHar or NULL (Filds_ind), the operator text and index (Log, Log_ind) and
 * the value (Znachen). criteria() rebuilds Criterion values from those columns.
 */
#include "search/search_criteria.h"

#include "resources/ui_text.h"
#include "store/store.h"

#include <QSqlQuery>

namespace ecat::search {

namespace {

const QString kFind = QStringLiteral("Find");

resources::UiLanguage languageOf(bool english) { return english ? resources::UiLanguage::English : resources::UiLanguage::Russian; }

// The fixed parameters of both languages: a stored criterion keeps its field whatever the
// language now is.
std::optional<SearchField> fixedField(const QString &parameter)
{
    // All four fixed names of both languages are tried, so a criterion stored in one language
    // resolves after a switch.
    if (parameter == nameParameter(false))
        return SearchField::Name;
    if (parameter == designationParameter(false))
        return SearchField::Designation;
    if (parameter == nameParameter(true))
        return SearchField::NameEn;
    if (parameter == designationParameter(true))
        return SearchField::DesignationEn;
    return std::nullopt;
}

// The column depends on the language. MIN picks the lowest HHar when several rows share a name,
// and no row gives NULL, which becomes nullopt.
std::optional<int> characteristicNamed(store::Store &store, const QString &name, bool english)
{
    const QVariant found =
        store.scalar(QStringLiteral("SELECT MIN(HHar) FROM Har WHERE %1 = :name").arg(english ? QStringLiteral("NameHarEn")
                                                                                              : QStringLiteral("NameHar")),
                     {{QStringLiteral("name"), name}});
    return found.isNull() ? std::nullopt : std::optional<int>(found.toInt());
}

} // namespace

// The list order matches SearchOperator's values 0 to 5, which are the indexes stored in Log_ind.
QStringList operatorTexts(bool english)
{
    if (english)
        return {QStringLiteral("equal"),   QStringLiteral("not equal"), QStringLiteral("larger"),
                QStringLiteral("smaller"), QStringLiteral("contain"),   QStringLiteral("not contain")};
    return {QStringLiteral("равно"),  QStringLiteral("не равно"), QStringLiteral("больше"),
            QStringLiteral("меньше"), QStringLiteral("содержит"), QStringLiteral("не содержит")};
}

std::optional<int> findOperator(const QString &text, bool english)
{
    // Exact, case-sensitive match against that language's list only; indexOf's −1 becomes nullopt.
    const int index = int(operatorTexts(english).indexOf(text));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

int operatorIndexOf(const QString &text, bool english)
{
    return findOperator(text, english).value_or(0);
}

QString nameParameter(bool english) { return english ? QStringLiteral("Nomenclature") : QStringLiteral("Наименование"); }
QString designationParameter(bool english) { return english ? QStringLiteral("Part Number") : QStringLiteral("Обозначение"); }

QString notAllCriteriaText(bool english) { return resources::UiText(73, languageOf(english)); }
// Russian whatever the language, unlike notAllCriteriaText.
QString notAllCriteriaChangeText() { return QStringLiteral("Выбраны не все критерии поиска !!!"); }

QStringList parameterTexts(store::Store &store, bool english)
{
    QStringList texts;
    // Only NULL names are left out; empty strings are kept.
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM Har WHERE %1 IS NOT NULL ORDER BY HHar")
                                 .arg(english ? QStringLiteral("NameHarEn") : QStringLiteral("NameHar")));
    while (q.next())
        texts << q.value(0).toString();
    texts << nameParameter(english) << designationParameter(english);
    return texts;
}

Criterion makeCriterion(store::Store &store, bool english, const QString &parameter, const QString &operatorText,
                        const QString &value, const QString &emptyMessage)
{
    // Whitespace-only texts count as empty, but the stored texts are kept untrimmed.
    if (parameter.trimmed().isEmpty() || operatorText.trimmed().isEmpty() || value.trimmed().isEmpty())
        throw CriterionRefused(emptyMessage);
    Criterion criterion;
    criterion.parameter = parameter;
    // A fixed name takes precedence over a Har characteristic with the same text.
    if (const std::optional<SearchField> fixed = fixedField(parameter)) {
        criterion.field = *fixed;
    } else {
        criterion.characteristic = characteristicNamed(store, parameter, english);
        if (!criterion.characteristic)
            throw CriterionRefused(resources::UiText(74, languageOf(english)));
        criterion.field = SearchField::Characteristic;
    }
    criterion.operatorText = operatorText;
    // Uses the fallback, so an operator text that names no operator is stored with index 0, next
    // to its own text.
    criterion.operatorIndex = operatorIndexOf(operatorText, english);
    criterion.value = value;
    return criterion;
}

CriteriaList::CriteriaList(store::Store &store, bool english) : m_store(store), m_english(english)
{
    // IF NOT EXISTS lets every CriteriaList on one connection share the same table and rows; Nr as
    // INTEGER PRIMARY KEY gives the insertion order.
    m_store.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (Nr INTEGER PRIMARY KEY, Filds VARCHAR(255), "
                                "Filds_ind INTEGER, Log VARCHAR(255), Log_ind INTEGER, Znachen VARCHAR(255))")
                     .arg(kFind));
}

QList<Criterion> CriteriaList::criteria() const
{
    QList<Criterion> list;
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT Nr, Filds, Filds_ind, Log, Log_ind, Znachen FROM %1 ORDER BY Nr").arg(kFind));
    while (q.next()) {
        Criterion c;
        c.id = q.value(0).toLongLong();
        c.parameter = q.value(1).toString();
        // A non-NULL Filds_ind alone makes a characteristic criterion. Any other parameter is
        // matched to the fixed names, and an unknown one falls back to Name.
        if (!q.value(2).isNull()) {
            c.field = SearchField::Characteristic;
            c.characteristic = q.value(2).toInt();
        } else {
            c.field = fixedField(c.parameter).value_or(SearchField::Name);
        }
        c.operatorText = q.value(3).toString();
        c.operatorIndex = q.value(4).toInt();
        c.value = q.value(5).toString();
        list << c;
    }
    return list;
}

bool CriteriaList::empty() const
{
    return m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kFind)).toInt() == 0;
}

qint64 CriteriaList::add(const QString &parameter, const QString &operatorText, const QString &value)
{
    const Criterion c = makeCriterion(m_store, m_english, parameter, operatorText, value, notAllCriteriaText(m_english));
    // The duplicate check compares exact parameter text and runs after makeCriterion, so empty or
    // unknown texts are refused first.
    if (m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Filds = :p").arg(kFind), {{QStringLiteral("p"), parameter}})
            .toInt()
        > 0)
        throw CriterionRefused(resources::UiText(75, languageOf(m_english)));
    const QSqlQuery q = m_store.exec(
        QStringLiteral("INSERT INTO %1 (Filds, Filds_ind, Log, Log_ind, Znachen) VALUES (:p, :h, :o, :i, :v)").arg(kFind),
        {{QStringLiteral("p"), c.parameter},
         {QStringLiteral("h"), c.characteristic ? QVariant(*c.characteristic) : QVariant()},
         {QStringLiteral("o"), c.operatorText},
         {QStringLiteral("i"), c.operatorIndex},
         {QStringLiteral("v"), c.value}});
    // The last insert id is the new Nr.
    return q.lastInsertId().toLongLong();
}

void CriteriaList::change(qint64 id, const QString &parameter, const QString &operatorText, const QString &value)
{
    // Unlike add, there is no duplicate check. An id with no row updates nothing and raises
    // nothing.
    const Criterion c = makeCriterion(m_store, m_english, parameter, operatorText, value, notAllCriteriaChangeText());
    m_store.exec(QStringLiteral("UPDATE %1 SET Filds = :p, Filds_ind = :h, Log = :o, Log_ind = :i, Znachen = :v WHERE Nr = :nr")
                     .arg(kFind),
                 {{QStringLiteral("p"), c.parameter},
                  {QStringLiteral("h"), c.characteristic ? QVariant(*c.characteristic) : QVariant()},
                  {QStringLiteral("o"), c.operatorText},
                  {QStringLiteral("i"), c.operatorIndex},
                  {QStringLiteral("v"), c.value},
                  {QStringLiteral("nr"), id}});
}

void CriteriaList::remove(qint64 id)
{
    // Removing an id that is not there has no effect.
    m_store.exec(QStringLiteral("DELETE FROM %1 WHERE Nr = :nr").arg(kFind), {{QStringLiteral("nr"), id}});
}

void CriteriaList::clear()
{
    m_store.exec(QStringLiteral("DELETE FROM %1").arg(kFind));
}

} // namespace ecat::search
