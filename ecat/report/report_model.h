#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

// A banded report as its designer describes it: a page set-up and bands of texts, lines and
// pictures. Positions and sizes are in layout units of 1/76.8 inch (about 0.33 mm), so an A4
// page with 10 mm margins is 575 units wide upright and 838 units wide on its side.
namespace ecat::report {

inline constexpr double kUnitsPerInch = 76.8;

enum class Orientation { Portrait, Landscape };

// A4 with the same margin on every side.
struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double marginMm = 10;

    double pageWidth() const;     // units, whole sheet
    double pageHeight() const;
    double contentWidth() const;  // between the margins
    double contentHeight() const;
    double margin() const;        // units, each side
};

struct TextStyle {
    QString family;              // empty: the report font (a Cyrillic sans serif)
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor colour = Qt::black;
    bool wordWrap = true;
};

// Where a text item takes its text from.
enum class TextSource {
    Fixed,      // `text` as it stands
    PageNumber, // the page's number in its report's numbering
};

// What a text stands for as data, beside how it prints: spreadsheets keep numbers and dates
// as such. A text without a value is plain text.
struct CellValue {
    enum class Kind { Text, Number, Date };
    Kind kind = Kind::Text;
    double number = 0;
    int decimals = 0;            // digits after the decimal sign, as printed
    QDate date;

    static CellValue ofNumber(double number, int decimals)
    {
        CellValue v;
        v.kind = Kind::Number;
        v.number = number;
        v.decimals = decimals;
        return v;
    }
};

struct TextItem {
    QRectF box;                  // relative to the band; the height is the least height
    QString text;
    TextStyle style;
    TextSource source = TextSource::Fixed;
    bool grows = true;           // taller when the wrapped text needs it (the band grows too)
    QString column;              // the table column the text belongs to; empty: none
    CellValue value;

    // A fixed text in the box (left, top, width, height of the band), set from the box's top.
    static TextItem at(double left, double top, double width, double height, const QString &text,
                       Qt::Alignment alignment = Qt::AlignHCenter, bool bold = false, double pointSize = 10)
    {
        TextItem item;
        item.box = QRectF(left, top, width, height);
        item.text = text;
        item.style.alignment = alignment | Qt::AlignTop;
        item.style.bold = bold;
        item.style.pointSize = pointSize;
        return item;
    }
};

struct LineItem {
    QLineF line;                 // relative to the band
    double width = 1;            // units
    QColor colour = Qt::black;
};

// A picture read when its page is painted and dropped after, so that a book of a thousand
// drawings never holds them all.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual QSize size() const = 0;                  // its shape, for fitting
    virtual QImage image(QSize pixels) const = 0;    // about that many pixels; null when unreadable
};

struct PictureItem {
    QRectF box;                  // relative to the band; the image is fitted keeping its shape
    QImage image;
    std::shared_ptr<const PictureSource> source; // read at painting when `image` is null
};

// What a band is to the document. The table formats (spreadsheet, RTF, HTML, text) build their
// rows and columns from it instead of from positions on the page.
enum class BandRole {
    Title,          // once, above everything
    PageHeader,     // at the top of every page, not part of the table
    ColumnCaptions, // the table's header row, repeated on every page
    Detail,         // one row of the table
    GroupHeader,    // a row that opens a group of detail rows
    Summary,        // a total under the rows
    PageFooter,     // at the foot of every page
};

struct Band {
    std::optional<BandRole> role; // empty: by its place (title, column captions, detail, footer)
    double height = 0;           // least height; a band grows with its growing texts
    QVector<TextItem> texts;
    QVector<LineItem> lines;
    QVector<PictureItem> pictures;
    bool lineBelow = false;      // a full-width line under the band at its grown height
};

enum class Numbering {
    Own,                 // pages 1, 2, … of this report
    ContinuePrevious,    // after the last page number of the report before it in a composite
};

struct Report {
    QString documentTitle;           // the document's own name ("Заказ"), for file properties
    QString language = QStringLiteral("ru"); // of the texts, as a language tag
    QString previewTitle;
    PageSetup page;
    std::optional<Band> title;       // once, at the top of the first page
    std::optional<Band> pageHeader;  // at the top of every page, under the title on the first
    QVector<Band> details;           // in order; a detail band never splits across pages
    std::optional<Band> pageFooter;  // at the bottom of every page
    Numbering numbering = Numbering::Own;
};

// Reports printed one after another, each starting on a new page.
struct CompositeReport {
    QVector<Report> reports;
};

// ---- Laid out ----

enum class BandKind { Title, PageHeader, Detail, PageFooter };

struct PlacedText {
    QRectF box;                  // page units, grown height
    QString text;                // page numbers already filled in
    TextStyle style;
    TextSource source = TextSource::Fixed;
    QString column;
    CellValue value;
    QStringList lines;           // the text as wrapped by the layout, top to bottom
    double lineHeight = 0;       // units
};

struct PlacedBand {
    BandKind kind = BandKind::Detail;
    BandRole role = BandRole::Detail;
    QRectF area;                 // page units
    QVector<PlacedText> texts;   // page units
    QVector<LineItem> lines;     // page units
    QVector<PictureItem> pictures; // page units
};

struct Page {
    PageSetup setup;
    int number = 1;              // as printed in the page footer
    int report = 0;              // index of the report in its composite
    QVector<PlacedBand> bands;   // top to bottom
};

struct Document {
    QString title;               // the first report's own title, else its preview title
    QString previewTitle;        // the first report's preview title
    QString language = QStringLiteral("ru");
    QVector<Page> pages;
};

} // namespace ecat::report
