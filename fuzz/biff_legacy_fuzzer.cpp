#include "workbook/biff_legacy_reader.h"
#include "workbook_fuzz_input.h"

// The input is an Excel 2.x–4.0 file: a BIFF2, BIFF3 or BIFF4 worksheet or a BIFF4 workbook.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const ecat::workbook::BiffLegacyReader reader(fuzzBytes(data, size));
        readAllSheets(reader);
    } catch (const ecat::workbook::WorkbookError &) {
    }
    return 0;
}
