// Reading DXF: a pre-pass that checks and normalises the group stream, then dxflib, whose
// callbacks fill our model.
//
// dxflib trusts the counts in a file (LWPOLYLINE 90, SPLINE 72/73/74, LEADER 76) when it
// allocates, indexes before the first vertex, loops forever on lines longer than its buffer and
// throws on some comments. So it only ever sees a stream written here: well-formed pairs, short
// lines, counts equal to what follows, only the objects we draw, finite numbers.

#include "picture/dxf_binary.h"
#include "picture/dxf_groups.h"
#include "picture/dxf_hatch.h"
#include "picture/dxf_model.h"
#include "picture/dxf_mtext.h"
#include "picture/dxf_spline.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "picture/pcx_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ecat::picture {

namespace {

using namespace dxf;

constexpr int kMaxValueBytes = 1000; // dxflib reads lines into a 1024-byte buffer
constexpr int kMaxListPoints = 20'000; // knots, fit and leader points of one entity
constexpr qint64 kMaxHatchSegments = 2'000'000; // pattern pieces of all hatches together
constexpr qint64 kLargestImageFile = 256LL * 1024 * 1024;
constexpr qint64 kLargestImagePixels = 50'000'000; // of all image files one drawing places

// Handles that mark the loops of a solid hatch, which the pre-pass writes as polylines. Handles
// from the file never reach dxflib, so only these can carry them.
constexpr int kHatchFillHandle = 0x7EC00001;     // the first loop of a hatch
constexpr int kHatchFillMoreHandle = 0x7EC00002; // a further loop of the same hatch
constexpr int kWipeoutHandle = 0x7EC00003;       // the area a wipeout masks
constexpr int kLineBatchHandle = 0x7EC00004;     // a point standing for the next batch of lines
constexpr int kImageHandle = 0x7EC00005;         // the frame of the next raster image
constexpr const char *kImageHandleText = "7EC00005";
constexpr int kMaxImages = 10'000;               // placed in one drawing
constexpr int kMaxImageFiles = 64;               // distinct files read for them
constexpr const char *kLineBatchHandleText = "7EC00004";
constexpr const char *kWipeoutHandleText = "7EC00003";
constexpr const char *kHatchFillHandleText = "7EC00001";
constexpr const char *kHatchFillMoreHandleText = "7EC00002";

// Splits the file into group pairs; stops at the first pair whose code is not a number.
class GroupScanner {
public:
    explicit GroupScanner(std::string_view data) : m_data(data)
    {
        if (m_data.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
    }

    bool next(Group &group)
    {
        for (;;) {
            if (m_pos >= m_data.size())
                return false;
            const std::string_view codeText = trimmed(line());
            if (m_pos >= m_data.size())
                return false; // the end, or a code without its value
            const std::string_view value = line();
            int code = 0;
            const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
            if (ec != std::errc() || end != codeText.data() + codeText.size())
                return false; // damaged from here on
            if (code < 0 || code > 1071)
                continue; // application codes dxflib has no use for
            group.code = code;
            group.value = value;
            return true;
        }
    }

private:
    std::string_view line()
    {
        const size_t start = m_pos;
        size_t end = start;
        while (end < m_data.size() && m_data[end] != '\n' && m_data[end] != '\r')
            ++end;
        m_pos = end;
        if (m_pos < m_data.size() && m_data[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_data.size() && m_data[m_pos] == '\n')
            ++m_pos;
        return m_data.substr(start, end - start);
    }

    std::string_view m_data;
    size_t m_pos = 0;
};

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
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(uchar(x)) == std::tolower(uchar(y)); });
}

bool endsWithNoCase(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && sameNoCase(s.substr(s.size() - end.size()), end);
}

bool startsWithNoCase(std::string_view s, std::string_view start)
{
    return s.size() >= start.size() && sameNoCase(s.substr(0, start.size()), start);
}

// The pre-pass: collects one object (a 0 group and what follows) at a time and writes the
// ones we draw, checked, for dxflib.
class Sanitizer {
public:
    explicit Sanitizer(std::string_view data) : m_scanner(data)
    {
        m_out.reserve(data.size() + 64);
        m_out += "999\ndxflib 3.26.4.0\n"; // sets dxflib's otherwise uninitialised file version
    }

    void run()
    {
        Group group;
        bool inObject = false;
        while (m_scanner.next(group)) {
            if (group.code == 0) {
                if (inObject && !flush()) {
                    inObject = false;
                    break;
                }
                m_type = std::string(trimmed(group.value).substr(0, 32));
                for (char &c : m_type)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                m_groups.clear();
                inObject = true;
            } else if (inObject && group.code != 999) {
                m_groups.push_back(group);
            }
        }
        if (inObject)
            flush();
        if (m_polyface)
            writePolyface();
        m_out += "0\nEOF\n";
    }

    std::string &output() { return m_out; }
    bool sawSection() const { return m_sawSection; }
    const std::string &codePage() const { return m_codePage; }
    // The line types of the file (name as written, dashes) and its $LTSCALE.
    std::vector<std::pair<std::string, DxfLinetype>> &linetypes() { return m_linetypes; }
    double linetypeScale() const { return m_linetypeScale; }
    // A raster image as placed: `definition` is the handle of its IMAGEDEF.
    struct PlacedImage {
        DxfImage image;
        std::string definition;
    };
    std::vector<PlacedImage> &images() { return m_images; }
    // IMAGEDEF handles (upper case) to the file names they give, as written.
    const std::unordered_map<std::string, std::string> &imageFiles() const { return m_imageFiles; }
    // The batches of lines that the marked points stand for, in stream order.
    std::vector<std::vector<QLineF>> &lineBatches() { return m_lineBatches; }

private:
    enum class Section { None, Header, Tables, Blocks, Entities, Other };

    // Returns false once the file's end or the entity limit is reached.
    bool flush()
    {
        if (m_type == "EOF")
            return false;
        if (m_type == "SECTION" || m_type == "ENDSEC")
            closeBlock();
        if (m_type == "SECTION") {
            m_sawSection = true;
            m_section = Section::Other;
            for (const Group &g : m_groups) {
                if (g.code != 2)
                    continue;
                const std::string_view name = trimmed(g.value);
                if (name == "HEADER")
                    m_section = Section::Header;
                else if (name == "TABLES")
                    m_section = Section::Tables;
                else if (name == "BLOCKS")
                    m_section = Section::Blocks;
                else if (name == "ENTITIES")
                    m_section = Section::Entities;
                break;
            }
            if (m_section == Section::Header)
                readHeader();
            return true;
        }
        if (m_type == "ENDSEC") {
            m_section = Section::None;
            return true;
        }
        if (m_type == "IMAGEDEF") {
            readImageDefinition();
            return true;
        }
        if (m_section == Section::Header || m_section == Section::Other)
            return true;
        if (m_section == Section::Tables && m_type == "LTYPE") {
            readLinetype();
            return true;
        }
        if (m_section == Section::Tables && m_type != "LAYER")
            return true;
        if (++m_objects > kDxfMaxEntities + kDxfMaxEntities / 2)
            return false; // keep what came before
        if (m_type == "LAYER") {
            writeFiltered("LAYER");
            return true;
        }
        // A polyface mesh is gathered from its POLYLINE, VERTEX and SEQEND and drawn as the
        // edges of its faces.
        if (m_polyface) {
            if (m_type == "VERTEX") {
                addPolyfaceVertex();
                return true;
            }
            writePolyface();
            if (m_type == "SEQEND")
                return true;
        }
        if (m_type == "POLYLINE" && (parseInt(findOr(70, "0")).value_or(0) & 64)) {
            beginPolyface();
            return true;
        }
        if (m_type == "BLOCK") {
            closeBlock();
            if (const std::string_view *name = find(2); name && m_blockNames.size() < size_t(kDxfMaxEntities))
                m_blockNames.insert(upper(trimmed(*name)));
        }
        m_blockOpen = (m_blockOpen || m_type == "BLOCK") && m_type != "ENDBLK";
        // Each kind of object we draw, and how it is written for dxflib.
        using Writer = void (Sanitizer::*)();
        static const std::unordered_map<std::string_view, Writer> writers = {
            {"BLOCK", &Sanitizer::writeAsIs}, {"ENDBLK", &Sanitizer::writeAsIs}, {"POINT", &Sanitizer::writeAsIs},
            {"LINE", &Sanitizer::writeLine}, {"POLYLINE", &Sanitizer::writeAsIs}, {"VERTEX", &Sanitizer::writeAsIs},
            {"SEQEND", &Sanitizer::writeAsIs}, {"ARC", &Sanitizer::writeAsIs}, {"CIRCLE", &Sanitizer::writeAsIs},
            {"ELLIPSE", &Sanitizer::writeAsIs}, {"INSERT", &Sanitizer::writeAsIs}, {"TEXT", &Sanitizer::writeAsIs},
            {"3DFACE", &Sanitizer::writeAsIs}, {"XLINE", &Sanitizer::writeAsIs}, {"RAY", &Sanitizer::writeAsIs},
            {"MTEXT", &Sanitizer::writeMText}, {"ATTRIB", &Sanitizer::writeAttribute},
            {"SOLID", &Sanitizer::writeSolid}, {"TRACE", &Sanitizer::writeSolid},
            {"LWPOLYLINE", &Sanitizer::writeLwPolyline}, {"SPLINE", &Sanitizer::writeSpline},
            {"LEADER", &Sanitizer::writeLeader}, {"DIMENSION", &Sanitizer::writeDimension},
            {"HATCH", &Sanitizer::writeHatch}, {"MULTILEADER", &Sanitizer::writeMultiLeader},
            {"MLEADER", &Sanitizer::writeMultiLeader}, {"ACAD_TABLE", &Sanitizer::writeTable},
            {"WIPEOUT", &Sanitizer::writeWipeout}, {"TOLERANCE", &Sanitizer::writeTolerance},
            {"ARC_DIMENSION", &Sanitizer::writeDimension}, {"IMAGE", &Sanitizer::writeImage},
            {"MLINE", &Sanitizer::writeMLine},
        };
        if (const auto it = writers.find(m_type); it != writers.end())
            (this->*(it->second))();
        return true;
    }

    // An object dxflib reads as it is, its numbers checked.
    void writeAsIs() { writeFiltered(m_type); }

