/*
 * Renders a number the way a spreadsheet's format code would show it, or gives up with nullopt.
 * The code is first split into sections at top-level ";", and the section is chosen by sign and
 * zero. That section is then scanned once into a prefix, integer tokens and decimal tokens, with
 * the literals after the last placeholder cut off as the suffix. The value is printed with as many
 * decimals as there are decimal placeholders, and its digits are then laid right to left over the
 * integer placeholders and left to right over the decimal ones. Grouping, trailing-zero handling
 * and the sign come last.
 */
#include "workbook/number_format.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace ecat::workbook {

namespace {

// The sections of a code split at ";" outside quotes, escapes and brackets.
QStringList sections(const QString &code)
{
    QStringList result;
    QString current;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A backslash outside quotes keeps itself and the next character together, so "\;" stays
        // inside the current section.
        if (c == QLatin1Char('\\') && !quoted && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        }
        // A bracket opened outside quotes stays open until its "]", so a ";" inside "[...]" does
        // not split the section.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        if (c == QLatin1Char(';') && !quoted && !bracket) {
            result << current;
            current.clear();
            continue;
        }
        current += c;
    }
    result << current;
    return result;
}

// A token of a section: a digit placeholder (0, # or ?) or literal text.
struct Token {
    QChar placeholder; // null for a literal
    QString literal;
};

} // namespace

