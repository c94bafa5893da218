#pragma once

#include <QByteArray>
#include <QString>

namespace ecat::picture {

// Qt's BMP and JPEG readers give a whole picture even for a file cut short, filling what is
// missing with black or grey. This tells such a file from a complete one by its structure: an
// error text for a cut file, an empty text when the file is complete or not BMP or JPEG.
QString cutRasterFileError(const QByteArray &data);

} // namespace ecat::picture