    // A block left open ends with its section, not with the entities that follow.
    void closeBlock()
    {
        if (m_blockOpen)
            put(0, "ENDBLK");
        m_blockOpen = false;
    }

    // Line types are kept here, not given to dxflib: the model takes them as they are.
    void readLinetype()
    {
        const std::string_view *name = find(2);
        if (!name || m_linetypes.size() >= 4096)
            return;
        DxfLinetype linetype;
        for (const Group &g : m_groups)
            if (g.code == 49 && linetype.dashes.size() < size_t(kDxfMaxDashes))
                linetype.dashes.push_back(parseReal(g.value).value_or(0));
        m_linetypes.emplace_back(std::string(trimmed(*name).substr(0, 255)), std::move(linetype));
    }

    void readHeader()
    {
        for (size_t i = 0; i + 1 < m_groups.size(); ++i) {
            if (m_groups[i].code == 9 && m_groups[i + 1].code == 40
                && (trimmed(m_groups[i].value) == "$DIMASZ" || trimmed(m_groups[i].value) == "$DIMSCALE"
                    || trimmed(m_groups[i].value) == "$DIMTXT")) {
                const std::string_view name = trimmed(m_groups[i].value);
                const double value = std::max(0.0, parseReal(m_groups[i + 1].value).value_or(0));
                (name == "$DIMASZ" ? m_arrowSize : name == "$DIMTXT" ? m_textSize : m_dimScale) = value;
            }
            if (m_groups[i].code == 9 && trimmed(m_groups[i].value) == "$LTSCALE" && m_groups[i + 1].code == 40) {
                const double scale = parseReal(m_groups[i + 1].value).value_or(1);
                m_linetypeScale = scale > 0 ? scale : 1;
            }
            if (m_groups[i].code == 9 && trimmed(m_groups[i].value) == "$DWGCODEPAGE"
                && m_groups[i + 1].code == 3)
                m_codePage = std::string(trimmed(m_groups[i + 1].value).substr(0, 32));
        }
    }

