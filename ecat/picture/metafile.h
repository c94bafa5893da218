#pragma once

#include "picture/picture.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Windows metafiles: EMF drawn through libemf2svg and Qt SVG, WMF through libwmf's SVG output.
// Both are shown at their frame size at 96 pixels per inch: for EMF the header's inclusive frame
// rectangle (hundredths of a millimetre), round((right − left) × 96 / 2540) + 1 pixels each way;
// for WMF libwmf's display size. Hotspots are stored in these pixels: the rule never changes.
namespace ecat::picture {

bool isEmf(const QByteArray &data);
bool isWmf(const QByteArray &data);

// The record structure is checked before the converter sees the file: every record's size
// must be sane and fit, the header must come first and the end-of-file record last.
std::shared_ptr<const Picture> readEmf(const QByteArray &data, QString *error);
std::shared_ptr<const Picture> readWmf(const QByteArray &data, QString *error);

// Natural size from the headers alone (no drawing); invalid size on a damaged file.
QSize emfFrameSize(const QByteArray &data);

} // namespace ecat::picture
