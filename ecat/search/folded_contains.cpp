/*
 * Adds a SQLite scalar function, ecat_contains, that tests whether one text contains another after
 * case folding. foldUtf8 decodes each argument's bytes into case-folded code points, held in
 * per-thread buffers. foldedContains runs std::search on the two buffers. registerFoldedContains
 * takes the raw sqlite3 handle out of Qt's driver and registers the function on it.
 */
#include "search/folded_contains.h"

#include "store/store.h"
#include "store/store_error.h"

#include <QChar>
#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace ecat::search {

namespace {

// Decodes UTF-8 and folds the case of each code point; a malformed byte stands for itself.
void foldUtf8(const unsigned char *text, int size, std::vector<char32_t> &out)
{
    out.clear();
    for (int i = 0; i < size;) {
        const unsigned char lead = text[i];
        char32_t code = lead;
        int length = 1;
        // Each branch needs all its continuation bytes inside the buffer. A sequence cut short
        // falls through with length 1, so its lead byte stands for itself. Example: C3 89 gives
        // (0x03 << 6) | 0x09 = 0xC9.
        if (lead >= 0xC0 && lead < 0xE0 && i + 1 < size) {
            code = ((lead & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < size) {
            code = ((lead & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            length = 3;
        } else if (lead >= 0xF0 && lead < 0xF8 && i + 3 < size) {
            code = ((lead & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6)
                 | (text[i + 3] & 0x3Fu);
            length = 4;
        }
        // ASCII takes the fast path, where only A–Z change; anything above it goes to Qt's full
        // case folding.
        if (code < 0x80)
            out.push_back(code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code);
        else
            out.push_back(QChar::toCaseFolded(code));
        i += length;
    }
}

// The argument count is not read; registration fixes it at 2.
void foldedContains(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // A NULL in either argument gives NULL, not 0.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Buffers kept between calls: a search calls this once per row.
    thread_local std::vector<char32_t> text;
    thread_local std::vector<char32_t> part;
    foldUtf8(sqlite3_value_text(arguments[0]), sqlite3_value_bytes(arguments[0]), text);
    foldUtf8(sqlite3_value_text(arguments[1]), sqlite3_value_bytes(arguments[1]), part);
    // An empty part matches at the start of any non-empty text. When both are empty, the returned
    // begin equals end, so the result is 0.
    sqlite3_result_int(context, std::search(text.begin(), text.end(), part.begin(), part.end()) != text.end() ? 1 : 0);
}

} // namespace

void registerFoldedContains(store::Store &store)
{
    // The type name is checked before the cast below, because the handle's constData is
    // reinterpreted as a sqlite3 pointer.
    const QVariant handle = store.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw store::StoreError(QStringLiteral("the catalog database is no SQLite connection"));
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    // UTF-8 text, deterministic, no user data and no destructor; calling again replaces the
    // earlier registration.
    const int result = sqlite3_create_function_v2(connection, "ecat_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, &foldedContains, nullptr, nullptr, nullptr);
    // SQLITE_BUSY: the function is there already and a statement of the connection is running.
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        throw store::StoreError(QStringLiteral("ecat_contains: %1").arg(QString::fromUtf8(sqlite3_errstr(result))));
}

} // namespace ecat::search