    void put(int code, std::string_view value)
    {
        char buffer[16];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, code);
        m_out.append(buffer, end);
        m_out += '\n';
        m_out.append(value);
        m_out += '\n';
    }

    void putInt(int code, long long value)
    {
        char buffer[24];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        put(code, std::string_view(buffer, size_t(end - buffer)));
    }

    void putReal(int code, double value)
    {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        put(code, std::string_view(buffer, size_t(end - buffer)));
    }

    // Writes a group in the form dxflib expects; numbers it cannot use are left out. False when
    // a real number is not finite, so the caller can drop the whole object.
    bool putChecked(int code, std::string_view value)
    {
        if (isRealCode(code)) {
            const std::optional<double> v = parseReal(value);
            if (!v)
                return false;
            putReal(code, *v);
        } else if (isIntCode(code)) {
            if (const std::optional<int> v = parseInt(value))
                putInt(code, *v);
        } else if (isStringCode(code)) {
            std::string text;
            text.reserve(std::min<size_t>(value.size(), kMaxValueBytes));
            bool cut = false;
            for (char c : value) {
                if (text.size() >= size_t(kMaxValueBytes)) {
                    cut = true;
                    break;
                }
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                    text += c;
            }
            if (cut) { // do not leave half a UTF-8 sequence at the end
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
            put(code, text);
        }
        return true;
    }

    bool allNumbersValid(const std::vector<Group> &groups) const
    {
        for (const Group &g : groups)
            if (isRealCode(g.code) && !parseReal(g.value))
                return false;
        return true;
    }

    // An object with its groups as they are, numbers checked; dropped when one is not finite.
    // Each number is parsed once: what was written of a dropped object is taken back.
    void writeFiltered(std::string_view type)
    {
        const size_t mark = m_out.size();
        put(0, type);
        for (const Group &g : m_groups) {
            if (!putChecked(g.code, g.value)) {
                m_out.resize(mark);
                return;
            }
        }
    }

    const std::string_view *find(int code) const
    {
        for (const Group &g : m_groups)
            if (g.code == code)
                return &g.value;
        return nullptr;
    }

    void writeSolid()
    {
        // Three corners mean a triangle: the fourth is the third.
        const bool triangle = !find(13);
        const size_t mark = m_out.size();
        put(0, m_type);
        for (const Group &g : m_groups) {
            if (!putChecked(g.code, g.value)) {
                m_out.resize(mark);
                return;
            }
            if (triangle && (g.code == 12 || g.code == 22))
                putChecked(g.code + 1, g.value);
        }
    }

    void writeAttribute()
    {
        const std::string_view *flags = find(70);
        if (flags && (parseInt(*flags).value_or(0) & 1))
            return; // invisible
        writeFiltered("ATTRIB");
    }

    void writeMText()
    {
        if (!allNumbersValid(m_groups))
            return;
        // dxflib turns the direction vector into an angle without its quadrant; give it the angle.
        const std::string_view *angle = find(50);
        const std::string_view *dx = find(11);
        const std::string_view *dy = find(21);
        put(0, "MTEXT");
        for (const Group &g : m_groups)
            if (g.code != 11 && g.code != 21 && g.code != 31)
                putChecked(g.code, g.value);
        if (!angle && dx && dy) {
            const double x = parseReal(*dx).value_or(1), y = parseReal(*dy).value_or(0);
            if (x != 0 || y != 0)
                putReal(50, std::atan2(y, x) * 180 / M_PI);
        }
    }

    std::string_view findOr(int code, std::string_view otherwise) const
    {
        const std::string_view *value = find(code);
        return value ? *value : otherwise;
    }

    void beginPolyface()
    {
        m_polyface = true;
        m_polyfaceCommon = commonGroups();
        m_meshPoints.clear();
        m_faceEdges.clear();
    }

    // A vertex of the mesh (flags 128 + 64) or a face naming up to four of them (128), where a
    // negative number hides the edge that starts there.
    void addPolyfaceVertex()
    {
        const int flags = parseInt(findOr(70, "0")).value_or(0);
        if ((flags & 128) && (flags & 64)) {
            if (m_meshPoints.size() < size_t(kDxfMaxPolylineVertices))
                m_meshPoints.emplace_back(parseReal(findOr(10, "0")).value_or(0), parseReal(findOr(20, "0")).value_or(0));
            return;
        }
        if (!(flags & 128))
            return;
        int corners[4];
        int count = 0;
        for (int code : {71, 72, 73, 74})
            if (const std::string_view *value = find(code))
                if (const int index = parseInt(*value).value_or(0); index != 0)
                    corners[count++] = index;
        for (int i = 0; i < count && m_faceEdges.size() < size_t(kDxfMaxEntities); ++i) {
            if (corners[i] < 0 || count < 2)
                continue;
            const int from = std::abs(corners[i]), to = std::abs(corners[(i + 1) % count]);
            m_faceEdges.emplace_back(std::min(from, to), std::max(from, to));
        }
    }

    void writePolyface()
    {
        m_polyface = false;
        std::sort(m_faceEdges.begin(), m_faceEdges.end());
        m_faceEdges.erase(std::unique(m_faceEdges.begin(), m_faceEdges.end()), m_faceEdges.end());
        for (const auto &[from, to] : m_faceEdges) {
            if (from < 1 || to < 1 || size_t(from) > m_meshPoints.size() || size_t(to) > m_meshPoints.size()
                || from == to)
                continue;
            const QPointF a = m_meshPoints[size_t(from - 1)], b = m_meshPoints[size_t(to - 1)];
            writeLine(a, b, m_polyfaceCommon);
        }
        m_meshPoints.clear();
        m_faceEdges.clear();
    }

    // A hatch as dxflib's entities: the loops of a solid fill as marked closed polylines, the
    // lines of a pattern as the pieces that lie inside the loops.
    void writeHatch()
    {
        if (!allNumbersValid(m_groups) || m_hatchSegments >= kMaxHatchSegments)
            return;
        const std::optional<Hatch> hatch = parseHatch(m_groups);
        if (!hatch)
            return;
        const std::vector<Group> common = commonGroups();
        const std::string_view *extrusionZ = find(230);
        const double mirror = extrusionZ && parseReal(*extrusionZ).value_or(1) < 0 ? -1 : 1;
        const auto putCommon = [&] {
            for (const Group &g : common)
                putChecked(g.code, g.value);
        };
        if (hatch->solid) {
            bool first = true;
            for (const std::vector<QPointF> &loop : hatch->loops) {
                put(0, "LWPOLYLINE");
                put(5, first ? kHatchFillHandleText : kHatchFillMoreHandleText);
                putCommon();
                putInt(70, 1);
                putInt(90, qint64(loop.size()));
                for (QPointF p : loop) {
                    putReal(10, mirror * p.x());
                    putReal(20, p.y());
                }
                first = false;
            }
            return;
        }
        // The pieces go to the model directly, not through text: a point marks their place in
        // the stream (and so their block, layer and colour), the builder takes the batch there.
        std::vector<QLineF> pieces = hatchPatternSegments(*hatch, std::min<qint64>(kHatchMostSegments,
                                                                                   kMaxHatchSegments - m_hatchSegments));
        if (pieces.empty())
            return;
        m_hatchSegments += qint64(pieces.size());
        if (mirror < 0)
            for (QLineF &piece : pieces)
                piece = QLineF(-piece.x1(), piece.y1(), -piece.x2(), piece.y2());
        put(0, "POINT");
        put(5, kLineBatchHandleText);
        putCommon();
        putReal(10, pieces.front().x1());
        putReal(20, pieces.front().y1());
        m_lineBatches.push_back(std::move(pieces));
    }

    // A line goes to the model directly, like a hatch's pieces: dxflib reads every number
    // through a string stream, the larger part of reading a drawing of many lines. What it
    // cannot take as it is (a number twice, or not a number) goes the usual way.
    void writeLine()
    {
        double ends[4] = {0, 0, 0, 0};
        bool seen[4] = {false, false, false, false};
        for (const Group &g : m_groups) {
            const bool height = g.code == 30 || g.code == 31;
            const int at = g.code == 10 ? 0 : g.code == 20 ? 1 : g.code == 11 ? 2 : g.code == 21 ? 3 : -1;
            if (at < 0 && !height)
                continue;
            const std::optional<double> v = parseReal(g.value);
            if (height && v)
                continue;
            if (height || seen[at] || !v || !std::isfinite(*v)) {
                writeAsIs();
                return;
            }
            ends[at] = *v;
            seen[at] = true;
        }
        const size_t mark = m_out.size();
        put(0, "POINT");
        put(5, kLineBatchHandleText);
        for (const Group &g : m_groups) {
            if (g.code == 5 || (g.code >= 10 && g.code <= 31 && g.code % 10 <= 1))
                continue;
            if (!putChecked(g.code, g.value)) {
                m_out.resize(mark);
                return;
            }
        }
        m_lineBatches.push_back({QLineF(ends[0], ends[1], ends[2], ends[3])});
    }

    static std::string upper(std::string_view text)
    {
        std::string out(text.substr(0, 255));
        for (char &c : out)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }

    QPointF pointOf(int xCode) const
    {
        const std::string_view *x = find(xCode), *y = find(xCode + 10);
        return QPointF(x ? parseReal(*x).value_or(0) : 0, y ? parseReal(*y).value_or(0) : 0);
    }

    void readImageDefinition()
    {
        const std::string_view *handle = find(5), *name = find(1);
        if (!handle || !name || m_imageFiles.size() >= size_t(kMaxImages))
            return;
        m_imageFiles.emplace(upper(trimmed(*handle)), std::string(trimmed(*name).substr(0, 1000)));
    }

    // A raster image: its frame, a marked closed polyline that stands for the picture once its
    // file is read.
    void writeImage()
    {
        if (!allNumbersValid(m_groups) || m_images.size() >= size_t(kMaxImages))
            return;
        PlacedImage placed;
        placed.image.origin = pointOf(10);
        placed.image.u = pointOf(11);
        placed.image.v = pointOf(12);
        const QPointF size = pointOf(13);
        placed.image.pixels = QSizeF(size.x() > 0 ? size.x() : 1, size.y() > 0 ? size.y() : 1);
        if (const std::string_view *definition = find(340))
            placed.definition = upper(trimmed(*definition));
        const QPointF w = placed.image.u * placed.image.pixels.width(), h = placed.image.v * placed.image.pixels.height();
        const QPointF o = placed.image.origin;
        put(0, "LWPOLYLINE");
        put(5, kImageHandleText);
        for (const Group &g : commonGroups())
            putChecked(g.code, g.value);
        putInt(70, 1);
        putInt(90, 4);
        for (QPointF p : {o, o + w, o + w + h, o + h}) {
            putReal(10, p.x());
            putReal(20, p.y());
        }
        m_images.push_back(std::move(placed));
    }

    // A wipeout: the polygon it masks, as a marked closed polyline that the painter fills with
    // the ground's white. Its clip vertices are pixels of an image whose origin is the top-left
    // pixel's centre, y down; the image spans u and v from the insertion point.
    void writeWipeout()
    {
        if (!allNumbersValid(m_groups))
            return;
        const QPointF origin = pointOf(10), u = pointOf(11), v = pointOf(12), size = pointOf(13);
        std::vector<QPointF> clip;
        for (size_t i = 0; i + 1 < m_groups.size() && clip.size() < size_t(kMaxListPoints); ++i)
            if (m_groups[i].code == 14 && m_groups[i + 1].code == 24)
                clip.emplace_back(parseReal(m_groups[i].value).value_or(0), parseReal(m_groups[i + 1].value).value_or(0));
        const double w = size.x() > 0 ? size.x() : 1, h = size.y() > 0 ? size.y() : 1;
        if (clip.size() == 2) // a rectangle by two corners
            clip = {clip[0], QPointF(clip[1].x(), clip[0].y()), clip[1], QPointF(clip[0].x(), clip[1].y())};
        if (clip.size() < 3)
            clip = {QPointF(-0.5, -0.5), QPointF(w - 0.5, -0.5), QPointF(w - 0.5, h - 0.5), QPointF(-0.5, h - 0.5)};
        put(0, "LWPOLYLINE");
        put(5, kWipeoutHandleText);
        for (const Group &g : commonGroups())
            putChecked(g.code, g.value);
        putInt(70, 1);
        putInt(90, qsizetype(clip.size()));
        for (QPointF p : clip) {
            const QPointF world = origin + u * (p.x() + 0.5) + v * (h - 0.5 - p.y());
            putReal(10, world.x());
            putReal(20, world.y());
        }
    }

    // A multiline: one polyline per element, each vertex moved along its miter by the element's
    // offset there (the first parameter of the element at that vertex, scale included).
    void writeMLine()
    {
        if (!allNumbersValid(m_groups))
            return;
        struct Vertex {
            QPointF at;
            QPointF miter;
            std::vector<double> offsets; // one per element
        };
        std::vector<Vertex> vertices;
        bool firstParameter = false;
        for (size_t i = 0; i < m_groups.size() && vertices.size() < size_t(kMaxListPoints); ++i) {
            const Group &g = m_groups[i];
            const double value = parseReal(g.value).value_or(0);
            if (g.code == 11)
                vertices.push_back({QPointF(value, 0), QPointF(), {}});
            else if (vertices.empty())
                continue;
            else if (g.code == 21)
                vertices.back().at.setY(value);
            else if (g.code == 13)
                vertices.back().miter.setX(value);
            else if (g.code == 23)
                vertices.back().miter.setY(value);
            else if (g.code == 74)
                firstParameter = true;
            else if (g.code == 41 && firstParameter) {
                if (vertices.back().offsets.size() < 16)
                    vertices.back().offsets.push_back(value);
                firstParameter = false;
            }
        }
        if (vertices.size() < 2)
            return;
        size_t elements = vertices.front().offsets.size();
        for (const Vertex &v : vertices)
            elements = std::min(elements, v.offsets.size());
        const bool closed = (parseInt(findOr(71, "0")).value_or(0) & 2) != 0;
        const std::vector<Group> common = commonGroups();
        for (size_t e = 0; e < elements; ++e) {
            put(0, "LWPOLYLINE");
            for (const Group &g : common)
                putChecked(g.code, g.value);
            putInt(70, closed ? 1 : 0);
            putInt(90, qsizetype(vertices.size()));
            for (const Vertex &v : vertices) {
                const QPointF p = v.at + v.miter * v.offsets[e];
                putReal(10, p.x());
                putReal(20, p.y());
            }
        }
    }

    // A feature control frame: rows ("^J") of boxes ("%%v"), each with its text, the geometric
    // symbols of the GDT font ({\Fgdt;j}) written as the Unicode signs they stand for. The texts
    // keep their bytes: the file's code page decodes them later like every other text.
    void writeTolerance()
    {
        const std::string_view *given = find(1);
        if (!given || !allNumbersValid(m_groups))
            return;
        const std::vector<Group> common = commonGroups();
        const double h = (m_textSize > 0 ? m_textSize : 0.18) * (m_dimScale > 0 ? m_dimScale : 1);
        const double rowHeight = 2 * h;
        const QPointF origin = pointOf(10);
        QPointF x = pointOf(11);
        if (x.isNull())
            x = QPointF(1, 0);
        x /= std::hypot(x.x(), x.y());
        const QPointF y(-x.y(), x.x());
        const double angle = std::atan2(x.y(), x.x()) * 180 / M_PI;
        const auto line = [&](QPointF a, QPointF b) { writeLine(a, b, common); };
        const QByteArray text = QByteArray::fromRawData(given->data(), qsizetype(given->size()));
        int row = 0;
        for (const QByteArray &rowText : text.split('^')) {
            // Rows are "^J" apart: each piece after the first begins with the J.
            const QByteArray cells = row == 0 ? rowText : rowText.mid(1);
            double left = 0;
            const double top = rowHeight / 2 - row * rowHeight; // the insertion point is the first row's middle
            for (const QByteArray &cell : splitCells(cells)) {
                int characters = 0;
                const QByteArray shown = gdtSymbols(cell.trimmed(), &characters);
                if (shown.isEmpty())
                    continue;
                const double width = std::max(rowHeight, characters * h * 0.75 + h);
                const auto at = [&](double u, double v) { return origin + x * u + y * v; };
                line(at(left, top), at(left + width, top));
                line(at(left + width, top), at(left + width, top - rowHeight));
                line(at(left + width, top - rowHeight), at(left, top - rowHeight));
                line(at(left, top - rowHeight), at(left, top));
                const QPointF centre = at(left + width / 2, top - rowHeight / 2);
                put(0, "MTEXT");
                for (const Group &g : common)
                    putChecked(g.code, g.value);
                putReal(10, centre.x());
                putReal(20, centre.y());
                putReal(40, h);
                putInt(71, 5);
                putReal(50, angle);
                putChecked(1, std::string_view(shown.constData(), size_t(shown.size())));
                left += width;
            }
            if (++row >= 8)
                break;
        }
    }

    static QList<QByteArray> splitCells(const QByteArray &row)
    {
        QList<QByteArray> cells;
        qsizetype from = 0;
        for (qsizetype at; (at = row.indexOf("%%v", from)) >= 0; from = at + 3)
            cells << row.mid(from, at - from);
        cells << row.mid(from);
        return cells;
    }

    // A cell's text with each {\Fgdt;x} written as \U+XXXX; `characters` counts what shows.
    static QByteArray gdtSymbols(const QByteArray &cell, int *characters)
    {
        static const char *const signs[26] = {
            "2220", "27C2", "23E5", "2313", "25CB", "2225", "232D", "2197", "232F", "2316", "2312", "24C1", "24C2",
            "2300", nullptr, "24C5", nullptr, "25CE", "24C8", "2330", "23E4", nullptr, nullptr, nullptr, nullptr, nullptr};
        QByteArray out;
        *characters = 0;
        for (qsizetype i = 0; i < cell.size();) {
            if (cell.mid(i, 7) == "{\\Fgdt;" && i + 8 < cell.size() && cell[i + 8] == '}' && cell[i + 7] >= 'a'
                && cell[i + 7] <= 'z' && signs[cell[i + 7] - 'a']) {
                out += QByteArray("\\U+") + signs[cell[i + 7] - 'a'];
                i += 9;
            } else {
                out += cell[i++];
            }
            ++*characters;
        }
        return out;
    }

    // A table is drawn through its block of lines and texts, placed at its insertion point.
    void writeTable()
    {
        const std::string_view *block = find(2);
        if (!block || trimmed(*block).empty() || !allNumbersValid(m_groups))
            return;
        put(0, "INSERT");
        for (const Group &g : commonGroups())
            putChecked(g.code, g.value);
        putChecked(2, *block);
        const QPointF at = pointOf(10);
        putReal(10, at.x());
        putReal(20, at.y());
    }

    void writeDimension()
    {
        if (!allNumbersValid(m_groups))
            return;
        // Drawn through its block, placed at the origin like an insert, when the file has it;
        // otherwise from its definition points.
        const std::string_view *block = find(2);
        if (block && !trimmed(*block).empty() && m_blockNames.count(upper(trimmed(*block)))) {
            put(0, "INSERT");
            for (const Group &g : m_groups)
                if (g.code == 2 || g.code == 8 || g.code == 62 || g.code == 67)
                    putChecked(g.code, g.value);
            put(10, "0");
            put(20, "0");
            return;
        }
        writeDimensionGeometry();
    }

    // Linear, aligned, radial, diametric, angular and ordinate dimensions drawn from their
    // points: extension lines, the dimension line or arc with its arrows and the measured or
    // given text.
    void writeDimensionGeometry()
    {
        const std::vector<Group> common = commonGroups();
        const int flags = parseInt(findOr(70, "0")).value_or(0);
        const int type = flags & 7;
        const double arrow = arrowSize();
        const auto line = [&](QPointF a, QPointF b) { writeLine(a, b, common); };
        double measured = 0;
        double textAngle = 0;
        std::string prefix; // "R" for a radius, the diameter sign's code for a diameter
        std::string suffix;
        int decimals = 2;
        double given = 0; // a measurement the file holds, in the units shown
        const double textHeight = (m_textSize > 0 ? m_textSize : 0.18) * (m_dimScale > 0 ? m_dimScale : 1);
        QPointF textAt = pointOf(11);
        // Some writers leave the text point at 0, 0 for the block to place the text: without the
        // block, an arc's text goes just outside its middle.
        const bool textPlaced = (flags & 128) || (find(11) && textAt != QPointF());
        const auto arcText = [&](QPointF c, double radius, Sweep sweep) {
            if (!textPlaced) {
                const double middle = sweep.start + sweep.sweep / 2;
                textAt = c + QPointF(std::cos(middle), std::sin(middle)) * (radius + textHeight);
            }
            textAngle = readableAngle(std::atan2(textAt.y() - c.y(), textAt.x() - c.x()) - M_PI / 2);
        };
        if (const std::string_view *actual = find(42))
            given = std::max(0.0, parseReal(*actual).value_or(0));
        if (m_type == "ARC_DIMENSION") {
            const QPointF c = pointOf(15), p1 = pointOf(13), p2 = pointOf(14), at = pointOf(10);
            const std::optional<Sweep> sweep = sweepThrough(p1 - c, p2 - c, at - c);
            if (!sweep)
                return;
            const double radius = std::hypot(at.x() - c.x(), at.y() - c.y());
            writeDimensionArc(c, radius, *sweep, p1, p2, common);
            measured = std::hypot(p1.x() - c.x(), p1.y() - c.y()) * sweep->sweep;
            prefix = "\\U+2312";
            arcText(c, radius, *sweep);
        } else if (type == 0 || type == 1) {
            const QPointF p1 = pointOf(13), p2 = pointOf(14), at = pointOf(10);
            QPointF d = type == 1 ? p2 - p1 : QPointF(std::cos(parseReal(findOr(50, "0")).value_or(0) * M_PI / 180),
                                                      std::sin(parseReal(findOr(50, "0")).value_or(0) * M_PI / 180));
            const double norm = std::hypot(d.x(), d.y());
            if (!(norm > 0))
                return;
            d /= norm;
            const auto onLine = [&](QPointF p) {
                return at + d * ((p.x() - at.x()) * d.x() + (p.y() - at.y()) * d.y());
            };
            const QPointF q1 = onLine(p1), q2 = onLine(p2);
            line(p1, q1);
            line(p2, q2);
            line(q1, q2);
            writeArrow(q1, q2, arrow, common);
            writeArrow(q2, q1, arrow, common);
            measured = std::hypot(q2.x() - q1.x(), q2.y() - q1.y());
            textAngle = readableAngle(std::atan2(d.y(), d.x()));
        } else if (type == 3 || type == 4) {
            const QPointF a = pointOf(10), b = pointOf(15);
            if (a == b)
                return;
            line(a, b);
            writeArrow(b, a, arrow, common);
            if (type == 3)
                writeArrow(a, b, arrow, common);
            measured = std::hypot(b.x() - a.x(), b.y() - a.y());
            prefix = type == 3 ? "%%c" : "R";
        } else if (type == 2 || type == 5) {
            // Two lines (13-14 and 15-10) meeting at their crossing, or a vertex (15) and two
            // points (13, 14); the arc passes through 16 or 10.
            QPointF c, r1, r2, at;
            if (type == 2) {
                const QPointF a1 = pointOf(13), b1 = pointOf(14), a2 = pointOf(15), b2 = pointOf(10);
                const QPointF u = b1 - a1, v = b2 - a2;
                const double det = u.x() * v.y() - u.y() * v.x();
                if (!(std::abs(det) > 1e-12 * (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y()))))
                    return; // parallel lines make no angle
                const QPointF w = a2 - a1;
                c = a1 + u * ((w.x() * v.y() - w.y() * v.x()) / det);
                at = pointOf(16);
                // Of the four angles the lines make, the one holding the arc point: its sides
                // are u and v with the signs the arc point p = s·u + t·v gives them.
                const QPointF p = at - c;
                const double s = (p.x() * v.y() - p.y() * v.x()) / det, t = (u.x() * p.y() - u.y() * p.x()) / det;
                r1 = s < 0 ? -u : u;
                r2 = t < 0 ? -v : v;
                const auto far = [&](QPointF a, QPointF b, QPointF r) {
                    const double da = QPointF::dotProduct(a - c, r), db = QPointF::dotProduct(b - c, r);
                    return da > db ? a : b;
                };
                const std::optional<Sweep> sweep = sweepThrough(r1, r2, p);
                if (!sweep)
                    return;
                const double radius = std::hypot(p.x(), p.y());
                writeDimensionArc(c, radius, *sweep, far(a1, b1, r1), far(a2, b2, r2), common);
                arcText(c, radius, *sweep);
                measured = sweep->sweep;
            } else {
                c = pointOf(15);
                at = pointOf(10);
                const QPointF p1 = pointOf(13), p2 = pointOf(14);
                const std::optional<Sweep> sweep = sweepThrough(p1 - c, p2 - c, at - c);
                if (!sweep)
                    return;
                const double radius = std::hypot(at.x() - c.x(), at.y() - c.y());
                writeDimensionArc(c, radius, *sweep, p1, p2, common);
                arcText(c, radius, *sweep);
                measured = sweep->sweep;
            }
            measured *= 180 / M_PI;
            given *= 180 / M_PI; // held in radians
            suffix = "%%d";
            decimals = 0;
        } else if (type == 6) {
            // The X (flag 64) or Y distance of the feature (13) from the origin (10), on a leader
            // from the feature to its end (14).
            const QPointF origin = pointOf(10), feature = pointOf(13), end = pointOf(14);
            const bool x = flags & 64;
            line(feature, end);
            measured = std::abs(x ? feature.x() - origin.x() : feature.y() - origin.y());
            textAngle = x ? 90 : 0;
        } else {
            return;
        }

        if (given > 0)
            measured = given;
        QString number = QString::number(measured, 'f', decimals);
        while (number.contains(QLatin1Char('.')) && number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        std::string text = prefix + number.toStdString() + suffix;
        // A given text replaces the measurement, or holds it where it says "<>"; a prefix or
        // suffix the given text writes itself around "<>" is not added a second time.
        if (const std::string_view *given = find(1); given && !given->empty()) {
            std::string replaced(*given);
            if (const size_t at = replaced.find("<>"); at != std::string::npos) {
                const std::string_view before = std::string_view(replaced).substr(0, at);
                const std::string_view after = std::string_view(replaced).substr(at + 2);
                const bool ownPrefix = !prefix.empty() && endsWithNoCase(before, prefix);
                const bool ownSuffix = !suffix.empty() && startsWithNoCase(after, suffix);
                replaced.replace(at, 2, (ownPrefix ? std::string() : prefix) + number.toStdString()
                                            + (ownSuffix ? std::string() : suffix));
            }
            text = replaced;
        }
        if (trimmed(text).empty())
            return;
        put(0, "MTEXT");
        for (const Group &g : common)
            putChecked(g.code, g.value);
        putReal(10, textAt.x());
        putReal(20, textAt.y());
        putReal(40, textHeight);
        putInt(71, 5); // centred on its point
        putReal(50, textAngle);
        putChecked(1, text);
    }

    // Degrees of a text along `radians`, turned so that it reads from the left or from below.
    static double readableAngle(double radians)
    {
        double degrees = std::remainder(radians * 180 / M_PI, 360.0);
        if (degrees > 90.001 || degrees < -89.999)
            degrees += 180;
        return degrees;
    }

    // An arc counter-clockwise from `start` through `sweep` radians (both in (0, 2π)).
    struct Sweep {
        double start = 0;
        double sweep = 0;
    };

    // The arc around c from direction r1 to r2 that passes direction p: counter-clockwise from
    // r1 when that way holds p, else from r2.
    static std::optional<Sweep> sweepThrough(QPointF r1, QPointF r2, QPointF p)
    {
        if (r1 == QPointF() || r2 == QPointF())
            return std::nullopt;
        const double a1 = std::atan2(r1.y(), r1.x()), a2 = std::atan2(r2.y(), r2.x());
        const auto ccw = [](double from, double to) {
            double d = std::fmod(to - from, 2 * M_PI);
            return d < 0 ? d + 2 * M_PI : d;
        };
        const double span = ccw(a1, a2);
        if (!(span > 1e-9))
            return std::nullopt;
        if (p == QPointF() || ccw(a1, std::atan2(p.y(), p.x())) <= span)
            return Sweep{a1, span};
        return Sweep{a2, 2 * M_PI - span};
    }

    // The arc of an angular or arc-length dimension: the arc with an arrow at each end and
    // extension lines from the measured points p1 (at the sweep's start or end) out to it.
    void writeDimensionArc(QPointF c, double radius, Sweep sweep, QPointF p1, QPointF p2,
                           const std::vector<Group> &common)
    {
        if (!(radius > 0))
            return;
        const auto on = [&](double angle) { return c + QPointF(std::cos(angle), std::sin(angle)) * radius; };
        const double end = sweep.start + sweep.sweep;
        put(0, "ARC");
        for (const Group &g : common)
            putChecked(g.code, g.value);
        putReal(10, c.x());
        putReal(20, c.y());
        putReal(40, radius);
        putReal(50, sweep.start * 180 / M_PI);
        putReal(51, end * 180 / M_PI);
        // Each measured point goes out to the end of the arc on its side.
        const QPointF e1 = on(sweep.start), e2 = on(end);
        const auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
        const bool swapped = distance(p1, e2) + distance(p2, e1) < distance(p1, e1) + distance(p2, e2);
        for (const auto &[p, e] : {std::pair{swapped ? p2 : p1, e1}, std::pair{swapped ? p1 : p2, e2}})
            if (distance(p, e) > radius * 1e-6)
                writeLine(p, e, common);
        const double arrow = arrowSize();
        const double step = std::min(sweep.sweep / 2, arrow / radius);
        writeArrow(e1, on(sweep.start + step), arrow, common);
        writeArrow(e2, on(end - step), arrow, common);
    }

    void writeLwPolyline()
    {
        struct Vertex { double x = 0, y = 0, bulge = 0; bool ok = true; };
        std::vector<Vertex> vertices;
        std::vector<Group> rest;
        for (const Group &g : m_groups) {
            switch (g.code) {
            case 10:
                if (vertices.size() >= size_t(kDxfMaxPolylineVertices))
                    break;
                vertices.emplace_back();
                if (const auto v = parseReal(g.value))
                    vertices.back().x = *v;
                else
                    vertices.back().ok = false;
                break;
            case 20:
            case 42:
                if (!vertices.empty()) {
                    const auto v = parseReal(g.value);
                    if (!v)
                        vertices.back().ok = false;
                    else if (g.code == 20)
                        vertices.back().y = *v;
                    else
                        vertices.back().bulge = *v;
                }
                break;
            case 30: case 40: case 41: case 90: case 91:
                break;
            default:
                rest.push_back(g);
            }
        }
        if (!allNumbersValid(rest))
            return;
        put(0, "LWPOLYLINE");
        for (const Group &g : rest)
            putChecked(g.code, g.value);
        qsizetype count = 0;
        for (const Vertex &v : vertices)
            count += v.ok;
        putInt(90, count);
        for (const Vertex &v : vertices) {
            if (!v.ok)
                continue;
            putReal(10, v.x);
            putReal(20, v.y);
            if (v.bulge != 0)
                putReal(42, v.bulge);
        }
    }

    void writeSpline()
    {
        if (!allNumbersValid(m_groups))
            return;
        std::vector<double> knots, weights;
        std::vector<std::pair<double, double>> control, fit;
        std::vector<Group> rest;
        for (const Group &g : m_groups) {
            const double v = isRealCode(g.code) ? *parseReal(g.value) : 0;
            switch (g.code) {
            case 40:
                if (knots.size() < size_t(kMaxListPoints))
                    knots.push_back(v);
                break;
            case 41:
                if (weights.size() < size_t(kDxfMaxSplinePoints))
                    weights.push_back(v);
                break;
            case 10:
                if (control.size() < size_t(kDxfMaxSplinePoints))
                    control.emplace_back(v, 0);
                break;
            case 20:
                if (!control.empty())
                    control.back().second = v;
                break;
            case 11:
                if (fit.size() < size_t(kDxfMaxSplinePoints))
                    fit.emplace_back(v, 0);
                break;
            case 21:
                if (!fit.empty())
                    fit.back().second = v;
                break;
            case 30: case 31: case 72: case 73: case 74:
                break;
            default:
                rest.push_back(g);
            }
        }
        put(0, "SPLINE");
        for (const Group &g : rest)
            putChecked(g.code, g.value);
        putInt(72, qsizetype(knots.size()));
        putInt(73, qsizetype(control.size()));
        putInt(74, qsizetype(fit.size()));
        for (double k : knots)
            putReal(40, k);
        for (const auto &[x, y] : control) {
            putReal(10, x);
            putReal(20, y);
        }
        for (double w : weights)
            putReal(41, w);
        for (const auto &[x, y] : fit) {
            putReal(11, x);
            putReal(21, y);
        }
    }

    void writeLeader()
    {
        if (!allNumbersValid(m_groups))
            return;
        std::vector<std::pair<double, double>> points;
        std::vector<Group> rest;
        for (const Group &g : m_groups) {
            if (g.code == 10) {
                if (points.size() < size_t(kMaxListPoints))
                    points.emplace_back(*parseReal(g.value), 0);
            } else if (g.code == 20) {
                if (!points.empty())
                    points.back().second = *parseReal(g.value);
            } else if (g.code != 30 && g.code != 76) {
                rest.push_back(g);
            }
        }
        put(0, "LEADER");
        for (const Group &g : rest)
            putChecked(g.code, g.value);
        putInt(76, qsizetype(points.size()));
        for (const auto &[x, y] : points) {
            putReal(10, x);
            putReal(20, y);
        }
        const std::string_view *arrow = find(71);
        if (points.size() >= 2 && (!arrow || parseInt(*arrow).value_or(1) != 0))
            writeArrow(QPointF(points[0].first, points[0].second), QPointF(points[1].first, points[1].second),
                       arrowSize(), commonGroups());
    }

    // Layer, colour and paper space of the object being written, for what is drawn for it.
    std::vector<Group> commonGroups() const
    {
        std::vector<Group> common;
        for (int code : {8, 62, 67})
            if (const std::string_view *value = find(code))
                common.push_back({code, *value});
        return common;
    }

    // The drawing's arrow size (the dimension style's, scaled), 0.18 when it says none.
    double arrowSize() const { return (m_arrowSize > 0 ? m_arrowSize : 0.18) * (m_dimScale > 0 ? m_dimScale : 1); }

    // A closed filled arrow with its tip on `tip`, pointing away from `from`.
    // A line drawn for the object being written, on its layer and in its colour.
    void writeLine(QPointF a, QPointF b, const std::vector<Group> &common)
    {
        put(0, "LINE");
        for (const Group &g : common)
            putChecked(g.code, g.value);
        putReal(10, a.x());
        putReal(20, a.y());
        putReal(11, b.x());
        putReal(21, b.y());
    }

    void writeArrow(QPointF tip, QPointF from, double size, const std::vector<Group> &common)
    {
        const QPointF back = from - tip;
        const double length = std::hypot(back.x(), back.y());
        if (!(length > 0) || !(size > 0))
            return;
        const QPointF along = back / length * size;
        const QPointF across(-along.y() / 6, along.x() / 6);
        put(0, "SOLID");
        for (const Group &g : common)
            putChecked(g.code, g.value);
        const QPointF corners[4] = {tip, tip + along + across, tip + along - across, tip + along - across};
        for (int i = 0; i < 4; ++i) {
            putReal(10 + i, corners[i].x());
            putReal(20 + i, corners[i].y());
        }
    }

    // A multileader: its leader lines (with their dog-legs and arrows) and its text, from the
    // context data that holds where everything lies.
    void writeMultiLeader()
    {
        if (!allNumbersValid(m_groups))
            return;
        const std::vector<Group> common = commonGroups();
        double arrow = arrowSize(), textHeight = 0;
        QPointF textAt;
        std::string_view text;
        // Where the reader is: 1 context data, 2 a leader, 3 one of its lines.
        int depth = 0;
        std::vector<QPointF> line;
        QPointF last, dogleg;
        double doglegLength = 0;
        bool hasLast = false;
        qsizetype written = 0;
        // A line runs from its arrow to the leader's last point, then along the dog-leg.
        const auto finishLine = [&] {
            if (hasLast) {
                line.push_back(last);
                if (doglegLength > 0)
                    line.push_back(last + dogleg * doglegLength);
            }
            if (line.size() >= 2 && written++ < kMaxListPoints) {
                put(0, "LWPOLYLINE");
                for (const Group &g : common)
                    putChecked(g.code, g.value);
                putInt(90, qsizetype(line.size()));
                for (QPointF p : line) {
                    putReal(10, p.x());
                    putReal(20, p.y());
                }
                writeArrow(line[0], line[1], arrow, common);
            }
            line.clear();
        };
        for (size_t i = 0; i < m_groups.size(); ++i) {
            const Group &g = m_groups[i];
            const std::string_view value = trimmed(g.value);
            const auto real = [&] { return parseReal(g.value).value_or(0); };
            const auto y = [&](int code) {
                return i + 1 < m_groups.size() && m_groups[i + 1].code == code ? parseReal(m_groups[i + 1].value).value_or(0) : 0.0;
            };
            if (g.code == 300 && value == "CONTEXT_DATA{")
                depth = 1;
            else if (g.code == 302 && value == "LEADER{")
                depth = 2, hasLast = false, doglegLength = 0, dogleg = QPointF();
            else if (g.code == 304 && value == "LEADER_LINE{")
                depth = 3, line.clear();
            else if (g.code == 305 && depth == 3) {
                finishLine();
                depth = 2;
            } else if (g.code == 303 && depth == 2)
                depth = 1;
            else if (g.code == 301)
                depth = 0;
            else if (depth == 3 && g.code == 10)
                line.emplace_back(real(), y(20));
            else if (depth == 2 && g.code == 10)
                last = QPointF(real(), y(20)), hasLast = true;
            else if (depth == 2 && g.code == 11)
                dogleg = QPointF(real(), y(21));
            else if (depth == 2 && g.code == 40)
                doglegLength = real();
            else if (depth == 1 && g.code == 140 && real() > 0)
                arrow = real();
            else if (depth == 1 && g.code == 41)
                textHeight = real();
            else if (depth == 1 && g.code == 12)
                textAt = QPointF(real(), y(22));
            else if (depth == 1 && g.code == 304)
                text = g.value;
        }
        if (!text.empty() && textHeight > 0) {
            put(0, "MTEXT");
            for (const Group &g : common)
                putChecked(g.code, g.value);
            putReal(10, textAt.x());
            putReal(20, textAt.y());
            putReal(40, textHeight);
            putInt(71, 1);
            putChecked(1, text);
        }
    }

    GroupScanner m_scanner;
    std::string m_out;
    std::string m_type;
    std::vector<Group> m_groups;
    Section m_section = Section::None;
    std::string m_codePage;
    std::vector<std::pair<std::string, DxfLinetype>> m_linetypes;
    double m_linetypeScale = 1;
    double m_arrowSize = 0; // $DIMASZ and $DIMSCALE; 0 when the header gives none
    double m_dimScale = 0;
    double m_textSize = 0;  // $DIMTXT
    std::set<std::string> m_blockNames; // upper case, as far as the file has come
    qint64 m_objects = 0;
    bool m_sawSection = false;
    bool m_blockOpen = false;
    bool m_polyface = false;
    std::vector<Group> m_polyfaceCommon;
    std::vector<QPointF> m_meshPoints;
    std::vector<std::pair<int, int>> m_faceEdges;
    qint64 m_hatchSegments = 0;
    std::vector<std::vector<QLineF>> m_lineBatches;
    std::vector<PlacedImage> m_images;
    std::unordered_map<std::string, std::string> m_imageFiles;
};

