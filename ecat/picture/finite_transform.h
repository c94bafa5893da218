#pragma once

#include <QTransform>
#include <cmath>

namespace ecat::picture::metafile {

// A transform of finite numbers only: a file's own mapping may overflow, and the painter must
// not be given one that did.
inline bool finite(const QTransform &t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22())
        && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

} // namespace ecat::picture::metafile
