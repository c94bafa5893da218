#include "workbook/csv_reader.h"
#include "workbook_fuzz_input.h"

// Any bytes are a csv table or an error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const ecat::workbook::CsvReader reader(fuzzBytes(data, size));
        readAllSheets(reader);
    } catch (const ecat::workbook::WorkbookError &) {
    }
    return 0;
}
