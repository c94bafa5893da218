/*
 * Builds the printed order as a CompositeReport: either the standard request blank alone, or a
 * header report followed by the order report. Before the order is laid out, withTotals appends a
 * cost total row and filler rows to the table. orderColumns then splits the page width among the
 * columns, and fitToTexts widens them to the measured texts at the name column's expense. Numeric
 * cells carry their values through valueText. The order report continues the header's page
 * numbering, and restarts it when the header is not printed.
 */
#include "orders/order_document.h"

#include "resources/ui_text.h"
#include "orders/order_numbers.h"

#include "report/report_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ecat::orders {

using report::Band;
using report::BandRole;
using report::TextItem;

namespace {

// Text ids for resources::UiText. OrderCaption serves both as the document title and as the
// caption of the quantity column.
enum Text { OrderCaption = 12, PageCaption = 82, TotalCaption = 83, NameCaption = 57, DesignationCaption = 70 };

// Filler rows follow the total. Their name "." is printed in white with no line below, so they
// show as blank ruled space.
constexpr int kFillerRows = 5;
const QString kFiller = QStringLiteral(".");

QString uiText(int id, bool english)
{
    return resources::UiText(id, english ? resources::UiLanguage::English : resources::UiLanguage::Russian);
}

TextItem keyed(TextItem item, const QString &column)
{
    item.column = column;
    return item;
}

// "Страница" and the page number at the right end of the footer.
Band pageFooter(double width, bool english)
{
    Band footer;
    footer.height = 20;
    // The caption is right-aligned in a box ending 26 before the right edge, and the number fills
    // the last 24. At a width of 800, the caption spans 716 to 774 and the number 776 to 800.
    footer.texts.append(TextItem::at(width - 84, 4, 58, 14, uiText(PageCaption, english), Qt::AlignRight));
    TextItem number = TextItem::at(width - 24, 4, 24, 14, QString(), Qt::AlignLeft);
    number.source = report::TextSource::PageNumber;
    footer.texts.append(number);
    return footer;
}

// A designation of "_" prints as empty.
QString shownDesignation(const QString &value)
{
    return value == QLatin1String("_") ? QString() : value;
}

report::Report headerReport(const QVector<HeaderLine> &header, const OrderDocumentOptions &options, bool portrait)
{
    report::Report report;
    report.documentTitle = uiText(OrderCaption, options.english);
    report.language = options.english ? QStringLiteral("en") : QStringLiteral("ru");
    // The preview title is Russian in both languages.
    report.previewTitle = QStringLiteral("Предварительный просмотр - Шапка заказа");
    report.page.orientation = portrait ? report::Orientation::Portrait : report::Orientation::Landscape;
    const double width = report.page.contentWidth();
    if (!options.orderTitle.isEmpty()) {
        Band title;
        title.height = 24;
        title.role = BandRole::Title;
        // The title's width is fixed at 575 or 800, not taken from the content width; it is
        // centred, bold, in size 14.
        title.texts.append(TextItem::at(0, 2, portrait ? 575 : 800, 20, options.orderTitle, Qt::AlignHCenter, true, 14));
        report.title = title;
    }
    for (const HeaderLine &line : header) {
        Band band;
        band.height = 18;
        // The text starts past its name: on landscape pages the name is wider, and so the text moves.
        const double nameWidth = portrait ? 150 : 250;
        const double textLeft = nameWidth + 7;
        band.texts.append(keyed(TextItem::at(0, 2, nameWidth, 14, line.name, Qt::AlignLeft), QStringLiteral("name")));
        // In portrait the text ends at 157 + 417 = 574. In landscape it runs to the content width.
        const double textWidth = portrait ? 417 : width - textLeft;
        band.texts.append(keyed(TextItem::at(textLeft, 2, textWidth, 14, line.text, Qt::AlignLeft), QStringLiteral("text")));
        report.details.append(band);
    }
    report.pageFooter = pageFooter(width, options.english);
    return report;
}

// Column geometry of the order report: the spare width of the page goes 60 % in equal halves to
// the name and the designation, 40 % in equal parts to the quantity and the characteristics.
// The columns after the name: the designation, the quantity, then the characteristics.
struct OrderColumns {
    double nameWidth = 192;
    // Indexed as the columns after the name: 0 designation, 1 quantity, then each characteristic.
    QVector<double> left;
    QVector<double> width;
};

OrderColumns orderColumns(double bandWidth, int k, int shown)
{
    OrderColumns columns;
    // The spare width is the band minus 297 fixed units and 58 for each of the k + 1 narrow
    // columns. At a width of 800 with k = 3: 800 − 297 − 232 = 271, a = floor(81.3) = 81 and e =
    // floor(27.1) = 27. The name becomes 273 wide, the designation sits at 278 with width 181, and
    // the quantity at 460 with width 84.
    const double free = bandWidth - (3 + 192 + 2 + 100) - (k + 1) * 58;
    const double a = std::floor(free / 100 * 60 / 2);
    const double e = std::floor(free / 100 * 40 / (k + 1));
    columns.nameWidth += a;
    columns.left = {197 + a, 298 + 2 * a};
    columns.width = {100 + a, 57 + e};
    // Each later column is moved right by everything added before it. Continuing the example, the
    // first characteristic starts at 358 + 189 = 547 and the second at 358 + 58 + 216 = 632.
    double offset = 2 * a + e;
    for (int j = 0; j < shown; ++j) {
        columns.left.append(358 + 58 * j + offset);
        columns.width.append(57 + e);
        offset += e;
    }
    return columns;
}

// The name column keeps at least this much when the others widen for their texts.
constexpr double kLeastNameWidth = 120;
// Room beside a text in its box, so that a device drawing a glyph a little wider keeps it whole.
constexpr double kTextRoom = 4;

// Widens each column after the name to its longest text on one line (for a caption, its longest
// word), taking the room from the name column, which wraps its texts instead.
void fitToTexts(OrderColumns &columns, const QVector<double> &needs)
{
    const int n = int(columns.width.size());
    QVector<double> extra(n, 0);
    double wanted = 0;
    for (int i = 0; i < n; ++i) {
        // Each column asks for its shortfall, rounded up, and never for less than nothing.
        extra[i] = std::max(0.0, std::ceil(needs[i] - columns.width[i]));
        wanted += extra[i];
    }
    const double room = std::max(0.0, columns.nameWidth - kLeastNameWidth);
    // When the shortfalls exceed what the name can give above 120, each is scaled down and
    // floored. With a name of 273 (room 153) and shortfalls 100 and 80, they become 85 and 68, and
    // the name ends at 120.
    const double scale = wanted > room ? room / wanted : 1;
    double given = 0;
    for (int i = 0; i < n; ++i)
        given += extra[i] = std::floor(extra[i] * scale);
    columns.nameWidth -= given;
    double before = 0;
    for (int i = 0; i < n; ++i) {
        // Column i moves left by what is given to it and to the columns after it, so the columns
        // grow into the space the name gave up. In the example, column 0 moves 153 left and column
        // 1 moves 68 left, and their edges stay joined.
        columns.left[i] -= given - before;
        columns.width[i] += extra[i];
        before += extra[i];
    }
}

// The widest of the lines split at newlines; cell texts do not wrap, so this is the width they
// need.
double widestLine(const QString &text, const report::TextStyle &style)
{
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, report::textWidth(line, style));
    return widest;
}

