#include "search/search_statement.h"

#include "store/catalog_schema.h"

#include <algorithm>

namespace ecat::search {

namespace {

// One comparison of a column with a criterion's value; its parameters are named after `n`.
// "больше" and "меньше" with a number compare values that read as numbers as numbers, the others
// as text.
QString comparison(const QString &column, const Criterion &criterion, int n, store::Params &params)
{
    const QString value = QStringLiteral("v%1").arg(n);
    params.insert(value, criterion.value);
    switch (SearchOperator(criterion.operatorIndex)) {
    case SearchOperator::NotEqual:
        return QStringLiteral("%1 <> :%2").arg(column, value);
    case SearchOperator::Larger:
    case SearchOperator::Smaller: {
        const QString sign = SearchOperator(criterion.operatorIndex) == SearchOperator::Larger ? QStringLiteral(">")
                                                                                               : QStringLiteral("<");
        const std::optional<double> number = readNumber(criterion.value);
        if (!number)
            return QStringLiteral("%1 %2 :%3").arg(column, sign, value);
        const QString numeric = QStringLiteral("n%1").arg(n);
        params.insert(numeric, *number);
        const QString read = schema::numberReadSql(column);
        return QStringLiteral("(CASE WHEN %1 IS NOT NULL THEN %1 %2 :%3 ELSE %4 %2 :%5 END)")
            .arg(read, sign, numeric, column, value);
    }
    case SearchOperator::Contains:
    case SearchOperator::NotContains:
        // Case folded in every script (registerFoldedContains); NULL for a NULL column, as LIKE.
        return QStringLiteral("%1ecat_contains(%2, :%3)")
            .arg(SearchOperator(criterion.operatorIndex) == SearchOperator::Contains ? QString() : QStringLiteral("NOT "),
                 column, value);
    case SearchOperator::Equal:
    default:
        return QStringLiteral("%1 = :%2").arg(column, value);
    }
}

// The item keys that have a value of the criterion's characteristic comparing as asked. Numbers
// compared as numbers are found by range in the index of Parts by number (its expression spelt
// as numberReadSql spells it), the values that do not read as numbers beside them.
QString characteristicKeys(const Criterion &criterion, int n, store::Params &params)
{
    const QString har = QStringLiteral("h%1").arg(n);
    params.insert(har, criterion.characteristic.value_or(-1));
    const auto op = SearchOperator(criterion.operatorIndex);
    const std::optional<double> number = readNumber(criterion.value);
    if ((op != SearchOperator::Larger && op != SearchOperator::Smaller) || !number)
        return QStringLiteral("SELECT p.FNNP FROM Parts p WHERE p.Har = :%1 AND %2")
            .arg(har, comparison(QStringLiteral("p.Znach"), criterion, n, params));
    const QString sign = op == SearchOperator::Larger ? QStringLiteral(">") : QStringLiteral("<");
    const QString numeric = QStringLiteral("n%1").arg(n);
    const QString value = QStringLiteral("v%1").arg(n);
    const QString otherHar = QStringLiteral("k%1").arg(n);
    params.insert(numeric, *number);
    params.insert(value, criterion.value);
    params.insert(otherHar, criterion.characteristic.value_or(-1));
    const QString read = schema::numberReadSql(QStringLiteral("p.Znach"));
    return QStringLiteral("SELECT p.FNNP FROM Parts p WHERE p.Har = :%1 AND %2 %3 :%4 "
                          "UNION ALL SELECT p.FNNP FROM Parts p WHERE p.Har = :%5 AND %2 IS NULL AND p.Znach %3 :%6")
        .arg(har, read, sign, numeric, otherHar, value);
}

// How far a characteristic criterion is expected to narrow the rows, smallest first: one value,
// a range of numbers, a part of the text, the rest.
int breadthOf(const Criterion &criterion)
{
    switch (SearchOperator(criterion.operatorIndex)) {
    case SearchOperator::Equal: return 0;
    case SearchOperator::Larger:
    case SearchOperator::Smaller: return readNumber(criterion.value) ? 1 : 2;
    case SearchOperator::Contains: return 2;
    default: return 3;
    }
}

QString treeColumn(SearchField field)
{
    switch (field) {
    case SearchField::Designation: return QStringLiteral("t.Obozn");
    case SearchField::NameEn: return QStringLiteral("t.NameSysEn");
    case SearchField::DesignationEn: return QStringLiteral("t.OboznEn");
    case SearchField::Name:
    case SearchField::Characteristic:
    default: return QStringLiteral("t.NameSys");
    }
}

} // namespace

std::optional<double> readNumber(const QString &text)
{
    QStringView body(text);
    while (!body.isEmpty() && body.front() == QLatin1Char(' '))
        body = body.mid(1);
    while (!body.isEmpty() && body.back() == QLatin1Char(' '))
        body.chop(1);
    const bool negative = body.startsWith(QLatin1Char('-'));
    if (negative)
        body = body.mid(1);
    int digits = 0;
    int separators = 0;
    QString plain;
    for (const QChar c : body) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            plain += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            ++separators;
            plain += QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || separators > 1)
        return std::nullopt;
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    if (plain.endsWith(QLatin1Char('.')))
        plain.append(QLatin1Char('0'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

SearchConditions searchConditions(const QList<Criterion> &criteria)
{
    SearchConditions result;
    QStringList rowTerms;
    bool narrowRowTerm = false;
    for (int n = 0; n < criteria.size(); ++n) {
        const Criterion &c = criteria[n];
        if (c.field != SearchField::Characteristic) {
            rowTerms << comparison(treeColumn(c.field), c, n, result.params);
            const auto op = SearchOperator(c.operatorIndex);
            narrowRowTerm = narrowRowTerm || op == SearchOperator::Equal || op == SearchOperator::Contains;
        }
    }
    QList<std::pair<int, QString>> keyTerms;
    for (int n = 0; n < criteria.size(); ++n) {
        const Criterion &c = criteria[n];
        if (c.field != SearchField::Characteristic)
            continue;
        // Each characteristic on its own: the item must have a value of every one.
        if (narrowRowTerm) {
            // The row's own fields leave few rows: their items' values are looked up one by one.
            const QString har = QStringLiteral("h%1").arg(n);
            result.params.insert(har, c.characteristic.value_or(-1));
            keyTerms.append({0, QStringLiteral("EXISTS (SELECT 1 FROM Parts p WHERE p.Har = :%1 AND p.FNNP = t.FNN AND %2)")
                                    .arg(har, comparison(QStringLiteral("p.Znach"), c, n, result.params))});
        } else {
            keyTerms.append({breadthOf(c), QStringLiteral("t.FNN IN (%1)").arg(characteristicKeys(c, n, result.params))});
        }
    }
    // Otherwise the keys of the narrowest criterion lead: the tree rows are found by them through
    // the index by item key, and the other sets are only looked into.
    std::stable_sort(keyTerms.begin(), keyTerms.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList terms = rowTerms;
    for (const auto &term : keyTerms)
        terms << term.second;
    result.sql = terms.join(QStringLiteral(" AND "));
    return result;
}

} // namespace ecat::search