// Texts: UTF-8 when valid, else the drawing's code page (1251 when it names none).
class TextDecoder {
public:
    explicit TextDecoder(const std::string &codePage)
    {
        QByteArray name = "windows-1251";
        if (codePage.rfind("ANSI_", 0) == 0)
            name = "windows-" + QByteArray::fromStdString(codePage.substr(5));
        else if (codePage == "DOS866")
            name = "IBM866";
        m_legacy = QStringDecoder(name.constData(), QStringDecoder::Flag::Stateless);
        if (!m_legacy.isValid())
            m_legacy = QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless);
    }

    QString decode(const std::string &bytes)
    {
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (!utf8.hasError())
            return text;
        if (m_legacy.isValid())
            return m_legacy.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    }

private:
    QStringDecoder m_legacy;
};

// %%d, %%p, %%c and the like, and \U+XXXX.
QString replaceSpecials(const QString &in)
{
    if (!in.contains(QLatin1Char('%')) && !in.contains(QLatin1Char('\\')))
        return in;
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == QLatin1Char('%') && i + 2 < in.size() && in[i + 1] == QLatin1Char('%')) {
            const QChar code = in[i + 2].toLower();
            i += 2;
            if (code == QLatin1Char('d'))
                out += QChar(0x00B0);
            else if (code == QLatin1Char('p'))
                out += QChar(0x00B1);
            else if (code == QLatin1Char('c'))
                out += QChar(0x2300);
            else if (code == QLatin1Char('%'))
                out += QLatin1Char('%');
            // %%u, %%o and the rest switch underlining and the like: dropped
            continue;
        }
        if (c == QLatin1Char('\\') && i + 6 < in.size() && in[i + 1] == QLatin1Char('U')
            && in[i + 2] == QLatin1Char('+')) {
            bool ok = false;
            const uint code = in.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// MTEXT without its formatting: \P and ^J become line breaks, font, height, colour and other
// switches go, stacked fractions and tolerances are kept as stacks (dxf_mtext.h).
QString plainMText(const QString &in)
{
    QString out;
    out.reserve(in.size());
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            continue;
        if (c == QLatin1Char('^') && i + 1 < n) {
            const QChar next = in[i + 1];
            if (next == QLatin1Char('J') || next == QLatin1Char('M')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (next == QLatin1Char('I')) {
                out += QLatin1Char(' ');
                ++i;
                continue;
            }
        }
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const char code = in[i + 1].toLatin1();
        switch (code) {
        case 'P':
        case 'X':
            out += QLatin1Char('\n');
            ++i;
            break;
        case '~':
            out += QLatin1Char(' ');
            ++i;
            break;
        case '\\':
        case '{':
        case '}':
            out += in[i + 1];
            ++i;
            break;
        case 'U':
            out += c; // \U+XXXX, replaced later
            break;
        case 'M':
            i = std::min(n - 1, i + 7); // \M+NXXXX: a double-byte character we cannot map
            break;
        case 'S': {
            const qsizetype end = in.indexOf(QLatin1Char(';'), i + 2);
            out += dxfStack(QStringView(in).mid(i + 2, (end < 0 ? n : end) - (i + 2)));
            i = end < 0 ? n : end;
            break;
        }
        case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'C': case 'c':
        case 'p': {
            const qsizetype end = in.indexOf(QLatin1Char(';'), i + 2);
            i = end < 0 ? n : end;
            break;
        }
        default: // \L \l \O \o \K \k \N and unknown switches
            ++i;
            break;
        }
    }
    return out;
}

double radians(double degrees)
{
    return std::fmod(degrees, 360.0) * M_PI / 180;
}

// dxflib's callbacks, filling the model.
class ModelBuilder final : public DL_CreationAdapter {
public:
    ModelBuilder(DxfModel &model, TextDecoder &decoder) : m_model(model), m_decoder(decoder) {}

    void addLayer(const DL_LayerData &data) override
    {
        const int index = layer(data.name);
        DxfLayer &l = m_model.layers[size_t(index)];
        int colour = attributes.getColor();
        if (colour == 0 || colour == 256 || colour < -255 || colour > 255)
            colour = 7;
        l.colour = colour;
        l.frozen = (data.flags & 1) != 0;
        const qint16 linetype = linetypeOf(attributes.getLinetype());
        l.linetype = linetype < 0 ? kDxfContinuous : linetype;
        l.weight = weightOf(attributes.getWidth());
        if (l.weight < 0)
            l.weight = kDxfWeightDefault;
    }

    // A line weight as the file gives it: hundredths of a millimetre up to 2.11 mm, or by layer,
    // by block or the default.
    static qint16 weightOf(int value)
    {
        if (value == -2)
            return kDxfWeightByBlock;
        if (value == -3)
            return kDxfWeightDefault;
        if (value >= 0 && value <= 211)
            return qint16(value);
        return kDxfWeightByLayer;
    }

    void addBlock(const DL_BlockData &data) override
    {
        finishPending();
        const QString name = m_decoder.decode(data.name);
        const QString key = name.toUpper();
        m_block = -2; // a second definition of a name, or an external reference: ignored
        if (m_model.blockIndex.contains(key) || (data.flags & 4))
            return;
        if (m_model.blocks.size() >= size_t(kDxfMaxEntities))
            return;
        m_block = int(m_model.blocks.size());
        m_model.blockIndex.insert(key, m_block);
        DxfBlock block;
        block.name = name;
        block.base = point(data.bpx, data.bpy);
        m_model.blocks.push_back(std::move(block));
    }

    void endBlock() override
    {
        finishPending();
        m_block = -1;
    }

    void addPoint(const DL_PointData &d) override
    {
        DxfEntity e;
        const bool batch = attributes.getHandle() == kLineBatchHandle;
        if (batch && m_nextBatch >= m_lineBatches.size())
            return;
        const std::vector<QLineF> *lines = batch ? &m_lineBatches[m_nextBatch++] : nullptr;
        if (!begin(e, batch ? DxfKind::Line : DxfKind::Point))
            return;
        if (!lines) {
            e.a = point(d.x, d.y);
            add(e);
            return;
        }
        for (const QLineF &line : *lines) {
            if (m_model.entityCount >= kDxfMaxEntities)
                break;
            e.a = line.p1();
            e.b = line.p2();
            add(e);
        }
    }

    // The pre-pass's batches of lines, which its marked points stand for.
    void setLineBatches(std::vector<std::vector<QLineF>> batches) { m_lineBatches = std::move(batches); }

    void addLine(const DL_LineData &d) override
    {
        DxfEntity e;
        if (!begin(e, DxfKind::Line))
            return;
        e.a = point(d.x1, d.y1);
        e.b = point(d.x2, d.y2);
        add(e);
    }

    // Lines without end: drawn across the picture, left out of its extents.
    void addXLine(const DL_XLineData &d) override { addEndless(d.bx, d.by, d.dx, d.dy, 2); }
    void addRay(const DL_RayData &d) override { addEndless(d.bx, d.by, d.dx, d.dy, 1); }

    void addEndless(double bx, double by, double dx, double dy, quint8 reach)
    {
        const QPointF direction = point(dx, dy);
        if (direction.isNull())
            return;
        DxfEntity e;
        if (!begin(e, DxfKind::Line))
            return;
        e.a = point(bx, by);
        e.b = direction;
        e.reach = reach;
        add(e);
    }

    void addCircle(const DL_CircleData &d) override { addRound(d.cx, d.cy, d.radius, 0, 2 * M_PI); }

    void addArc(const DL_ArcData &d) override
    {
        addRound(d.cx, d.cy, d.radius, radians(d.angle1), radians(d.angle2));
    }

    // A circle or an arc: a curve around the centre from `start` to `end` (radians).
    void addRound(double cx, double cy, double radius, double start, double end)
    {
        if (!(radius > 0))
            return;
        DxfEntity e;
        if (!begin(e, DxfKind::Curve))
            return;
        e.a = ocs(point(cx, cy));
        e.b = ocs(QPointF(radius, 0));
        e.c = QPointF(0, radius);
        setRange(e, start, end);
        add(e);
    }

    void addEllipse(const DL_EllipseData &d) override
    {
        const QPointF major = point(d.mx, d.my);
        if (!(d.ratio > 0) || d.ratio > 1e6 || (major.x() == 0 && major.y() == 0))
            return;
        DxfEntity e;
        if (!begin(e, DxfKind::Curve))
            return;
        e.a = point(d.cx, d.cy);
        e.b = major;
        // The minor axis is the extrusion direction crossed with the major one.
        e.c = mirroredOcs() ? QPointF(major.y(), -major.x()) * d.ratio : QPointF(-major.y(), major.x()) * d.ratio;
        setRange(e, std::fmod(d.angle1, 2 * M_PI), std::fmod(d.angle2, 2 * M_PI));
        add(e);
    }

    void addPolyline(const DL_PolylineData &data) override
    {
        // Meshes (16, 64) are skipped; 3D polylines (8) have their vertices in world coordinates.
        m_polySkip = !begin(m_polyEntity, DxfKind::Polyline) || (data.flags & (16 | 64)) != 0;
        m_pending = Pending::Polyline;
        m_polyStart = m_model.vertices.size();
        m_polyClosed = (data.flags & 1) != 0;
        m_polyFill = attributes.getHandle() == kHatchFillHandle       ? Fill::First
            : attributes.getHandle() == kHatchFillMoreHandle ? Fill::More
            : attributes.getHandle() == kWipeoutHandle       ? Fill::Mask
                                                              : Fill::None;
        m_polyMirrored = mirroredOcs();
        m_polyWcs = (data.flags & 8) != 0;
        m_polyImage = attributes.getHandle() == kImageHandle ? m_nextImage++ : -1;
    }

    void addVertex(const DL_VertexData &d) override
    {
        if (m_pending != Pending::Polyline || m_polySkip)
            return;
        if (m_model.vertices.size() - m_polyStart >= size_t(kDxfMaxPolylineVertices)
            || qint64(m_model.vertices.size()) >= kDxfMaxVertices)
            return;
        DxfVertex v;
        v.p = point(d.x, d.y);
        v.bulge = std::isfinite(d.bulge) && std::abs(d.bulge) < 1e6 ? d.bulge : 0;
        if (m_polyMirrored && !m_polyWcs) {
            v.p.rx() = -v.p.x();
            v.bulge = -v.bulge;
        }
        m_model.vertices.push_back(v);
    }

    void addLeader(const DL_LeaderData &) override
    {
        m_polySkip = !begin(m_polyEntity, DxfKind::Polyline);
        m_pending = Pending::Polyline;
        m_polyStart = m_model.vertices.size();
        m_polyClosed = false;
        m_polyFill = Fill::None;
        m_polyMirrored = false;
        m_polyWcs = true;
    }

    void addLeaderVertex(const DL_LeaderVertexData &d) override
    {
        addVertex(DL_VertexData(d.x, d.y, 0, 0));
    }

    void addSpline(const DL_SplineData &data) override
    {
        m_polySkip = !begin(m_polyEntity, DxfKind::Polyline);
        m_pending = Pending::Spline;
        m_polyFill = Fill::None;
        m_splineDegree = int(std::min(data.degree, 16u));
        m_splineClosed = (data.flags & 1) != 0;
        m_splinePeriodic = (data.flags & 2) != 0;
        m_control.clear();
        m_weights.clear();
        m_fit.clear();
        m_knots.clear();
    }

    void addControlPoint(const DL_ControlPointData &d) override
    {
        if (m_pending == Pending::Spline && m_control.size() < size_t(kDxfMaxSplinePoints)) {
            m_control.push_back(point(d.x, d.y));
            m_weights.push_back(std::isfinite(d.w) && d.w > 0 ? d.w : 1.0);
        }
    }

    void addFitPoint(const DL_FitPointData &d) override
    {
        if (m_pending == Pending::Spline && m_fit.size() < size_t(kDxfMaxSplinePoints))
            m_fit.push_back(point(d.x, d.y));
    }

    void addKnot(const DL_KnotData &d) override
    {
        if (m_pending == Pending::Spline && m_knots.size() < size_t(2 * kDxfMaxSplinePoints))
            m_knots.push_back(std::isfinite(d.k) ? d.k : 0);
    }

    void endEntity() override { finishPending(); }
    void endSequence() override { finishPending(); }

    void addSolid(const DL_SolidData &d) override { addQuad(d, DxfKind::Solid, true); }
    void addTrace(const DL_TraceData &d) override { addQuad(d, DxfKind::Solid, true); }
    void add3dFace(const DL_3dFaceData &d) override { addQuad(d, DxfKind::Polyline, false); }

    void addInsert(const DL_InsertData &d) override
    {
        if (!std::isfinite(d.sx) || !std::isfinite(d.sy) || d.sx == 0 || d.sy == 0)
            return;
        DxfEntity e;
        if (!begin(e, DxfKind::Insert))
            return;
        DxfInsert insert;
        insert.name = m_decoder.decode(d.name);
        insert.position = ocs(point(d.ipx, d.ipy));
        insert.mirrored = mirroredOcs();
        insert.sx = d.sx;
        insert.sy = d.sy;
        insert.angle = radians(finite(d.angle));
        insert.cols = std::clamp(d.cols, 1, kDxfMaxArray);
        insert.rows = std::clamp(d.rows, 1, kDxfMaxArray);
        insert.colSpacing = finite(d.colSp);
        insert.rowSpacing = finite(d.rowSp);
        e.index = quint32(m_model.inserts.size());
        m_model.inserts.push_back(std::move(insert));
        add(e);
    }

    void addText(const DL_TextData &d) override
    {
        QString text = replaceSpecials(m_decoder.decode(d.text)).left(kDxfMaxTextLength);
        if (text.trimmed().isEmpty() || !(d.height > 0))
            return;
        DxfText t;
        t.text = text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t.height = d.height;
        t.angle = std::isfinite(d.angle) ? std::fmod(d.angle, 2 * M_PI) : 0;
        t.widthFactor = std::clamp(std::isfinite(d.xScaleFactor) && d.xScaleFactor > 0 ? d.xScaleFactor : 1.0, 0.01, 100.0);
        const QPointF insertion = ocs(point(d.ipx, d.ipy));
        const QPointF alignment = ocs(point(d.apx, d.apy));
        int h = d.hJustification, v = d.vJustification;
        if (h < 0 || h > 5)
            h = 0;
        if (v < 0 || v > 3)
            v = 0;
        t.position = (h == 0 && v == 0) ? insertion : alignment;
        if (h == 3 || h == 5) { // aligned and fit: between the two points, on the baseline
            t.position = insertion;
            t.second = alignment;
            t.fit = insertion != alignment;
            h = 0;
            v = 0;
        } else if (h == 4) { // middle
            h = 1;
            v = 2;
        }
        t.hAlign = quint8(h);
        t.vAlign = quint8(v);
        addTextEntity(std::move(t));
    }

    void addAttribute(const DL_AttributeData &d) override { addText(d); }

    void addMTextChunk(const std::string &text) override
    {
        if (m_mtextChunks.size() < size_t(4 * kDxfMaxTextLength))
            m_mtextChunks += text;
    }

    void addMText(const DL_MTextData &d) override
    {
        const std::string bytes = m_mtextChunks + d.text;
        m_mtextChunks.clear();
        const QString text = replaceSpecials(plainMText(m_decoder.decode(bytes))).left(kDxfMaxTextLength);
        if (text.trimmed().isEmpty() || !(d.height > 0))
            return;
        DxfText t;
        t.text = std::isfinite(d.width) && d.width > 0 ? wrapped(text, d.width, d.height) : text;
        t.position = point(d.ipx, d.ipy);
        t.height = d.height;
        t.angle = std::isfinite(d.angle) ? std::fmod(d.angle, 2 * M_PI) : 0;
        t.lineSpacing = std::clamp(std::isfinite(d.lineSpacingFactor) && d.lineSpacingFactor > 0 ? d.lineSpacingFactor : 1.0, 0.25, 4.0);
        const int attachment = std::clamp(d.attachmentPoint, 1, 9);
        t.hAlign = quint8((attachment - 1) % 3);
        t.vAlign = quint8(3 - (attachment - 1) / 3); // top, middle, bottom rows
        addTextEntity(std::move(t));
    }

    // Paragraphs broken into lines at the box width, between words, as the text's own program
    // does (character widths estimated from the height; a word longer than the box stays whole).
    static QString wrapped(const QString &text, double width, double height)
    {
        constexpr double kAverageAdvance = 0.75; // character width per height, most fonts
        const double columns = width / (height * kAverageAdvance);
        if (!(columns >= 1) || columns > kDxfMaxTextLength)
            return text;
        const qsizetype most = qsizetype(columns);
        QStringList lines;
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QString line;
            for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!line.isEmpty() && line.size() + 1 + word.size() > most) {
                    lines << line;
                    line.clear();
                }
                line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            }
            lines << line;
        }
        return lines.join(QLatin1Char('\n'));
    }

    // A polyline or spline still open when the file ends.
    void finishPending()
    {
        const Pending pending = m_pending;
        m_pending = Pending::None;
        if (pending == Pending::Polyline)
            finishPolyline();
        else if (pending == Pending::Spline)
            finishSpline();
    }

