#include "orders/order_document.h"

#include "app/ui_text.h"

#include <algorithm>
#include <cmath>

namespace ecat::orders {

using report::Band;
using report::TextItem;

namespace {

enum Text { OrderCaption = 12, PageCaption = 82, TotalCaption = 83, NameCaption = 57, DesignationCaption = 70 };

constexpr int kFillerRows = 5;
const QString kFiller = QStringLiteral(".");

QString uiText(int id, bool english)
{
    return app::UiText(id, english ? app::UiLanguage::English : app::UiLanguage::Russian);
}

TextItem text(double left, double top, double width, double height, const QString &value,
              Qt::Alignment alignment = Qt::AlignHCenter, bool bold = false, double pointSize = 10)
{
    TextItem item;
    item.box = QRectF(left, top, width, height);
    item.text = value;
    item.style.alignment = alignment | Qt::AlignTop;
    item.style.bold = bold;
    item.style.pointSize = pointSize;
    return item;
}

// "Страница" and the page number at the right end of the footer.
Band pageFooter(double width, bool english)
{
    Band footer;
    footer.height = 20;
    footer.texts.append(text(width - 84, 4, 58, 14, uiText(PageCaption, english), Qt::AlignRight));
    TextItem number = text(width - 24, 4, 24, 14, QString(), Qt::AlignLeft);
    number.source = report::TextSource::PageNumber;
    footer.texts.append(number);
    return footer;
}

QString shownDesignation(const QString &value)
{
    return value == QLatin1String("_") ? QString() : value;
}

report::Report headerReport(const QVector<HeaderLine> &header, const OrderDocumentOptions &options, bool portrait)
{
    report::Report report;
    report.previewTitle = QStringLiteral("Предварительный просмотр - Шапка заказа");
    report.page.orientation = portrait ? report::Orientation::Portrait : report::Orientation::Landscape;
    const double width = report.page.contentWidth();
    if (!options.orderTitle.isEmpty()) {
        Band title;
        title.height = 24;
        title.texts.append(text(0, 2, portrait ? 575 : 800, 20, options.orderTitle, Qt::AlignHCenter, true, 14));
        report.title = title;
    }
    for (const HeaderLine &line : header) {
        Band band;
        band.height = 18;
        band.texts.append(text(0, 2, portrait ? 150 : 250, 14, line.name, Qt::AlignLeft));
        band.texts.append(text(157, 2, portrait ? 417 : 650, 14, line.text, Qt::AlignLeft));
        report.details.append(band);
    }
    report.pageFooter = pageFooter(width, options.english);
    return report;
}

// Column geometry of the order report: the spare width of the page goes 60 % in equal halves to
// the name and the designation, 40 % in equal parts to the quantity and the characteristics.
struct OrderColumns {
    double nameWidth = 192;
    double designationLeft = 197;
    double designationWidth = 100;
    double quantityLeft = 298;
    double quantityWidth = 57;
    QVector<double> characteristicLeft;
    double characteristicWidth = 57;
};

OrderColumns orderColumns(double bandWidth, int k, int shown)
{
    OrderColumns columns;
    const double free = bandWidth - (3 + 192 + 2 + 100) - (k + 1) * 58;
    const double a = std::floor(free / 100 * 60 / 2);
    const double e = std::floor(free / 100 * 40 / (k + 1));
    columns.nameWidth += a;
    columns.designationLeft += a;
    columns.designationWidth += a;
    columns.quantityLeft += 2 * a;
    columns.quantityWidth += e;
    columns.characteristicWidth += e;
    double offset = 2 * a + e;
    for (int j = 0; j < shown; ++j) {
        columns.characteristicLeft.append(358 + 58 * j + offset);
        offset += e;
    }
    return columns;
}

report::Report orderReport(const OrderTable &table, const OrderDocumentOptions &options)
{
    const bool english = options.english;
    const int k = int(std::count_if(table.fields.begin(), table.fields.end(),
                                    [](const QString &f) { return f.contains(QLatin1String("Kol")); }));
    const int fixedFields = english ? 5 : 3;
    const QStringList characteristicFields = table.fields.mid(fixedFields, kMostOrderColumns);

    report::Report report;
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = k <= 3 ? report::Orientation::Portrait : report::Orientation::Landscape;
    report.numbering = report::Numbering::ContinuePrevious;
    const double width = report.page.contentWidth();
    const OrderColumns columns = orderColumns(width, k, int(characteristicFields.size()));

    Band header;
    header.height = 20;
    header.lineBelow = true;
    header.texts.append(text(-1, 4, columns.nameWidth + 4, 15, uiText(NameCaption, english), Qt::AlignHCenter, true));
    header.texts.append(text(columns.designationLeft, 4, columns.designationWidth, 15, uiText(DesignationCaption, english),
                             Qt::AlignHCenter, true));
    header.texts.append(text(columns.quantityLeft - 1, 4, columns.quantityWidth, 15, uiText(OrderCaption, english),
                             Qt::AlignHCenter, true));
    for (int j = 0; j < characteristicFields.size(); ++j) {
        QString caption = table.value(0, characteristicFields[j]);
        if (english && (caption == QStringLiteral("Цена") || caption == QLatin1String("Price")))
            caption = QStringLiteral("Price");
        header.texts.append(text(columns.characteristicLeft[j], 4, columns.characteristicWidth, 15, caption,
                                 Qt::AlignHCenter, true));
    }
    report.pageHeader = header;

    const QString nameField = english ? QStringLiteral("NameSysEn") : QStringLiteral("FNNP");
    const QString designationField = english ? QStringLiteral("OboznEn") : QStringLiteral("Obozn");
    for (int row = 0; row < table.rows.size(); ++row) {
        if (table.isTitleRow(row))
            continue;
        Band band;
        band.height = 18;
        const QString name = table.value(row, nameField);
        const bool filler = name == kFiller;
        band.lineBelow = !filler;
        TextItem nameText = text(3, 2, columns.nameWidth, 14, name, Qt::AlignLeft);
        if (filler)
            nameText.style.colour = Qt::white;
        band.texts.append(nameText);
        band.texts.append(text(columns.designationLeft, 2, columns.designationWidth, 14,
                               shownDesignation(table.value(row, designationField))));
        band.texts.append(text(columns.quantityLeft, 2, columns.quantityWidth, 14, table.value(row, QStringLiteral("Zak"))));
        for (int j = 0; j < characteristicFields.size(); ++j)
            band.texts.append(text(columns.characteristicLeft[j], 2, columns.characteristicWidth, 14,
                                   table.value(row, characteristicFields[j])));
        report.details.append(band);
    }
    report.pageFooter = pageFooter(width, english);
    return report;
}

// The standard request blank: six framed columns on a landscape page.
report::Report standardBlank(const OrderTable &table, bool english)
{
    struct Column { double left, width; const char *russian, *english; };
    static const Column kColumns[] = {
        {2, 30, "№", "№"},
        {34, 225, "Федеральный номенклатурный номер", "Federal identifying number"},
        {262, 153, "Обозначение", "Designation"},
        {419, 283, "Наименование", "Description"},
        {705, 57, "Ед. изм.", "u.m."},
        {766, 71, "Кол-во", "Qty"},
    };
    report::Report report;
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = report::Orientation::Landscape;
    const double width = report.page.contentWidth();

    Band header;
    header.height = 34;
    for (const Column &column : kColumns)
        header.texts.append(text(column.left, 3, column.width, 28,
                                 QString::fromUtf8(english ? column.english : column.russian), Qt::AlignHCenter, true));
    header.lines.append({QLineF(0, 0, width, 0)});
    header.lines.append({QLineF(0, header.height, width, header.height)});
    header.lines.append({QLineF(0, 0, 0, header.height)});
    for (const Column &column : kColumns)
        header.lines.append({QLineF(column.left + column.width + 1.5, 0, column.left + column.width + 1.5, header.height)});
    report.pageHeader = header;

    // The number column shows the item key characteristic, whatever its code in this catalog.
    QString numberField;
    for (const QString &field : table.fields)
        if (field.startsWith(QLatin1String("Kol")) && table.value(0, field) == kFnnCharacteristic)
            numberField = field;
    if (numberField.isEmpty())
        numberField = QStringLiteral("Kol8");

    const QString nameField = english ? QStringLiteral("NameSysEn") : QStringLiteral("FNNP");
    const QString designationField = english ? QStringLiteral("OboznEn") : QStringLiteral("Obozn");
    int rowNumber = 0;
    for (int row = 0; row < table.rows.size(); ++row) {
        if (table.isTitleRow(row))
            continue;
        Band band;
        band.height = 18;
        band.lineBelow = true;
        const QString values[] = {QString::number(++rowNumber), table.value(row, numberField),
                                  shownDesignation(table.value(row, designationField)), table.value(row, nameField),
                                  table.value(row, QStringLiteral("Kol1")), table.value(row, QStringLiteral("Zak"))};
        for (int c = 0; c < 6; ++c)
            band.texts.append(text(kColumns[c].left, 2, kColumns[c].width, 14, values[c],
                                   c == 3 ? Qt::AlignLeft : Qt::AlignHCenter));
        report.details.append(band);
    }
    report.pageFooter = pageFooter(width, english);
    return report;
}

} // namespace

double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digitsStart = end;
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
    return ok && std::isfinite(value) ? value : 0;
}

QString costText(const OrderTable &table)
{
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
    if (options.standardBlank) {
        if (options.printOrder)
            document.reports.append(standardBlank(table, options.english));
        return document;
    }
    const int k = int(std::count_if(table.fields.begin(), table.fields.end(),
                                    [](const QString &f) { return f.contains(QLatin1String("Kol")); }));
    if (options.printHeader)
        document.reports.append(headerReport(header, options, k <= 3));
    if (options.printOrder) {
        document.reports.append(orderReport(withTotals(table, options.english), options));
        if (!options.printHeader)
            document.reports.last().numbering = report::Numbering::Own;
    }
    return document;
}

} // namespace ecat::orders