std::optional<QString> formatNumber(double value, const QString &code)
{
    // NaN, the infinities and an empty code are left to the caller's shortest form.
    if (!std::isfinite(value) || code.isEmpty())
        return std::nullopt;
    const QStringList parts = sections(code);
    QString section = parts[0];
    bool minus = value < 0;
    // With two or more sections, a negative value uses the second one and prints its absolute
    // value. For example, -5 under "0;(0)" gives "(5)". Zero uses the third section only when
    // there are at least three.
    if (value < 0 && parts.size() >= 2) {
        section = parts[1];
        minus = false; // the negative section writes its own sign
    } else if (value == 0 && parts.size() >= 3) {
        section = parts[2];
    }
    // Any section that mentions General, in any letter case, falls back to the caller.
    if (section.contains(QLatin1String("General"), Qt::CaseInsensitive))
        return std::nullopt;

    // Integer tokens, decimal tokens, and the literals before and after the number.
    QList<Token> integer, decimals;
    QString prefix, suffix;
    bool inNumber = false, afterPoint = false, seenPlaceholder = false, grouping = false, percent = false;
    bool pendingComma = false;
    // A literal goes to the prefix until the first placeholder has been seen. After that it joins
    // the token list of the side of the point that is being scanned, so its position among the
    // digits is kept.
    auto literal = [&](const QString &text) {
        if (!seenPlaceholder)
            prefix += text;
        else if (afterPoint)
            decimals.append({QChar(), text});
        else
            integer.append({QChar(), text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        const char16_t u = c.unicode();
        if (u == '"') {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                return std::nullopt;
            literal(section.mid(i + 1, end - i - 1));
            i = end;
        } else if (u == '\\') {
            if (i + 1 < section.size())
                literal(QString(section[++i]));
        } else if (u == '_') {
            // An underscore takes the width of the next character: that character is skipped and a
            // single space stands in for it.
            ++i;
            literal(QStringLiteral(" "));
        } else if (u == '*') {
            ++i; // fill to the cell's width: nothing in a text
        } else if (u == '[') {
            const qsizetype end = section.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                return std::nullopt;
            const QString inner = section.mid(i + 1, end - i - 1);
            if (inner.startsWith(QLatin1Char('$'))) {
                const qsizetype dash = inner.indexOf(QLatin1Char('-'));
                // "[$€-407]" gives "€": the text between "$" and the first "-". With no "-", the
                // whole rest after "$" is taken.
                literal(inner.mid(1, dash < 0 ? -1 : dash - 1)); // currency symbol, locale dropped
            } else if (inner.isEmpty() || inner.front().isDigit() || inner.contains(QLatin1Char('<'))
                       || inner.contains(QLatin1Char('>')) || inner.contains(QLatin1Char('='))) {
                return std::nullopt; // conditions
            }
            i = end; // colours
        } else if (u == '0' || u == '#' || u == '?') {
            // A comma counts as grouping only when another placeholder follows it. Commas left
            // pending at the end of the section are refused below.
            if (pendingComma) {
                grouping = true;
                pendingComma = false;
            }
            seenPlaceholder = true;
            inNumber = true;
            (afterPoint ? decimals : integer).append({c, {}});
        } else if (u == '.' && inNumber && !afterPoint) {
            afterPoint = true;
        } else if (u == '.' && !seenPlaceholder && i + 1 < section.size()
                   && (section[i + 1] == QLatin1Char('0') || section[i + 1] == QLatin1Char('#') || section[i + 1] == QLatin1Char('?'))) {
            seenPlaceholder = true; // ".00": no integer digits
            inNumber = true;
            afterPoint = true;
        } else if (u == ',' && inNumber && !afterPoint) {
            pendingComma = true;
        } else if (u == '%') {
            percent = true;
            literal(QStringLiteral("%"));
        } else if (u == 'E' || u == 'e' || u == '/' || u == '@') {
            return std::nullopt; // scientific, fractions, text
        } else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            return std::nullopt; // letters of dates or unknown codes
        } else {
            literal(QString(c));
        }
    }
    if (pendingComma)
        return std::nullopt; // trailing commas scale by thousands
    if (!seenPlaceholder)
        return prefix; // a section of text alone

    // The literals after the last placeholder are the suffix.
    QList<Token> &last = afterPoint ? decimals : integer;
    // For example, in "0.00 \"р.\"" the quoted text follows the last decimal placeholder, so it
    // moves from the decimal tokens into the suffix.
    while (!last.isEmpty() && last.last().placeholder.isNull())
        suffix.prepend(last.takeLast().literal);

    int decimalPlaces = 0;
    for (const Token &t : decimals)
        decimalPlaces += t.placeholder.isNull() ? 0 : 1;
    if (decimalPlaces > 30)
        return std::nullopt;
    // A percent sign scales the value by 100 however many times it appears. Values of 1e15 and
    // above are refused, because beyond that point fixed notation would not show exact digits.
    const double shown = std::fabs(value) * (percent ? 100 : 1);
    if (shown >= 1e15)
        return std::nullopt;
    const QString fixed = QString::number(shown, 'f', decimalPlaces);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString intDigits = point < 0 ? fixed : fixed.left(point);
    const QString decDigits = point < 0 ? QString() : fixed.mid(point + 1);
    // A value such as 0.5 under "#.00" prints "0.50", whose integer part is the single digit "0".
    // Clearing it gives ".50", while "0.00" gets its "0" back from the leftmost placeholder.
    if (intDigits == QLatin1String("0"))
        intDigits.clear(); // a zero integer part shows only through "0" placeholders

    // Integer part: digits right-aligned over the placeholders, the rest before the first one.
    bool literalInside = false;
    for (const Token &t : integer)
        literalInside = literalInside || t.placeholder.isNull();
    // Grouping cannot be placed around literals that sit between the integer digits, so such codes
    // are left to the caller.
    if (grouping && literalInside)
        return std::nullopt;
    QString intText;
    qsizetype digit = intDigits.size();
    int placeholdersLeft = 0;
    for (const Token &t : integer)
        placeholdersLeft += t.placeholder.isNull() ? 0 : 1;
    // This walks from right to left. For 1234.5 under "#,##0.00", the three rightmost placeholders
    // take 4, 3 and 2, and the leftmost takes the rest, "1", giving "1234". Where there are more
    // placeholders than digits, a "0" placeholder prints 0, a "?" prints a space and a "#" prints
    // nothing.
    for (qsizetype k = integer.size() - 1; k >= 0; --k) {
        const Token &t = integer[k];
        if (t.placeholder.isNull()) {
            intText.prepend(t.literal);
            continue;
        }
        --placeholdersLeft;
        if (placeholdersLeft == 0) {
            // The leftmost placeholder takes every digit that is left.
            const QString rest = intDigits.left(digit);
            if (!rest.isEmpty())
                intText.prepend(rest);
            else if (t.placeholder == QLatin1Char('0'))
                intText.prepend(QLatin1Char('0'));
            else if (t.placeholder == QLatin1Char('?'))
                intText.prepend(QLatin1Char(' '));
            digit = 0;
        } else if (digit > 0) {
            intText.prepend(intDigits[--digit]);
        } else if (t.placeholder == QLatin1Char('0')) {
            intText.prepend(QLatin1Char('0'));
        } else if (t.placeholder == QLatin1Char('?')) {
            intText.prepend(QLatin1Char(' '));
        }
    }
    // Commas go between every three digits, counted from the right, after any leading spaces.
    // "1234" becomes "1,234".
    if (grouping) {
        QString grouped;
        const qsizetype firstDigit = intText.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
        const QString lead = firstDigit < 0 ? intText : intText.left(firstDigit);
        const QString digits = firstDigit < 0 ? QString() : intText.mid(firstDigit);
        for (qsizetype k = 0; k < digits.size(); ++k) {
            if (k > 0 && (digits.size() - k) % 3 == 0)
                grouped += QLatin1Char(',');
            grouped += digits[k];
        }
        intText = lead + grouped;
    }

    // Decimal part: digits left to right; trailing zeros under "#" vanish, under "?" are spaces.
    QString decText;
    QList<QString> pieces;
    qsizetype d = 0;
    for (const Token &t : decimals) {
        if (t.placeholder.isNull())
            pieces << t.literal;
        else
            pieces << QString(decDigits[d++]);
    }
    {
        // Trailing decimals are trimmed from the right until the first nonzero digit or "0"
        // placeholder is reached, passing over literals. For 2.5 under "0.##", the pieces are "5"
        // and "0"; the "0" under "#" is dropped, giving "2.5".
        qsizetype k = decimals.size() - 1;
        for (; k >= 0; --k) {
            const Token &t = decimals[k];
            if (t.placeholder.isNull())
                continue;
            if (pieces[k] != QLatin1String("0") || t.placeholder == QLatin1Char('0'))
                break;
            pieces[k] = t.placeholder == QLatin1Char('?') ? QStringLiteral(" ") : QString();
        }
    }
    decText = pieces.join(QString());
    const bool point_ = afterPoint;
    QString text = prefix + intText + (point_ ? QStringLiteral(".") + decText : QString()) + suffix;
    // No minus sign is added when every shown digit is zero. For example, -0.001 under "0.00"
    // gives "0.00" rather than "-0.00".
    const bool allZero = !QString(intText + decText).contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (minus && !allZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace ecat::workbook