// Captions may wrap between words, so they need only their longest word. Empty text gives 0.
double widestWord(const QString &text, const report::TextStyle &style)
{
    double widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, report::textWidth(word, style));
    return widest;
}

// A value of the order table as the document prints it: numbers in the language's notation,
// with their value as data.
TextItem valueText(TextItem item, const QString &column, const QString &value, bool english)
{
    item.column = column;
    item.text = value;
    // Only a value that printedNumber recognises is reformatted for the language and given a
    // numeric value; any other text is kept as it is.
    if (const std::optional<PrintedNumber> number = printedNumber(value)) {
        item.value = report::CellValue::ofNumber(number->value, number->decimals);
        item.text = numberText(number->value, number->decimals, english);
    }
    return item;
}

// `totalRow` is the row of `table` that holds the cost total.
report::Report orderReport(const OrderTable &table, const OrderDocumentOptions &options, int totalRow)
{
    const bool english = options.english;
    // k counts the fields whose name contains "Kol". It sets the orientation and the column
    // shares, and may differ from the number of characteristic columns shown.
    const int k = int(std::count_if(table.fields.begin(), table.fields.end(),
                                    [](const QString &f) { return f.contains(QLatin1String("Kol")); }));
    // Characteristic fields start after 5 fixed fields in English and 3 in Russian, with at most
    // kMostOrderColumns of them taken.
    const int fixedFields = english ? 5 : 3;
    const QStringList characteristicFields = table.fields.mid(fixedFields, kMostOrderColumns);

    report::Report report;
    report.documentTitle = uiText(OrderCaption, english);
    report.language = english ? QStringLiteral("en") : QStringLiteral("ru");
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = k <= 3 ? report::Orientation::Portrait : report::Orientation::Landscape;
    report.numbering = report::Numbering::ContinuePrevious;
    const double width = report.page.contentWidth();

    // The columns after the name: their keys, captions and the texts of every printed row.
    QStringList keys{QStringLiteral("designation"), QStringLiteral("quantity")};
    QStringList captions{uiText(DesignationCaption, english), uiText(OrderCaption, english)};
    for (const QString &field : characteristicFields) {
        // A characteristic column's caption is that field's value in row 0. In English, "Цена"
        // becomes "Price".
        QString caption = table.value(0, field);
        if (english && (caption == QStringLiteral("Цена") || caption == QLatin1String("Price")))
            caption = QStringLiteral("Price");
        keys << field;
        captions << caption;
    }
    const QString nameField = english ? QStringLiteral("NameSysEn") : QStringLiteral("FNNP");
    const QString designationField = english ? QStringLiteral("OboznEn") : QStringLiteral("Obozn");
    struct Line {
        int row;
        QString name;
        QVector<TextItem> cells; // boxes set below
    };
    QVector<Line> lines;
    for (int row = 0; row < table.rows.size(); ++row) {
        // Title rows are not printed as lines.
        if (table.isTitleRow(row))
            continue;
        Line line{row, table.value(row, nameField), {}};
        const QString designation = shownDesignation(table.value(row, designationField));
        // Only the total puts a number under the designations; a designation of digits stays text.
        line.cells << (row == totalRow ? valueText(TextItem(), keys[0], designation, english) : keyed(TextItem(), keys[0]));
        // keyed leaves the text empty, so the designation is filled in afterwards.
        if (row != totalRow)
            line.cells.last().text = designation;
        line.cells << valueText(TextItem(), keys[1], table.value(row, QStringLiteral("Zak")), english);
        for (const QString &field : characteristicFields)
            line.cells << valueText(TextItem(), field, table.value(row, field), english);
        lines << line;
    }

    OrderColumns columns = orderColumns(width, k, int(characteristicFields.size()));
    report::TextStyle plain, bold;
    bold.bold = true;
    QVector<double> needs(keys.size(), 0);
    for (int c = 0; c < keys.size(); ++c) {
        // A column needs the wider of two widths: its caption's longest word in bold, or its
        // longest cell line in plain style. Each is padded with kTextRoom.
        needs[c] = widestWord(captions[c], bold) + kTextRoom;
        for (const Line &line : lines)
            needs[c] = std::max(needs[c], widestLine(line.cells[c].text, plain) + kTextRoom);
    }
    fitToTexts(columns, needs);

    Band header;
    header.role = BandRole::ColumnCaptions;
    header.height = 20;
    header.lineBelow = true;
    header.texts.append(keyed(TextItem::at(-1, 4, columns.nameWidth + 4, 15, uiText(NameCaption, english), Qt::AlignHCenter, true),
                              QStringLiteral("name")));
    for (int c = 0; c < keys.size(); ++c)
        header.texts.append(keyed(TextItem::at(columns.left[c] - (c == 1 ? 1 : 0), 4, columns.width[c], 15, captions[c], Qt::AlignHCenter, true),
                                  keys[c]));
    report.pageHeader = header;

    for (const Line &line : lines) {
        Band band;
        band.height = 18;
        // Any row whose name is exactly "." is treated as filler.
        const bool filler = line.name == kFiller;
        // The total row's band has the Summary role.
        if (line.row == totalRow)
            band.role = BandRole::Summary;
        band.lineBelow = !filler;
        TextItem nameText = keyed(TextItem::at(3, 2, columns.nameWidth, 14, line.name, Qt::AlignLeft), QStringLiteral("name"));
        if (filler)
            nameText.style.colour = Qt::white;
        band.texts.append(nameText);
        for (int c = 0; c < keys.size(); ++c) {
            // The boxes are only known after fitting, so the prepared cells pass on only their
            // text, column key and value.
            TextItem cell = TextItem::at(columns.left[c], 2, columns.width[c], 14, line.cells[c].text);
            cell.column = line.cells[c].column;
            cell.value = line.cells[c].value;
            band.texts.append(cell);
        }
        report.details.append(band);
    }
    report.pageFooter = pageFooter(width, english);
    return report;
}

