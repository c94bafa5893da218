#pragma once

#include "autoplace/found_text.h"
#include "autoplace/ocr_reader.h"

namespace ecat::picture {
class Picture;
}

namespace ecat::autoplace {

// The callouts of a picture: the texts a vector drawing draws, or the words OCR reads on a
// raster one (`wanted` as in ocr_reader.h); natural pixels. `error` is set when a raster cannot
// be read for want of the recogniser.
QList<FoundText> findCallouts(const picture::Picture &picture, QString *error = nullptr, const WantedText &wanted = {});

} // namespace ecat::autoplace
