#pragma once

#include <QByteArray>
#include <QString>

// Binary DXF: the same groups as text DXF, each a group code (one byte before release 13, two
// after) and a value stored by its type. Turned into text here, the reader handles both alike.
namespace ecat::picture::dxf {

inline constexpr char kBinaryDxfSentinel[] = "AutoCAD Binary DXF\r\n\x1a";

bool isBinaryDxf(const QByteArray &data);

// The groups of a binary DXF file as text DXF, up to the end of the file, the EOF group or the
// first group that runs past the end. Empty, with `error` set, when not even one group is whole.
QByteArray binaryDxfToText(const QByteArray &data, QString *error = nullptr);

} // namespace ecat::picture::dxf
