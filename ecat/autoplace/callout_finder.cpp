/*
 * Chooses how callouts are found from the picture's kind. A vector picture's captured drawing is
 * read for its texts; anything else is rendered to an image for OCR, and only that path receives
 * `error` and `wanted`.
 */
#include "autoplace/callout_finder.h"

#include "autoplace/raster_callouts.h"
#include "autoplace/vector_callouts.h"
#include "autoplace/vector_capture.h"
#include "picture/picture.h"

namespace ecat::autoplace {

QString sourceName(CalloutSource source) { return source == CalloutSource::Vector ? QStringLiteral("vector") : QStringLiteral("ocr"); }

QList<FoundText> findCallouts(const picture::Picture &picture, QString *error, const WantedText &wanted)
{
    if (picture.isVector())
        return vectorCallouts(captureVector(picture));
    return rasterCallouts(picture.toImage(), error, wanted);
}

} // namespace ecat::autoplace
