#pragma once

#include "picture/picture.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Windows metafiles, drawn record by record with QPainter (emf_player, wmf_player). Both are
// shown at their frame size at 96 pixels per inch: for EMF the header's inclusive frame
// rectangle (hundredths of a millimetre), round((right − left) × 96 / 2540) + 1 pixels each way;
// for a placeable WMF its bounds, (right − left) × 96 / units per inch cut to whole pixels;
// for a WMF without bounds the extent its records draw, in twips (1440 to the inch), cut the
// same way. Hotspots are stored in these pixels: the rule never changes.
namespace ecat::picture {

bool isEmf(const QByteArray &data);
bool isWmf(const QByteArray &data);

// The record structure is checked before the player sees the file: every record's size
// must be sane and fit, the header must come first and the end-of-file record last.
std::shared_ptr<const Picture> readEmf(const QByteArray &data, QString *error);
std::shared_ptr<const Picture> readWmf(const QByteArray &data, QString *error);

// Natural size from the headers alone (no drawing); invalid size on a damaged file.
QSize emfFrameSize(const QByteArray &data);

} // namespace ecat::picture
