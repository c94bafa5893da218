/*
 * Turns order-document texts into numbers and numbers back into texts. printedNumber accepts only
 * a plain decimal text and also reports how many decimals it had. numberText prints a value with a
 * given count of decimals and the language's decimal sign.
 */
#include "orders/order_numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace ecat::orders {

namespace {

constexpr int kMostDigits = 12;

} // namespace

std::optional<PrintedNumber> printedNumber(const QString &text)
{
    // A leading zero before more digits fails the pattern, so "0012" stays a text while "0" and
    // "0,5" pass; a sign other than a leading minus fails too.
    static const QRegularExpression number(QStringLiteral("^(-?)(0|[1-9][0-9]*)(?:[.,]([0-9]+))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // Digits on both sides count: "1234567890,123" has 13 and is refused.
    if (whole.size() + fraction.size() > kMostDigits)
        return std::nullopt;
    bool ok = false;
    const QString plain = m.captured(1) + whole + QLatin1Char('.') + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return PrintedNumber{value, int(fraction.size())};
}

QString numberText(double value, int decimals, bool english)
{
    QString text = QString::number(value, 'f', decimals);
    if (!english)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace ecat::orders