private:
    enum class Pending { None, Polyline, Spline };

    static double finite(double v) { return std::isfinite(v) ? v : 0; }
    static QPointF point(double x, double y) { return QPointF(finite(x), finite(y)); }

    // Entity coordinates given in the object coordinate system: with the extrusion towards -Z
    // (the usual mirrored 2D case) x is reversed; other directions are drawn as if +Z.
    bool mirroredOcs() const
    {
        const double *n = extrusion->getDirection();
        return n[2] < 0 && std::abs(n[0]) < 1.0 / 64 && std::abs(n[1]) < 1.0 / 64;
    }
    QPointF ocs(QPointF p) const { return mirroredOcs() ? QPointF(-p.x(), p.y()) : p; }

    static void setRange(DxfEntity &e, double start, double end)
    {
        if (!std::isfinite(start) || !std::isfinite(end))
            start = 0, end = 2 * M_PI;
        while (end <= start)
            end += 2 * M_PI;
        end = std::min(end, start + 2 * M_PI);
        e.t0 = start;
        e.t1 = end;
    }

    int layer(const std::string &nameBytes)
    {
        const QString name = m_decoder.decode(nameBytes.empty() ? std::string("0") : nameBytes);
        const QString key = name.toUpper();
        auto it = m_model.layerIndex.constFind(key);
        if (it != m_model.layerIndex.constEnd())
            return *it;
        const int index = int(m_model.layers.size());
        m_model.layers.push_back(DxfLayer{name, 7, false, kDxfContinuous, kDxfWeightDefault});
        m_model.layerIndex.insert(key, index);
        return index;
    }

    // Common to every entity: room left, model space only, layer and colour.
    bool begin(DxfEntity &e, DxfKind kind)
    {
        finishPending();
        if (m_block == -2 || m_model.entityCount >= kDxfMaxEntities)
            return false;
        if (m_block == -1 && attributes.isInPaperSpace())
            return false;
        e = DxfEntity();
        e.kind = kind;
        const int colour = attributes.getColor();
        e.colour = qint16(colour >= 0 && colour <= 256 ? colour : 256);
        const std::string layerName = attributes.getLayer();
        // Layer names are few; keep the lookup cheap for the many entities on the same one.
        if (layerName != m_lastLayerName || m_lastLayer < 0) {
            m_lastLayer = layer(layerName);
            m_lastLayerName = layerName;
        }
        e.layer = m_lastLayer;
        e.linetype = linetypeOf(attributes.getLinetype());
        e.weight = weightOf(attributes.getWidth());
        const double scale = attributes.getLinetypeScale();
        e.linetypeScale = std::isfinite(scale) && scale > 1e-6 && scale < 1e6 ? float(scale) : 1.0f;
        return true;
    }

    qint16 linetypeOf(const std::string &nameBytes)
    {
        if (nameBytes.empty())
            return kDxfLinetypeByLayer;
        if (nameBytes != m_lastLinetypeName) {
            const QString key = m_decoder.decode(nameBytes).toUpper();
            m_lastLinetypeName = nameBytes;
            m_lastLinetype = key == QLatin1String("BYLAYER") ? kDxfLinetypeByLayer
                : key == QLatin1String("BYBLOCK")             ? kDxfLinetypeByBlock
                                                              : qint16(m_model.linetypeIndex.value(key, kDxfContinuous));
        }
        return m_lastLinetype;
    }

    void add(const DxfEntity &e)
    {
        DxfBlock &block = m_block >= 0 ? m_model.blocks[size_t(m_block)] : m_model.modelSpace;
        block.entities.push_back(e);
        ++m_model.entityCount;
    }

    void addQuad(const DL_TraceData &d, DxfKind kind, bool inOcs)
    {
        if (qint64(m_model.vertices.size()) + 4 > kDxfMaxVertices)
            return;
        DxfEntity e;
        if (!begin(e, kind))
            return;
        QPointF p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = inOcs ? ocs(point(d.x[i], d.y[i])) : point(d.x[i], d.y[i]);
        e.index = quint32(m_model.vertices.size());
        e.closed = true;
        if (kind == DxfKind::Solid) {
            // Corners 1, 2, 4, 3 make the outline.
            for (int i : {0, 1, 3, 2})
                m_model.vertices.push_back(DxfVertex{p[i], 0});
            e.count = 4;
        } else {
            e.count = p[3] == p[2] ? 3 : 4;
            for (quint32 i = 0; i < e.count; ++i)
                m_model.vertices.push_back(DxfVertex{p[i], 0});
        }
        add(e);
    }

    void addTextEntity(DxfText &&t)
    {
        DxfEntity e;
        if (!begin(e, DxfKind::Text))
            return;
        t.lineCount = 0;
        for (const QStringView line : QStringTokenizer(t.text, u'\n')) {
            ++t.lineCount;
            t.longestLine = std::max(t.longestLine, dxfTextColumns(line));
        }
        e.index = quint32(m_model.texts.size());
        m_model.texts.push_back(std::move(t));
        add(e);
    }

    void finishPolyline()
    {
        const size_t count = m_model.vertices.size() - m_polyStart;
        if (m_polySkip || count < 2) {
            m_model.vertices.resize(m_polyStart);
            return;
        }
        DxfEntity e = m_polyEntity;
        e.index = quint32(m_polyStart);
        e.count = quint32(count);
        e.closed = m_polyClosed;
        e.filled = m_polyFill != Fill::None && m_polyClosed;
        e.continues = e.filled && m_polyFill == Fill::More;
        e.masks = e.filled && m_polyFill == Fill::Mask;
        e.image = m_polyImage;
        m_polyImage = -1;
        add(e);
    }

    // A spline flattened into a polyline.
    void finishSpline()
    {
        if (m_polySkip)
            return;
        DxfSplineData spline;
        spline.degree = m_splineDegree;
        spline.closed = m_splineClosed;
        spline.periodic = m_splinePeriodic;
        spline.control = std::move(m_control);
        spline.weights = std::move(m_weights);
        spline.knots = std::move(m_knots);
        spline.fit = std::move(m_fit);
        const std::vector<QPointF> points = flattenDxfSpline(spline);
        if (points.size() < 2 || qint64(m_model.vertices.size() + points.size()) > kDxfMaxVertices)
            return;
        m_polyStart = m_model.vertices.size();
        for (const QPointF &q : points)
            if (std::isfinite(q.x()) && std::isfinite(q.y()))
                m_model.vertices.push_back(DxfVertex{q, 0});
        m_polyClosed = m_splineClosed;
        m_polySkip = false;
        finishPolyline();
    }

    DxfModel &m_model;
    TextDecoder &m_decoder;
    int m_block = -1; // -1 model space, -2 a block we ignore
    std::string m_lastLayerName;
    std::string m_lastLinetypeName;
    qint16 m_lastLinetype = kDxfLinetypeByLayer;
    int m_lastLayer = -1;

    Pending m_pending = Pending::None;
    DxfEntity m_polyEntity;
    size_t m_polyStart = 0;
    bool m_polyClosed = false;
    enum class Fill { None, First, More, Mask } m_polyFill = Fill::None;
    std::vector<std::vector<QLineF>> m_lineBatches;
    size_t m_nextBatch = 0;
    qint32 m_nextImage = 0;
    qint32 m_polyImage = -1;
    bool m_polyMirrored = false;
    bool m_polyWcs = false;
    bool m_polySkip = false;

    int m_splineDegree = 3;
    bool m_splineClosed = false;
    bool m_splinePeriodic = false;
    std::vector<QPointF> m_control, m_fit;
    std::vector<double> m_weights, m_knots;

    std::string m_mtextChunks;
};

} // namespace

