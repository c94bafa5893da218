/*
 * Splits a text DXF buffer into code and value pairs and reads typed values and attributes out of
 * objects built from them. GroupScanner::next pulls two lines at a time through line(), which ends
 * a line at "\n", "\r\n" or a lone "\r", and stops for good at a code line that is not a whole
 * number. Object's lookups work on groups the caller has already gathered: first() and pointOf()
 * take the earliest group of a code, while has(), real(), integer() and text() scan from the back
 * so the last one wins. cleanText() bounds every string that is kept.
 */
#include "picture/dxf_stream.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace ecat::picture::dxf {

GroupScanner::GroupScanner(std::string_view data) : m_data(data)
{
    // A UTF-8 byte order mark is skipped so that the first code line parses as a number.
    if (m_data.substr(0, 3) == "\xEF\xBB\xBF")
        m_pos = 3;
}

bool GroupScanner::next(Group &group)
{
    for (;;) {
        if (m_pos >= m_data.size())
            return false;
        const std::string_view codeText = trimmed(line());
        // A code on the last line ends the stream here instead of being paired with an empty
        // value.
        if (m_pos >= m_data.size())
            return false; // the end, or a code without its value
        const std::string_view value = line();
        int code = 0;
        // An empty code line, or one with anything after the digits, fails here and ends the walk
        // for good, since pairs cannot be lined up again after it.
        const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (ec != std::errc() || end != codeText.data() + codeText.size())
            return false; // damaged from here on
        // The whole pair is consumed and dropped: 1071 is kept, while 1072 or "-1" moves on to the
        // next pair.
        if (code < 0 || code > 1071)
            continue;
        group.code = code;
        group.value = value;
        return true;
    }
}

std::string_view GroupScanner::line()
{
    const size_t start = m_pos;
    size_t end = start;
    while (end < m_data.size() && m_data[end] != '\n' && m_data[end] != '\r')
        ++end;
    m_pos = end;
    // The returned view leaves out the line ending; one "\r", "\n" or "\r\n" is consumed.
    if (m_pos < m_data.size() && m_data[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_data.size() && m_data[m_pos] == '\n')
        ++m_pos;
    return m_data.substr(start, end - start);
}

bool isRealCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 210 && code <= 239);
}

bool isIntCode(int code)
{
    return code == 62 || code == 66 || code == 67 || (code >= 70 && code <= 79) || (code >= 90 && code <= 99)
        || code == 370;
}

bool isStringCode(int code)
{
    return code == 1 || code == 2 || code == 3 || code == 6 || code == 8;
}

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool endsWithNoCase(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && sameNoCase(s.substr(s.size() - end.size()), end);
}

bool startsWithNoCase(std::string_view s, std::string_view start)
{
    return s.size() >= start.size() && sameNoCase(s.substr(0, start.size()), start);
}

