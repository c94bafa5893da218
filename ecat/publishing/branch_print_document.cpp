/*
 * Turns a prepared BranchPrint into report bands: a title band, an optional picture band filling
 * the first page, a repeating band of column captions, and one detail band per part line.
 * columnsFor fixes the column geometry once from the page width and the bold caption widths. The
 * caption band and every line band place their texts from that same list, so the cells line up
 * under their captions. buildBranchPrintDocument joins one or two Reports into a CompositeReport,
 * with the picture page first when there is an illustration. branchPicturePixels measures the same
 * page area less the title band, so it covers the picture area that pictureBand lays out.
 */
#include "publishing/branch_print_document.h"

#include "resources/ui_text.h"
#include "report/report_text.h"

#include <algorithm>
#include <cmath>

namespace ecat::publishing {

using report::Band;
using report::BandRole;
using report::TextItem;

namespace {

// Text ids of the column captions, looked up through resources::UiText in the print's language.
enum Text { NameCaption = 57, DesignationCaption = 70, QuantityCaption = 103, PositionCaption = 112 };

constexpr double kTitleHeight = 26;
constexpr double kCaptionHeight = 24;
constexpr double kPictureDotsPerInch = 200;

// The list's columns: left, width, caption text, key, alignment.
struct Column {
    double left, width;
    int caption;
    const char *key;
    Qt::Alignment alignment;
};

// Room beside a text in its box, so that a device drawing a glyph a little wider keeps it whole.
constexpr double kTextRoom = 4;

// Designation, name, position and quantity across the page; the position and quantity columns
// widen to their captions (a word is never broken), taking the room from the name.
QVector<Column> columnsFor(double width, bool english)
{
    // Default layout in page units: four columns with 2-unit gaps, the last ending at 572.
    QVector<Column> columns{
        {2, 198, DesignationCaption, "designation", Qt::AlignLeft},
        {202, 256, NameCaption, "name", Qt::AlignLeft},
        {460, 53, PositionCaption, "position", Qt::AlignHCenter},
        {515, 57, QuantityCaption, "quantity", Qt::AlignHCenter},
    };
    report::TextStyle bold;
    bold.bold = true;
    double right = width;
    // Walks from the right, quantity and then position. Each column takes at least its caption's
    // bold width plus kTextRoom, moves left if it would pass the right edge, and the next column
    // must end 2 units before it. With width 572 and captions narrower than the defaults, quantity
    // stays at 515, position ends at 513 and keeps 460, and the name is left 458 − 202 = 256 wide.
    for (int c = 3; c >= 2; --c) {
        const QString caption = resources::UiText(columns[c].caption, english ? resources::UiLanguage::English : resources::UiLanguage::Russian);
        columns[c].width = std::max(columns[c].width, std::ceil(report::textWidth(caption, bold) + kTextRoom));
        columns[c].left = std::min(columns[c].left, right - columns[c].width);
        right = columns[c].left - 2;
    }
    // The name keeps its left edge and absorbs whatever the widened columns took. The designation
    // column never changes.
    columns[1].width = right - columns[1].left;
    return columns;
}

// A quantity keeps its text; as data it is a number when it reads as one ("2", "1,5").
report::CellValue quantityValue(const QString &quantity)
{
    QString t = quantity.trimmed();
    // A comma decimal becomes a point, so "1,5" reads as 1.5. Exponent forms, infinities, NaN and
    // non-numbers give an empty value, so the cell is text only.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return {};
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    // The decimal count is the number of characters after the point: "2" gives 0 and "2.50" gives
    // 2.
    return report::CellValue::ofNumber(value, point < 0 ? 0 : int(t.size() - point - 1));
}

report::Report emptyReport(const BranchPrint &print)
{
    report::Report report;
    report.documentTitle = print.title;
    report.previewTitle = print.title;
    report.language = print.english ? QStringLiteral("en") : QStringLiteral("ru");
    return report;
}

Band titleBand(const BranchPrint &print, double width)
{
    Band band;
    band.role = BandRole::Title;
    band.height = kTitleHeight;
    band.texts.append(TextItem::at(0, 2, width, 20, print.title, Qt::AlignHCenter, true, 14));
    return band;
}

// The picture fills the rest of the first page, its caption under it.
Band pictureBand(const BranchPrint &print, const QImage &picture, const report::PageSetup &page)
{
    Band band;
    band.role = BandRole::Title;
    // The band takes the content height less the title band and 2 units, rounded down. The picture
    // gets that height less the caption's 24 units and 6 more, starting 4 units down. The 16-unit
    // caption box sits 4 units into the caption strip.
    band.height = std::floor(page.contentHeight() - kTitleHeight - 2);
    const double pictureHeight = band.height - kCaptionHeight - 6;
    // A null image adds no picture, so the area stays blank while the caption is still placed.
    if (!picture.isNull())
        band.pictures.append({QRectF(0, 4, page.contentWidth(), pictureHeight), picture, nullptr});
    band.texts.append(TextItem::at(0, band.height - kCaptionHeight + 4, page.contentWidth(), 16, print.pictureCaption,
                           Qt::AlignHCenter));
    return band;
}

Band columnCaptions(const QVector<Column> &columns, bool english)
{
    Band band;
    band.role = BandRole::ColumnCaptions;
    band.height = 20;
    band.lineBelow = true;
    for (const Column &column : columns) {
        TextItem caption = TextItem::at(column.left, 3, column.width, 15,
                                resources::UiText(column.caption, english ? resources::UiLanguage::English : resources::UiLanguage::Russian),
                                Qt::AlignHCenter, true);
        // The key ties each caption to the cells of the same column that lineBand writes.
        caption.column = QString::fromLatin1(column.key);
        band.texts.append(caption);
    }
    return band;
}

Band lineBand(const QVector<Column> &columns, const BranchPrintLine &line)
{
    Band band;
    band.role = BandRole::Detail;
    band.height = 18;
    band.lineBelow = true;
    // Same order as the columns: designation, name, position, quantity.
    const QString values[] = {line.designation, line.name, line.position ? QString::number(*line.position) : QString(),
                              line.quantity};
    for (int c = 0; c < 4; ++c) {
        const Column &column = columns[c];
        TextItem cell = TextItem::at(column.left, 2, column.width, 14, values[c], column.alignment);
        cell.column = QString::fromLatin1(column.key);
        // A position cell carries its number as data with no decimals. An unnumbered line leaves
        // the value unset, and the quantity's data comes from quantityValue.
        if (c == 2 && line.position)
            cell.value = report::CellValue::ofNumber(*line.position, 0);
        else if (c == 3)
            cell.value = quantityValue(line.quantity);
        band.texts.append(cell);
    }
    return band;
}

} // namespace

QSize branchPicturePixels()
{
    const report::PageSetup page;
    // Converts page units to pixels at 200 dots per inch. The height leaves out only the title
    // band, so the result is at least the size of the band's picture rectangle.
    const double scale = kPictureDotsPerInch / report::kUnitsPerInch;
    return QSize(int(page.contentWidth() * scale), int((page.contentHeight() - kTitleHeight) * scale));
}

report::CompositeReport buildBranchPrintDocument(const BranchPrint &print, const QImage &picture)
{
    report::CompositeReport document;
    report::Report list = emptyReport(print);
    const double width = list.page.contentWidth();
    const QVector<Column> columns = columnsFor(width, print.english);
    list.pageHeader = columnCaptions(columns, print.english);
    for (const BranchPrintLine &line : print.lines)
        list.details.append(lineBand(columns, line));
    // With an illustration, the title and picture form their own report. The list then starts on a
    // new page, and its page numbers carry on from the first report's.
    if (print.illustration) {
        report::Report first = emptyReport(print);
        first.title = titleBand(print, width);
        first.details.append(pictureBand(print, picture, first.page));
        document.reports.append(first);
        list.numbering = report::Numbering::ContinuePrevious;
    } else {
        // Without an illustration, the title opens the list report itself, on the same page as the
        // parts.
        list.title = titleBand(print, width);
    }
    document.reports.append(list);
    return document;
}

} // namespace ecat::publishing
