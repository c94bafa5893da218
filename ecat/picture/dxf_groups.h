#pragma once

#include "picture/dxf_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

// The group pairs of a DXF file and the reading of their values.
namespace ecat::picture::dxf {

struct Group {
    int code = 0;
    std::string_view value;
};

// Blanks around codes, names and numbers; NUL and ^Z too, which some writers leave behind.
inline bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\0' || c == '\x1a';
}

inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

inline std::optional<double> parseReal(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    char buffer[65];
    for (size_t i = 0; i < text.size(); ++i)
        buffer[i] = text[i] == ',' ? '.' : text[i]; // some writers use a decimal comma
    double value = 0;
    const auto [end, ec] = std::from_chars(buffer, buffer + text.size(), value);
    if (ec != std::errc() || end != buffer + text.size() || !std::isfinite(value)
        || std::abs(value) > kDxfMaxCoordinate)
        return std::nullopt;
    return value;
}

inline std::optional<int> parseInt(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return int(std::clamp<long long>(value, -2'000'000'000LL, 2'000'000'000LL));
}

} // namespace ecat::picture::dxf