// The field of the blank's number column: the characteristic the blank is made for.
QString numberFieldOf(const OrderTable &table, int characteristic)
{
    // The blank numbers its rows from the field "Kol" plus the characteristic code, e.g. Kol3 for
    // code 3, when that field exists. A code of 0 or less, or a missing field, falls back to Kol8.
    const QString field = QStringLiteral("Kol") + QString::number(characteristic);
    if (characteristic > 0 && table.hasField(field))
        return field;
    return QStringLiteral("Kol8");
}

// The standard request blank: six framed columns on a landscape page.
report::Report standardBlank(const OrderTable &table, const OrderDocumentOptions &options)
{
    const bool english = options.english;
    struct Column { double left, width; const char *russian, *english, *key; };
    // Fixed geometry for the landscape page: left edge, width, Russian and English captions,
    // column key.
    static const Column kColumns[] = {
        {2, 30, "№", "№", "row"},
        {34, 225, "Федеральный номенклатурный номер", "Federal identifying number", "number"},
        {262, 153, "Обозначение", "Designation", "designation"},
        {419, 283, "Наименование", "Description", "name"},
        {705, 57, "Ед. изм.", "u.m.", "unit"},
        {766, 71, "Кол-во", "Qty", "quantity"},
    };
    report::Report report;
    report.documentTitle = english ? QStringLiteral("Standard request form") : QStringLiteral("Стандартный бланк заявки");
    report.language = english ? QStringLiteral("en") : QStringLiteral("ru");
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = report::Orientation::Landscape;
    const double width = report.page.contentWidth();

    Band header;
    header.role = BandRole::ColumnCaptions;
    header.height = 34;
    for (const Column &column : kColumns)
        header.texts.append(keyed(TextItem::at(column.left, 3, column.width, 28, QString::fromUtf8(english ? column.english : column.russian),
                                       Qt::AlignHCenter, true),
                                  QString::fromLatin1(column.key)));
    header.lines.append({QLineF(0, 0, width, 0)});
    header.lines.append({QLineF(0, header.height, width, header.height)});
    header.lines.append({QLineF(0, 0, 0, header.height)});
    for (const Column &column : kColumns)
        header.lines.append({QLineF(column.left + column.width + 1.5, 0, column.left + column.width + 1.5, header.height)});
    report.pageHeader = header;

    const QString numberField = numberFieldOf(table, options.numberCharacteristic);
    const QString nameField = english ? QStringLiteral("NameSysEn") : QStringLiteral("FNNP");
    const QString designationField = english ? QStringLiteral("OboznEn") : QStringLiteral("Obozn");
    int rowNumber = 0;
    for (int row = 0; row < table.rows.size(); ++row) {
        if (table.isTitleRow(row))
            continue;
        Band band;
        band.height = 18;
        band.lineBelow = true;
        // The row number counts printed rows only, skipping title rows. The unit column shows
        // field Kol1.
        const QString values[] = {QString::number(++rowNumber), table.value(row, numberField),
                                  shownDesignation(table.value(row, designationField)), table.value(row, nameField),
                                  table.value(row, QStringLiteral("Kol1")), table.value(row, QStringLiteral("Zak"))};
        for (int c = 0; c < 6; ++c) {
            TextItem cell = TextItem::at(kColumns[c].left, 2, kColumns[c].width, 14, values[c], c == 3 ? Qt::AlignLeft : Qt::AlignHCenter);
            const QString key = QString::fromLatin1(kColumns[c].key);
            // The row number and the quantity are numbers; the other columns are names and codes.
            band.texts.append(c == 0 || c == 5 ? valueText(cell, key, values[c], english) : keyed(cell, key));
        }
        report.details.append(band);
    }
    report.pageFooter = pageFooter(width, english);
    return report;
}

} // namespace

