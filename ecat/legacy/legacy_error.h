#pragma once

#include "legacy/legacy_text.h"
#include "store/store_error.h"

namespace ecat::legacy {

// An old table or folder that cannot be read; the text names the file (and the record) for the
// user, in both interface languages (message() is the Russian form, english() the English one).
class LegacyError : public store::LocalizedError {
public:
    explicit LegacyError(const LegacyText &text) : store::LocalizedError(text.russian, text.english) {}
};

} // namespace ecat::legacy
