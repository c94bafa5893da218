#pragma once

#include "autoplace/found_text.h"
#include "autoplace/vector_capture.h"

namespace ecat::autoplace {

// The texts of a vector drawing as callouts. A line or polyline one end of which lies within
// one text height of a text and whose other end lies half a height farther away is its leader; of
// several, the one that starts nearest the text. Its far end is the pointed place.
QList<FoundText> vectorCallouts(const VectorContent &content);

} // namespace ecat::autoplace
