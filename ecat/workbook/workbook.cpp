/*
 * Opens a workbook by looking at its first bytes and picking the reader that matches, then passes
 * sheet names and sheet reads through to that reader. open reads the file under a size cap and
 * hands the bytes to fromBytes. fromBytes picks the format, requires at least one sheet, and
 * rewraps any WorkbookError so that it names the file. sheet checks the index, reads the grid, and
 * wraps errors with both the file name and the sheet name. The Workbook owns its SheetSource, and
 * every later call goes through it.
 */
#include "workbook/workbook.h"

#include "workbook/biff_legacy_reader.h"
#include "workbook/csv_reader.h"
#include "workbook/gsf_container.h"
#include "workbook/ods_reader.h"
#include "workbook/sheet_source.h"
#include "workbook/xls_reader.h"
#include "workbook/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>

namespace ecat::workbook {

namespace {

const QString askForOther = QStringLiteral("save it as xlsx, ods or xls and try again");

bool startsWith(const QByteArray &bytes, const char *magic, int size)
{
    // Input shorter than the signature never matches, so empty or tiny files fall through to the
    // later checks.
    return bytes.size() >= size && memcmp(bytes.constData(), magic, size_t(size)) == 0;
}

// Some programs write the workbook stream of an Excel 5–2003 file without its container.
bool isBareWorkbookStream(const QByteArray &bytes)
{
    // Read as a little-endian word, the first two bytes give 0x0809, the BOF record type that
    // XlsReader requires first.
    return startsWith(bytes, "\x09\x08", 2) && bytes.size() >= 4 && bytes[3] == 0;
}

std::unique_ptr<SheetSource> openZip(const QByteArray &bytes, WorkbookFormat &format)
{
    auto zip = std::make_shared<GsfContainer>(bytes, GsfContainer::Kind::Zip);
    // A content.xml without [Content_Types].xml is taken as ods; a package that has both is left
    // to the xlsx tests below.
    if (zip->has(QStringLiteral("content.xml")) && !zip->has(QStringLiteral("[Content_Types].xml"))) {
        format = WorkbookFormat::Ods;
        // A password-protected document lists the encryption of its parts in the manifest.
        const QString manifest = QStringLiteral("META-INF/manifest.xml");
        if (zip->has(manifest) && zip->read(manifest, maxPartBytes).contains("encryption-data"))
            throw WorkbookError(QStringLiteral("the workbook is encrypted (protected by a password); save it without a password"));
        return std::make_unique<OdsReader>(*zip);
    }
    // Checked before the xlsx test, because an xlsb package also carries the package files that
    // test looks for.
    if (zip->has(QStringLiteral("xl/workbook.bin")))
        throw WorkbookError(QStringLiteral("binary xlsb workbooks are not read; ") + askForOther);
    if (zip->has(QStringLiteral("_rels/.rels")) || zip->has(QStringLiteral("[Content_Types].xml"))) {
        format = WorkbookFormat::Xlsx;
        return std::make_unique<XlsxReader>(zip);
    }
    if (zip->topLevelNames().isEmpty())
        throw WorkbookError(QStringLiteral("the zip archive is empty"));
    throw WorkbookError(QStringLiteral("the zip archive holds neither an xlsx nor an ods workbook"));
}

} // namespace

Workbook::Workbook(WorkbookFormat format, std::unique_ptr<SheetSource> source, QString name)
    : m_format(format), m_source(std::move(source)), m_name(std::move(name))
{
}

// These are defined here rather than in the header because destroying the unique_ptr needs
// SheetSource to be complete, and only this file includes its definition.
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("%1: cannot be opened (%2)").arg(path, file.errorString()));
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > maxWorkbookFileBytes)
        throw WorkbookError(QStringLiteral("%1: the file is too large to be read as a workbook").arg(path));
    const QByteArray bytes = file.readAll();
    // readAll reports failure only through the device error, so the error is checked after the
    // read.
    if (file.error() != QFileDevice::NoError)
        throw WorkbookError(QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString()));
    return fromBytes(bytes, path);
}

Workbook Workbook::fromBytes(const QByteArray &bytes, const QString &name)
{
    try {
        WorkbookFormat format = WorkbookFormat::Csv;
        std::unique_ptr<SheetSource> source;
        const QString suffix = QFileInfo(name).suffix().toLower();
        // Content decides first and the suffix is consulted only when no signature matches, so a
        // file named .csv that is really a zip is read as a zip.
        if (startsWith(bytes, "PK\x03\x04", 4) || startsWith(bytes, "PK\x05\x06", 4)) {
            source = openZip(bytes, format);
        } else if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
            format = WorkbookFormat::Xls;
            source = std::make_unique<XlsReader>(bytes);
        } else if (BiffLegacyReader::recognises(bytes)) {
            format = WorkbookFormat::Xls;
            source = std::make_unique<BiffLegacyReader>(bytes);
        } else if (isBareWorkbookStream(bytes)) {
            format = WorkbookFormat::Xls;
            source = std::make_unique<XlsReader>(XlsReader::fromWorkbookStream(bytes));
        } else if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv")) {
            format = WorkbookFormat::Csv;
            source = std::make_unique<CsvReader>(bytes);
        } else if (bytes.isEmpty()) {
            throw WorkbookError(QStringLiteral("the file is empty"));
        } else {
            throw WorkbookError(QStringLiteral("not a workbook this program reads (xlsx, ods, xls or csv)"));
        }
        if (source->sheetNames().isEmpty())
            throw WorkbookError(QStringLiteral("the workbook has no sheets"));
        return Workbook(format, std::move(source), name);
    } catch (const WorkbookError &error) {
        throw WorkbookError(QStringLiteral("%1: %2").arg(name, error.message()));
    }
}

QStringList Workbook::sheetNames() const
{
    return m_source->sheetNames();
}

SheetGrid Workbook::sheet(int index) const
{
    // The names are fetched once and serve both the bounds check and the grid's name, which
    // replaces whatever name the reader set.
    const QStringList names = m_source->sheetNames();
    if (index < 0 || index >= names.size())
        throw WorkbookError(QStringLiteral("%1: there is no sheet %2 (the workbook has %3)").arg(m_name).arg(index + 1).arg(names.size()));
    try {
        SheetGrid grid = m_source->readSheet(index);
        grid.name = names[index];
        grid.finish();
        return grid;
    } catch (const WorkbookError &error) {
        throw WorkbookError(QStringLiteral("%1, sheet \"%2\": %3").arg(m_name, names[index], error.message()));
    } catch (const std::bad_alloc &) {
        throw WorkbookError(QStringLiteral("%1, sheet \"%2\": too large to be read").arg(m_name, names[index]));
    }
}

} // namespace ecat::workbook