void DxfModel::finish()
{
    for (DxfInsert &insert : inserts)
        insert.block = blockIndex.value(insert.name.toUpper(), -1);

    const auto resolve = [this](DxfBlock &block, bool inBlock) {
        std::erase_if(block.entities, [&](DxfEntity &e) {
            const DxfLayer *l = e.layer >= 0 && size_t(e.layer) < layers.size() ? &layers[size_t(e.layer)] : nullptr;
            if (l && (l->colour < 0 || l->frozen))
                return true;
            if (e.colour == 256) {
                // Inside a block, layer 0 stands for the layer of the insert; its colour comes
                // with the insert.
                if (inBlock && (!l || l->name == QLatin1String("0")))
                    e.colour = kDxfByBlock;
                else
                    e.colour = qint16(l ? std::abs(l->colour) : 7);
            } else if (e.colour < 0 || e.colour > 255) {
                e.colour = 7;
            }
            if (e.weight == kDxfWeightByLayer)
                e.weight = inBlock && (!l || l->name == QLatin1String("0")) ? kDxfWeightByBlock
                                                                              : (l ? l->weight : kDxfWeightDefault);
            if (e.linetype == kDxfLinetypeByLayer)
                e.linetype = inBlock && (!l || l->name == QLatin1String("0")) ? kDxfLinetypeByBlock
                                                                                : (l ? l->linetype : kDxfContinuous);
            return false;
        });
    };
    resolve(modelSpace, false);
    for (DxfBlock &block : blocks)
        resolve(block, true);

    entityCount = int(modelSpace.entities.size());
    for (const DxfBlock &block : blocks)
        entityCount += int(block.entities.size());
    hasExtents = computeDxfExtents(*this, &extents);
}