std::string upper(std::string_view text)
{
    // Only the first 255 bytes are kept, so two names that differ only after that come out equal.
    std::string out(text.substr(0, 255));
    for (char &c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string cleanText(std::string_view value)
{
    std::string text;
    text.reserve(std::min<size_t>(value.size(), kMaxValueBytes));
    bool cut = false;
    for (char c : value) {
        // The limit counts kept bytes, so dropped control characters do not use it up; cut is set
        // only when a byte remains after the limit is reached.
        if (text.size() >= size_t(kMaxValueBytes)) {
            cut = true;
            break;
        }
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
            text += c;
    }
    if (cut) { // do not leave half a UTF-8 sequence at the end
        // Example: a text cut after E2 82 steps back over 82 (following 1); E2 needs 2 following
        // bytes, so both are removed, while a complete sequence stays.
        size_t lead = text.size(), following = 0;
        while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
            --lead, ++following;
        if (lead > 0) {
            const auto first = static_cast<unsigned char>(text[lead - 1]);
            const size_t needed = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
            if (following < needed)
                text.resize(lead - 1);
        }
    }
    return text;
}

const std::string_view *Object::first(int code) const
{
    for (const Group &g : groups)
        if (g.code == code)
            return &g.value;
    return nullptr;
}

std::string_view Object::firstOr(int code, std::string_view otherwise) const
{
    const std::string_view *value = first(code);
    return value ? *value : otherwise;
}

QPointF Object::pointOf(int xCode) const
{
    const std::string_view *x = first(xCode), *y = first(xCode + 10);
    return QPointF(x ? parseReal(*x).value_or(0) : 0, y ? parseReal(*y).value_or(0) : 0);
}

bool Object::realsValid() const
{
    // Only real codes (10–59, 210–239) are checked, each group against parseReal; the first one it
    // rejects fails the whole object.
    for (const Group &g : groups)
        if (isRealCode(g.code) && !parseReal(g.value))
            return false;
    return true;
}

bool Object::has(int code) const
{
    // For integer codes a group whose value is not a number is passed over and an earlier one may
    // still count; other codes count on presence alone.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        if (g->code == code && (!isIntCode(code) || parseInt(g->value)))
            return true;
    return false;
}

double Object::real(int code, double otherwise) const
{
    // The last group decides even when it does not parse: the result is then 0, not `otherwise`.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        if (g->code == code)
            return parseReal(g->value).value_or(0);
    return otherwise;
}

int Object::integer(int code, int otherwise) const
{
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        if (g->code == code)
            if (const std::optional<int> v = parseInt(g->value))
                return *v;
    return otherwise;
}

std::string Object::text(int code, std::string_view otherwise) const
{
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        if (g->code == code)
            return cleanText(g->value);
    return std::string(otherwise);
}

namespace {

// A line weight given as a thickness (code 39) by old writers: its whole part.
int weightOfThickness(double thickness)
{
    char buffer[32];
    // One byte is held back for the terminator; strtol then takes the leading whole part, e.g.
    // 25.9 gives 25 and -0.5 gives 0.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, thickness);
    *end = '\0';
    return int(std::strtol(buffer, nullptr, 10));
}

} // namespace

Attributes attributesOf(const Object &object)
{
    Attributes a;
    bool thickness = false, weight = false;
    double thicknessValue = 0;
    QPointF normal;
    double normalZ = 1;
    // Later groups overwrite earlier ones, so the last of each code wins as in Object's accessors.
    for (const Group &g : object.groups) {
        switch (g.code) {
        case 8: a.layer = cleanText(g.value); break;
        case 6: a.linetype = cleanText(g.value); break;
        case 39: thickness = true; thicknessValue = parseReal(g.value).value_or(0); break;
        case 48: a.linetypeScale = parseReal(g.value).value_or(0); break;
        case 210: normal.setX(parseReal(g.value).value_or(0)); break;
        case 220: normal.setY(parseReal(g.value).value_or(0)); break;
        case 230: normalZ = parseReal(g.value).value_or(0); break;
        case 62: case 67: case 370:
            // A 62, 67 or 370 value that is not a number is ignored, keeping any earlier value.
            if (const std::optional<int> v = parseInt(g.value)) {
                if (g.code == 62)
                    a.colour = *v;
                else if (g.code == 67)
                    a.paperSpace = *v != 0;
                else
                    a.width = *v, weight = true;
            }
            break;
        default: break;
        }
    }
    // The thickness is used only when no valid 370 appeared anywhere in the object, whatever the
    // order of the two.
    if (thickness && !weight)
        a.width = weightOfThickness(thicknessValue);
    if (a.linetype.empty())
        a.linetype = "BYLAYER";
    // Extrusion (0, 0, -1) counts as mirrored; (0.1, 0, -1) does not, as its x is not under 1/64.
    a.mirrored = normalZ < 0 && std::abs(normal.x()) < 1.0 / 64 && std::abs(normal.y()) < 1.0 / 64;
    return a;
}

Attributes commonAttributes(const Object &object)
{
    Attributes a;
    if (const std::string_view *layer = object.first(8))
        a.layer = cleanText(*layer);
    // A colour that does not parse gives 256 (by layer), a paper space flag that does not parse
    // gives model space.
    if (const std::string_view *colour = object.first(62))
        a.colour = parseInt(*colour).value_or(256);
    if (const std::string_view *paper = object.first(67))
        a.paperSpace = parseInt(*paper).value_or(0) != 0;
    return a;
}

} // namespace ecat::picture::dxf
