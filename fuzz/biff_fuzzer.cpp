#include "workbook/xls_reader.h"
#include "workbook_fuzz_input.h"

// The input is the workbook stream of an xls file: BIFF5 or BIFF8 records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const ecat::workbook::XlsReader reader = ecat::workbook::XlsReader::fromWorkbookStream(fuzzBytes(data, size));
        readAllSheets(reader);
    } catch (const ecat::workbook::WorkbookError &) {
    }
    return 0;
}
