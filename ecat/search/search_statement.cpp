#include "search/search_statement.h"

namespace ecat::search {

namespace {

// True in SQL when the column reads as readNumber() reads a typed value: only digits,
// separators, a minus and blanks; after the outer blanks no minus or blank past the first
// character; one separator at most; a digit. GLOB and TRIM with characters are SQLite's; this
// is the one place that spells them.
QString readsAsNumberSql(const QString &column)
{
    return QStringLiteral("(TRIM(%1, '0123456789.,- ') = '' AND TRIM(%1) NOT GLOB '?*[- ]*' "
                          "AND %1 NOT GLOB '*[.,]*[.,]*' AND %1 GLOB '*[0-9]*')")
        .arg(column);
}

QString numberSql(const QString &column)
{
    return QStringLiteral("CAST(REPLACE(%1, ',', '.') AS REAL)").arg(column);
}

// One comparison of a column with a criterion's value; its parameters are named after `n`.
QString comparison(const QString &column, const Criterion &criterion, int n, store::Params &params)
{
    const QString value = QStringLiteral("v%1").arg(n);
    switch (SearchOperator(criterion.operatorIndex)) {
    case SearchOperator::NotEqual:
        params.insert(value, criterion.value);
        return QStringLiteral("%1 <> :%2").arg(column, value);
    case SearchOperator::Larger:
    case SearchOperator::Smaller: {
        const QString sign = SearchOperator(criterion.operatorIndex) == SearchOperator::Larger ? QStringLiteral(">")
                                                                                               : QStringLiteral("<");
        params.insert(value, criterion.value);
        const std::optional<double> number = readNumber(criterion.value);
        if (!number)
            return QStringLiteral("%1 %2 :%3").arg(column, sign, value);
        const QString numeric = QStringLiteral("n%1").arg(n);
        params.insert(numeric, *number);
        return QStringLiteral("(CASE WHEN %1 THEN %2 %3 :%4 ELSE %5 %3 :%6 END)")
            .arg(readsAsNumberSql(column), numberSql(column), sign, numeric, column, value);
    }
    case SearchOperator::Contains:
    case SearchOperator::NotContains:
        // Case folded in every script (registerFoldedContains); NULL for a NULL column, as LIKE.
        params.insert(value, criterion.value);
        return QStringLiteral("%1ecat_contains(%2, :%3)")
            .arg(SearchOperator(criterion.operatorIndex) == SearchOperator::Contains ? QString() : QStringLiteral("NOT "),
                 column, value);
    case SearchOperator::Equal:
    default:
        params.insert(value, criterion.value);
        return QStringLiteral("%1 = :%2").arg(column, value);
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
    QStringList valueTerms;
    for (int n = 0; n < criteria.size(); ++n) {
        const Criterion &c = criteria[n];
        if (c.field == SearchField::Characteristic) {
            // Each characteristic on its own: the item must have a value of every one.
            const QString har = QStringLiteral("h%1").arg(n);
            result.params.insert(har, c.characteristic.value_or(-1));
            valueTerms << QStringLiteral("EXISTS (SELECT 1 FROM Parts p WHERE p.Har = :%1 AND p.FNNP = t.FNN AND %2)")
                              .arg(har, comparison(QStringLiteral("p.Znach"), c, n, result.params));
        } else {
            rowTerms << comparison(treeColumn(c.field), c, n, result.params);
        }
    }
    // The row's own fields first: they are cheap and leave fewer rows to look values up for.
    const QStringList terms = rowTerms + valueTerms;
    result.sql = terms.join(QStringLiteral(" AND "));
    return result;
}

} // namespace ecat::search