// The picture of an image definition's file: only its last name, looked up in `folder`, so a
// drawing cannot make us read anything outside the folder it lies in. Null when not there or
// when its pixels would overrun what is left of `pixelBudget`.
static QImage readImageFile(const QString &folder, const QString &written, qint64 *pixelBudget)
{
    if (folder.isEmpty())
        return {};
    QString name = written;
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                    name.lastIndexOf(QLatin1Char(':'))});
    name = name.mid(cut + 1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    QFileInfo file(QDir(folder), name);
    if (!file.exists()) {
        // Drawings made on Windows name their files in any case.
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                file = QFileInfo(QDir(folder), entry);
                break;
            }
    }
    if (!file.isFile() || file.isSymLink() || file.size() > kLargestImageFile)
        return {};
    QImageReader reader(file.filePath());
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestPictureSide || size.height() > kLargestPictureSide
        || qint64(size.width()) * size.height() > *pixelBudget)
        return {};
    *pixelBudget -= qint64(size.width()) * size.height();
    return reader.read();
}

std::optional<DxfDrawing> readDxf(const QByteArray &data, QString *error, const QString &imageFolder)
{
    const auto fail = [error](const QString &message) -> std::optional<DxfDrawing> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QByteArray text;
    if (dxf::isBinaryDxf(data)) {
        QString problem;
        text = dxf::binaryDxfToText(data, &problem);
        if (text.isEmpty())
            return fail(problem);
    }
    const QByteArray &groups = text.isEmpty() ? data : text;

    Sanitizer sanitizer(std::string_view(groups.constData(), size_t(groups.size())));
    sanitizer.run();

    DxfDrawing drawing;
    DxfModel &model = drawing.model();
    TextDecoder decoder(sanitizer.codePage());
    model.linetypeScale = sanitizer.linetypeScale();
    for (auto &[name, linetype] : sanitizer.linetypes()) {
        const QString key = decoder.decode(name).toUpper();
        if (!model.linetypeIndex.contains(key) && !linetype.dashes.empty()) {
            model.linetypeIndex.insert(key, int(model.linetypes.size()));
            model.linetypes.push_back(std::move(linetype));
        }
    }
    ModelBuilder builder(model, decoder);
    builder.setLineBatches(std::move(sanitizer.lineBatches()));
    try {
        std::istringstream stream(std::move(sanitizer.output()));
        DL_Dxf dxf;
        dxf.in(stream, &builder);
        builder.finishPending();
    } catch (const std::exception &) {
        // Out of memory or the like inside dxflib: keep what was read.
    }
    // Each file is read once however often it is placed.
    QHash<QString, QImage> files;
    qint64 pixelBudget = kLargestImagePixels;
    for (Sanitizer::PlacedImage &placed : sanitizer.images()) {
        const auto file = sanitizer.imageFiles().find(placed.definition);
        if (file != sanitizer.imageFiles().end()) {
            const QString name = decoder.decode(file->second);
            if (!files.contains(name) && files.size() < kMaxImageFiles)
                files.insert(name, readImageFile(imageFolder, name, &pixelBudget));
            placed.image.picture = files.value(name);
        }
        model.images.push_back(std::move(placed.image));
    }
    model.finish();
    if (model.entityCount == 0 && !sanitizer.sawSection())
        return fail(QStringLiteral("not a DXF drawing"));
    // A drawing with nothing to show would be a picture of one pixel: say so instead.
    if (!model.hasExtents)
        return fail(QStringLiteral("the DXF drawing holds nothing that can be drawn"));
    if (error)
        error->clear();
    return drawing;
}

} // namespace ecat::picture
