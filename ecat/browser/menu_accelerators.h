#pragma once

#include <QStringList>

namespace ecat::browser {

// The captions of one menu (or of the menu bar) with an accelerator each: the first letter of a
// caption that no caption before it has taken is marked with "&". A caption whose letters are
// all taken stays without one; an "&" already in a caption is doubled, so it shows as itself.
QStringList withAccelerators(const QStringList &captions);

} // namespace ecat::browser