// Reads a number from the start of a text: an optional sign, ASCII digits, then a "." or "," with
// further digits; the rest is ignored. " 12,5 шт" gives 12.5, ",5" gives 0.5, and "abc", "-" or ""
// give 0.
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digitsStart = end;
    // isDigit also accepts digits of other scripts, so the code-point test keeps only ASCII ones.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    bool anyDigit = end > digitsStart;
    QString number = t.left(end);
    if (end < t.size() && (t[end] == QLatin1Char('.') || t[end] == QLatin1Char(','))) {
        qsizetype fraction = end + 1;
        while (fraction < t.size() && t[fraction].isDigit() && t[fraction].unicode() < 128)
            ++fraction;
        if (fraction > end + 1) {
            number += QLatin1Char('.') + t.mid(end + 1, fraction - end - 1);
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A parse failure, or a value too large to be finite, counts as 0.
    return ok && std::isfinite(value) ? value : 0;
}

QString costText(const OrderTable &table)
{
    // A table without field Kol1 has no cost, and the total row then shows an empty designation.
    if (!table.hasField(QStringLiteral("Kol1")))
        return {};
    double total = 0;
    for (int row = 0; row < table.rows.size(); ++row)
        if (!table.isTitleRow(row))
            total += leadingNumber(table.value(row, QStringLiteral("Kol1"))) * leadingNumber(table.value(row, QStringLiteral("Zak")));
    return QString::number(total, 'f', 2);
}

OrderTable withTotals(OrderTable table, bool english)
{
    const QString cost = costText(table);
    const QString nameField = english ? QStringLiteral("NameSysEn") : QStringLiteral("FNNP");
    // The total row is appended at the end, so its index equals the original row count, which
    // buildOrderDocument passes as totalRow.
    const int total = table.appendRow();
    table.setValue(total, nameField, uiText(TotalCaption, english));
    table.setValue(total, english ? QStringLiteral("OboznEn") : QStringLiteral("Obozn"), cost);
    for (int i = 0; i < kFillerRows; ++i)
        table.setValue(table.appendRow(), nameField, kFiller);
    return table;
}

report::CompositeReport buildOrderDocument(const OrderTable &table, const QVector<HeaderLine> &header,
                                           const OrderDocumentOptions &options)
{
    report::CompositeReport document;
    // The standard blank never prints a header, so with printOrder off the document is empty.
    if (options.standardBlank) {
        if (options.printOrder)
            document.reports.append(standardBlank(table, options));
        return document;
    }
    const int k = int(std::count_if(table.fields.begin(), table.fields.end(),
                                    [](const QString &f) { return f.contains(QLatin1String("Kol")); }));
    if (options.printHeader)
        document.reports.append(headerReport(header, options, k <= 3));
    if (options.printOrder) {
        // The row count is taken from the table before withTotals, which is the index of the
        // appended total row.
        document.reports.append(orderReport(withTotals(table, options.english), options, int(table.rows.size())));
        if (!options.printHeader)
            document.reports.last().numbering = report::Numbering::Own;
    }
    return document;
}

} // namespace ecat::orders
