#include "workbook/ods_reader.h"
#include "workbook_fuzz_input.h"

// The input is the content.xml of an ods file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const ecat::workbook::OdsReader reader(fuzzBytes(data, size));
        readAllSheets(reader);
    } catch (const ecat::workbook::WorkbookError &) {
    }
    return 0;
}
