#pragma once

#include <QString>
#include <optional>

// Numbers as the order document prints them.
namespace ecat::orders {

struct PrintedNumber {
    double value = 0;
    int decimals = 0;
};

// The number a whole text stands for: digits with at most one "." or "," before the decimals and
// an optional minus ("4,50", "1.5", "-3"). Codes made of digits stay texts: a leading zero
// ("0012") or more than twelve digits (a 13-digit FNN) are not numbers.
std::optional<PrintedNumber> printedNumber(const QString &text);

// A number with `decimals` digits after the decimal sign of the language: a comma in Russian,
// a point in English.
QString numberText(double value, int decimals, bool english);

} // namespace ecat::orders
