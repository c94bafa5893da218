#pragma once

#include "report/report_model.h"

#include <QString>

namespace ecat::report {

// A picture file read through Qt's image plugins when its page is painted, decoded straight at
// the size it is drawn (a JPEG decoder then reads a fraction of its data). Null when the file
// cannot be read as a picture.
std::shared_ptr<const PictureSource> pictureFromFile(const QString &path);

} // namespace ecat::report
