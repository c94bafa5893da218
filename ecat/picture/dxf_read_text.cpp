// Texts of a DXF file: single-line texts, the visible attributes of inserts and multiline texts.

#include "picture/dxf_reader.h"

#include <cmath>
#include <limits>

namespace ecat::picture::dxf {

namespace {

constexpr size_t kMostMTextChunkBytes = 4 * kDxfMaxTextLength;

double radiansOfDegrees(double degrees)
{
    return (degrees * 2 * M_PI) / 360.0;
}

} // namespace

void Reader::readText()
{
    if (!m_object.realsValid())
        return;
    emitted();
    ModelBuilder::Text text;
    text.text = m_object.text(1, "");
    text.insertion = QPointF(m_object.real(10, 0), m_object.real(20, 0));
    // Without an alignment point the builder places the text at its insertion point.
    const double none = std::numeric_limits<double>::quiet_NaN();
    text.alignment = QPointF(m_object.real(11, none), m_object.real(21, none));
    text.height = m_object.real(40, 2.5);
    text.widthFactor = m_object.real(41, 1);
    text.hJustification = m_object.integer(72, 0);
    text.vJustification = m_object.integer(73, 0);
    text.angle = radiansOfDegrees(m_object.real(50, 0));
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addText(text);
}

void Reader::readAttribute()
{
    const std::string_view *flags = m_object.first(70);
    if (flags && (parseInt(*flags).value_or(0) & 1))
        return; // invisible
    if (!m_object.realsValid())
        return;
    emitted();
    ModelBuilder::Text text;
    text.text = m_object.text(1, "");
    text.insertion = QPointF(m_object.real(10, 0), m_object.real(20, 0));
    text.alignment = QPointF(m_object.real(11, 0), m_object.real(21, 0));
    text.height = m_object.real(40, 2.5);
    text.widthFactor = m_object.real(41, 1);
    text.hJustification = m_object.integer(72, 0);
    text.vJustification = m_object.integer(74, 0);
    text.angle = radiansOfDegrees(m_object.real(50, 0));
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addText(text);
}

void Reader::readMText()
{
    if (!m_object.realsValid())
        return;
    emitted();
    ModelBuilder::MText text;
    // Long texts come in chunks (3) before their last part (1).
    for (const Group &g : m_object.groups)
        if (g.code == 3 && text.text.size() < kMostMTextChunkBytes)
            text.text += cleanText(g.value);
    text.text += m_object.text(1, "");
    // The angle, or else the direction vector's angle.
    if (m_object.first(50)) {
        text.angle = radiansOfDegrees(m_object.real(50, 0));
    } else if (const std::string_view *dx = m_object.first(11), *dy = m_object.first(21); dx && dy) {
        const double x = parseReal(*dx).value_or(1), y = parseReal(*dy).value_or(0);
        if (x != 0 || y != 0)
            text.angle = radiansOfDegrees(std::atan2(y, x) * 180 / M_PI);
    }
    text.insertion = QPointF(m_object.real(10, 0), m_object.real(20, 0));
    text.height = m_object.real(40, 2.5);
    text.width = m_object.real(41, 0);
    text.attachment = m_object.integer(71, 1);
    text.lineSpacing = m_object.real(44, 1);
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addMText(text);
}

// A text drawn for the object being read (a dimension's measurement, a leader's note): one line
// unless it breaks itself, attached at `attachment` (1 top left … 9 bottom right).
void Reader::drawMText(const Attributes &attributes, QPointF at, double height, int attachment,
                       std::optional<double> degrees, const std::string &text)
{
    emitted();
    ModelBuilder::MText m;
    m.text = cleanText(text);
    m.insertion = QPointF(finiteOrZero(at.x()), finiteOrZero(at.y()));
    m.height = finiteOrZero(height);
    m.attachment = attachment;
    if (degrees)
        m.angle = radiansOfDegrees(finiteOrZero(*degrees));
    m_builder.setAttributes(attributes);
    m_builder.addMText(m);
}

} // namespace ecat::picture::dxf
