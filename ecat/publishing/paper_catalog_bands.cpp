/*
 * Builds the report bands of a paper catalog from fixed layout numbers: each band is a height plus
 * text and picture items placed relative to the band, most of them tagged with a column key.
 * bookColumns derives the parts-table columns from the page width and the book's texts, and the
 * caption and line bands place their texts in those columns. Page orientation alone chooses
 * between the two sets of vertical positions used by the title and picture bands. Every band is
 * built only from its arguments; no state is kept between calls.
 */
#include "publishing/paper_catalog_bands.h"

#include "publishing/paper_catalog_texts.h"
#include "report/report_text.h"

#include <cmath>

namespace ecat::publishing {

namespace {

using report::Band;
using report::BandRole;
using report::TextItem;
using report::TextStyle;

// Text height of one table line; the bands that hold a line are 2 higher.
constexpr double kLineHeight = 13;
// Widening the designation or ФНН column never shrinks the name column below this.
constexpr double kLeastNameWidth = 100;
// A characteristic with this name gets its column widened like the designation column.
const QString kFnnName = QStringLiteral("ФНН");

TextStyle lineStyle()
{
    TextStyle style;
    style.pointSize = 8;
    return style;
}

TextStyle captionStyle()
{
    TextStyle style = lineStyle();
    style.bold = true;
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    return style;
}

TextItem text(const QRectF &box, const QString &value, const TextStyle &style, const QString &column = QString())
{
    TextItem item;
    item.box = box;
    item.text = value;
    item.style = style;
    item.column = column;
    return item;
}

bool pictureAreaPortrait(const report::PageSetup &page) { return page.orientation == report::Orientation::Portrait; }

// Width of the widest text in the given style; 0 for an empty list.
double widest(const QStringList &texts, const TextStyle &style)
{
    double width = 0;
    for (const QString &t : texts)
        width = std::max(width, report::textWidth(t, style));
    return width;
}

// Defined further down, after the footer band.
TextStyle headingStyle();

} // namespace

// Worked example, portrait width 575 and two characteristics: free = 575 − 382 − 116 = 77, b =
// floor(15.4) = 15, e = floor(77·40/200) = 15. The columns are name 0+235, designation 239+115,
// quantity 355+72, characteristics 429+72 and 502+72, which ends at 574.
QVector<BookColumn> bookColumns(const BookData &book, const report::PageSetup &page)
{
    const double bandWidth = page.contentWidth();
    const int n = int(book.columns.size());
    // The width left after the base widths: 382 for the three fixed columns with their gaps, and
    // 58 for each characteristic.
    const double free = bandWidth - 382 - 58.0 * n;
    // b is the extra width for each fixed column: 60 % of free split three ways, which is free/5.
    const double b = std::floor(free * 60 / 300);
    // e is the extra width for each characteristic column, 40 % of free split among them; with no
    // characteristics it is 0, so nothing is divided by zero.
    const double e = n > 0 ? std::floor(free * 40 / (100.0 * n)) : 0;
    QVector<BookColumn> columns;
    columns << BookColumn{QStringLiteral("name"), kNameCaption, 0, 220 + b}
            << BookColumn{QStringLiteral("designation"), kDesignationCaption, 224 + b, 100 + b}
            << BookColumn{QStringLiteral("quantity"), kQuantityCaption, 325 + 2 * b, 57 + b};
    for (int k = 0; k < n; ++k)
        columns << BookColumn{QStringLiteral("har%1").arg(book.columns[k].code), book.columns[k].name,
                              382 + 3 * b + 2 + (58 + e) * k, 57 + e};

    // A designation or an FNN broken over two lines is misread: their columns hold the longest
    // one, the name column giving way.
    QVector<QStringList> texts(columns.size());
    // Only the designation column (1) and the characteristic columns (3 + k) collect texts; the
    // lists for name and quantity stay empty.
    for (const BookGroup &group : book.groups)
        for (const BookLine &line : group.lines) {
            texts[1] << line.designation;
            for (int k = 0; k < n; ++k)
                texts[3 + k] << line.values.value(k);
        }
    const TextStyle style = lineStyle();
    for (int c = 1; c < columns.size(); ++c) {
        // Only the designation column and the characteristic columns named ФНН are widened.
        if (c != 1 && (c < 3 || book.columns[c - 3].name != kFnnName))
            continue;
        // The text width rounded up, plus 4 of margin.
        const double need = std::ceil(widest(texts[c], style)) + 4;
        // Capped by what the name column can still spare above its least width. Example:
        // designation 115 wide needing 140 gives more = min(25, 235 − 100) = 25, so name becomes
        // 210 and designation 214+140. A later widening takes from what is left.
        const double more = std::min(need - columns[c].width, columns[0].width - kLeastNameWidth);
        if (more <= 0)
            continue;
        // The name column gives the room; the columns between it and this one move left.
        columns[0].width -= more;
        for (int d = 1; d < c; ++d)
            columns[d].left -= more;
        // Moving the left edge by as much as the width grows keeps the right edge fixed, so no
        // column to its right moves.
        columns[c].left -= more;
        columns[c].width += more;
    }
    return columns;
}

Band bookTitleBand(const QString &title, const QDate &date, const report::PageSetup &page)
{
    const bool portrait = pictureAreaPortrait(page);
    const double width = page.contentWidth();
    TextStyle big;
    big.pointSize = 14;
    big.bold = true;
    big.alignment = Qt::AlignHCenter | Qt::AlignTop;
    TextStyle small;
    small.alignment = Qt::AlignHCenter | Qt::AlignTop;
    Band band;
    band.role = BandRole::Title;
    // The date sits at the foot of the page area (760 portrait, 500 landscape), and the band ends
    // 20 below it. The title stands at 336 or 260.
    const double dateTop = portrait ? 760 : 500;
    band.height = dateTop + 20;
    band.texts << text(QRectF(0, portrait ? 336 : 260, width, 24), title, big)
               << text(QRectF(0, dateTop, width, 16), date.toString(QStringLiteral("dd.MM.yyyy")), small);
    return band;
}

Band bookFooterBand(const report::PageSetup &page)
{
    TextStyle style = lineStyle();
    style.alignment = Qt::AlignRight | Qt::AlignTop;
    Band band;
    band.role = BandRole::PageFooter;
    band.height = 16;
    const double width = page.contentWidth();
    band.texts << text(QRectF(width - 140, 3, 90, kLineHeight), kPageText, style);
    TextItem number = text(QRectF(width - 46, 3, 46, kLineHeight), QString(), lineStyle());
    // The text stays empty: the page-number source has the number filled in when the page is
    // painted.
    number.source = report::TextSource::PageNumber;
    band.texts << number;
    return band;
}

namespace {

TextStyle headingStyle()
{
    TextStyle style;
    style.pointSize = 10;
    style.bold = true;
    style.italic = true;
    style.underline = true;
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    return style;
}

} // namespace

// The area spans the full width, from 25 down to 795 in portrait (532 in landscape), between the
// heading at 2–20 and the caption at 797 (534).
QRectF bookPictureBox(const report::PageSetup &page)
{
    return QRectF(0, 25, page.contentWidth(), pictureAreaPortrait(page) ? 770 : 507);
}

Band pictureGroupBand(const BookGroup &group, std::shared_ptr<const report::PictureSource> picture,
                      const report::PageSetup &page)
{
    const bool portrait = pictureAreaPortrait(page);
    const double width = page.contentWidth();
    Band band;
    band.role = BandRole::GroupHeader;
    // Tall enough for the caption at 797 + 15 (534 + 15 in landscape), so the band fills its page.
    band.height = portrait ? 814 : 551;
    band.texts << text(QRectF(0, 2, width, 18), group.heading, headingStyle(), QStringLiteral("name"));
    // With a null picture no picture item is added, and its area prints empty.
    if (picture) {
        report::PictureItem item;
        item.box = bookPictureBox(page);
        item.source = std::move(picture);
        band.pictures << item;
    }
    TextStyle caption = lineStyle();
    caption.pointSize = 9;
    caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
    band.texts << text(QRectF(0, portrait ? 797 : 534, width, 15), group.caption, caption, QStringLiteral("name"));
    return band;
}

Band headingBand(const BookGroup &group, const report::PageSetup &page)
{
    Band band;
    band.role = BandRole::GroupHeader;
    band.height = 21;
    band.texts << text(QRectF(0, 2, page.contentWidth(), 18), group.heading, headingStyle(), QStringLiteral("name"));
    return band;
}

Band captionsBand(const QVector<BookColumn> &columns)
{
    Band band;
    band.role = BandRole::GroupHeader;
    band.height = 16;
    for (const BookColumn &c : columns)
        band.texts << text(QRectF(c.left, 2, c.width, kLineHeight), c.caption, captionStyle(), c.key);
    band.lineBelow = true;
    return band;
}

Band lineBand(const BookLine &line, const QVector<BookColumn> &columns)
{
    Band band;
    band.role = BandRole::Detail;
    band.height = kLineHeight + 2;
    const TextStyle style = lineStyle();
    TextStyle centred = style;
    centred.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // Each text fills its column's box and carries that column's key.
    const auto add = [&](int c, const QString &value, const TextStyle &s) {
        band.texts << text(QRectF(columns[c].left, 1, columns[c].width, kLineHeight), value, s, columns[c].key);
    };
    add(0, line.name, style);
    add(1, line.designation, style);
    add(2, line.quantity, centred);
    // A line with fewer values than there are characteristic columns gets empty texts in the rest.
    for (int c = 3; c < columns.size(); ++c)
        add(c, line.values.value(c - 3), centred);
    band.lineBelow = true;
    return band;
}

Band blankBand(const report::PageSetup &page)
{
    TextStyle white = lineStyle();
    // A white dot: the band has a text and is as tall as a table line, yet on white paper it shows
    // as an empty line.
    white.colour = Qt::white;
    Band band;
    band.role = BandRole::Detail;
    band.height = kLineHeight + 2;
    band.texts << text(QRectF(0, 1, page.contentWidth(), kLineHeight), QStringLiteral("."), white);
    return band;
}

Band listTitleBand(const QString &title, const report::PageSetup &page)
{
    TextStyle style;
    style.pointSize = 12;
    style.bold = true;
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    Band band;
    band.role = BandRole::GroupHeader;
    band.height = 30;
    band.texts << text(QRectF(0, 4, page.contentWidth(), 20), title, style, QStringLiteral("name"));
    return band;
}

Band contentsLineBand(const QString &heading, int depth, const QString &number, const report::PageSetup &page)
{
    const double width = page.contentWidth();
    // The indent is 12 per level, capped at depth 8 (96); depth 3, for example, indents by 36.
    const double indent = std::min(depth, 8) * 12.0;
    TextStyle right = lineStyle();
    right.pointSize = 9;
    // Copied before the right alignment is set, so the heading keeps the default alignment.
    TextStyle left = right;
    right.alignment = Qt::AlignRight | Qt::AlignTop;
    Band band;
    band.role = BandRole::Detail;
    band.height = 14;
    // The heading ends 50 before the right edge; the number is right-aligned in the last 45.
    band.texts << text(QRectF(indent, 1, width - 50 - indent, 13), heading, left, QStringLiteral("name"))
               << text(QRectF(width - 45, 1, 45, 13), number, right, QStringLiteral("page"));
    return band;
}

// The same three boxes as indexLineBand: designation 0–160, group heading from 164 to 50 before
// the right edge, page number in the last 45.
Band indexCaptionsBand(const report::PageSetup &page)
{
    const double width = page.contentWidth();
    Band band;
    band.role = BandRole::GroupHeader;
    band.height = 16;
    band.texts << text(QRectF(0, 2, 160, kLineHeight), kDesignationCaption, captionStyle(), QStringLiteral("designation"))
               << text(QRectF(164, 2, width - 214, kLineHeight), kIndexGroupCaption, captionStyle(), QStringLiteral("name"))
               << text(QRectF(width - 45, 2, 45, kLineHeight), kIndexPageCaption, captionStyle(), QStringLiteral("page"));
    band.lineBelow = true;
    return band;
}

Band indexLineBand(const QString &designation, const QString &heading, const QString &number,
                   const report::PageSetup &page)
{
    const double width = page.contentWidth();
    const TextStyle style = lineStyle();
    TextStyle right = style;
    right.alignment = Qt::AlignRight | Qt::AlignTop;
    Band band;
    band.role = BandRole::Detail;
    band.height = kLineHeight + 2;
    band.texts << text(QRectF(0, 1, 160, kLineHeight), designation, style, QStringLiteral("designation"))
               << text(QRectF(164, 1, width - 214, kLineHeight), heading, style, QStringLiteral("name"))
               << text(QRectF(width - 45, 1, 45, kLineHeight), number, right, QStringLiteral("page"));
    return band;
}

} // namespace ecat::publishing
