#pragma once

#include "picture/dxf_groups.h"

#include <QPointF>
#include <string>
#include <string_view>
#include <vector>

// The group stream of a text DXF file, the objects it is made of and the checks every value
// passes before the reader uses it. The one place that parses the stream.
namespace ecat::picture::dxf {

inline constexpr int kMaxValueBytes = 1000; // of one string value; longer ones are cut

// Splits the file into group pairs; stops at the first pair whose code is not a number.
// Codes outside 0..1071 (application data) are skipped.
class GroupScanner {
public:
    explicit GroupScanner(std::string_view data);
    bool next(Group &group);

private:
    std::string_view line();

    std::string_view m_data;
    size_t m_pos = 0;
};

// Kinds of group values by code: the reader takes reals, integers and strings of these codes
// and nothing else.
bool isRealCode(int code);
bool isIntCode(int code);
bool isStringCode(int code);

bool sameNoCase(std::string_view a, std::string_view b);
bool endsWithNoCase(std::string_view s, std::string_view end);
bool startsWithNoCase(std::string_view s, std::string_view start);
std::string upper(std::string_view text); // at most 255 bytes

// A string value as the reader keeps it: control characters but tabs dropped, at most
// kMaxValueBytes bytes, never ending in half a UTF-8 sequence.
std::string cleanText(std::string_view value);

// One object of the file: its type (upper case) and its groups in file order (comments left out).
struct Object {
    std::string type;
    std::vector<Group> groups;

    // The first group of a code, as written.
    const std::string_view *first(int code) const;
    std::string_view firstOr(int code, std::string_view otherwise) const;
    // The point of the first x (`xCode`) and y (`xCode` + 10) groups, 0 where missing or damaged.
    QPointF pointOf(int xCode) const;
    // Whether every real number of the object is finite and in range: objects that fail this
    // are left out.
    bool realsValid() const;

    // Values as the entity is read: the last group of a code wins; integers that are not numbers
    // count as missing, strings are cleaned. Reals are read unchecked (realsValid() first).
    bool has(int code) const;
    double real(int code, double otherwise) const;
    int integer(int code, int otherwise) const;
    std::string text(int code, std::string_view otherwise) const;
};

// What an entity takes from its object besides its geometry.
struct Attributes {
    std::string layer = "0";       // as written (bytes of the file's code page or UTF-8)
    int colour = 256;              // 256 by layer, 0 by block
    int width = -1;                // line weight: hundredths of a millimetre, -1 by layer, -2 by block, -3 default
    std::string linetype = "BYLAYER";
    double linetypeScale = 1;
    bool paperSpace = false;
    bool mirrored = false;         // extrusion towards -Z: x is reversed in the object's coordinates
};

// The attributes of an object read as it is (last group of each code wins).
Attributes attributesOf(const Object &object);
// The layer, colour and paper space of an object (its first groups of each), for what is drawn
// for it; everything else takes the default.
Attributes commonAttributes(const Object &object);

// A real number as it comes out of a computation: one that is not finite counts as 0.
inline double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

} // namespace ecat::picture::dxf
