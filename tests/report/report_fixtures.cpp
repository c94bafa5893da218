/*
 * Builds the reports the tests share and wraps the outside tools they call. textBand lays texts
 * side by side in equal-width columns. orderLikeReport builds a three-column order table: a bold
 * caption band with a line below, numbered detail rows and a footer carrying the page number.
 * keyedOrderReport adds a title, column keys, numeric cell values, a summary band and white filler
 * rows over four columns. runProgram starts a program, waits for it and returns its standard
 * output, with an optional success flag; pythonWithOpenpyxl and pdfPageSizes are built on it.
 */
#include "report_fixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace ecat::test {

using namespace report;

Band textBand(const QStringList &texts, double height, double left, double width, Qt::Alignment alignment)
{
    Band band;
    band.height = height;
    for (int i = 0; i < texts.size(); ++i) {
        TextItem item;
        // Each box is one unit narrower than its column, so neighbours never touch; with width 150
        // the boxes start at 0, 150 and 300 and are 149 wide.
        item.box = QRectF(left + i * width, 0, width - 1, height);
        item.text = texts[i];
        item.style.alignment = alignment;
        band.texts << item;
    }
    return band;
}

Band pageFooter()
{
    // "Страница" spans 474–526, and the page-number box starts right after it at 527.
    Band footer = textBand({QStringLiteral("Страница")}, 16, 474, 53);
    TextItem number;
    number.box = QRectF(527, 0, 40, 16);
    // The number item has no text of its own; its source is PageNumber.
    number.source = TextSource::PageNumber;
    footer.texts << number;
    return footer;
}

Report orderLikeReport(int details, Orientation orientation)
{
    Report report;
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = orientation;
    Band header = textBand({QStringLiteral("Наименование"), QStringLiteral("Обозначение"), QStringLiteral("Заказ")}, 20, 0,
                           150, Qt::AlignHCenter);
    for (TextItem &t : header.texts)
        t.style.bold = true;
    header.lineBelow = true;
    report.pageHeader = header;
    for (int i = 1; i <= details; ++i) {
        Band row = textBand({QStringLiteral("Строка %1").arg(i), QStringLiteral("ОБ-%1").arg(i), QString::number(i)}, 20, 0, 150);
        // The name stays left-aligned, the designation is centred and the quantity is
        // right-aligned, which the text export test relies on.
        row.texts[1].style.alignment = Qt::AlignHCenter;
        row.texts[2].style.alignment = Qt::AlignRight;
        row.lineBelow = true;
        report.details << row;
    }
    report.pageFooter = pageFooter();
    return report;
}

Report keyedOrderReport(int details, Orientation orientation)
{
    Report report;
    report.documentTitle = QStringLiteral("Заказ");
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = orientation;
    const struct { const char *key; double left, width; } columns[] = {
        {"name", 0, 200}, {"designation", 200, 120}, {"quantity", 320, 60}, {"Kol1", 380, 80}};
    const auto item = [&](int c, const QString &text, Qt::Alignment alignment) {
        TextItem t;
        // Each text sits 2 units down with height 14, inside the 18-high rows.
        t.box = QRectF(columns[c].left, 2, columns[c].width - 1, 14);
        t.text = text;
        t.style.alignment = alignment;
        t.column = QString::fromLatin1(columns[c].key);
        return t;
    };
    report.title = textBand({QStringLiteral("Заявка на запчасти")}, 24, 0, 460, Qt::AlignHCenter);
    report.title->texts[0].style.bold = true;
    report.title->texts[0].style.pointSize = 14;
    Band header;
    header.role = BandRole::ColumnCaptions;
    header.height = 20;
    header.lineBelow = true;
    const QStringList captions{QStringLiteral("Наименование"), QStringLiteral("Обозначение"), QStringLiteral("Заказ"), QStringLiteral("Цена")};
    for (int c = 0; c < 4; ++c) {
        header.texts << item(c, captions[c], Qt::AlignHCenter);
        header.texts.last().style.bold = true;
    }
    report.pageHeader = header;
    double total = 0;
    for (int i = 1; i <= details; ++i) {
        Band row;
        row.height = 18;
        row.lineBelow = true;
        row.texts << item(0, QStringLiteral("Строка %1").arg(i), Qt::AlignLeft) << item(1, QStringLiteral("ОБ-%1").arg(i), Qt::AlignHCenter)
                  << item(2, QString::number(i), Qt::AlignHCenter) << item(3, QStringLiteral("%1,50").arg(i), Qt::AlignHCenter);
        row.texts[2].value = CellValue::ofNumber(i, 0);
        row.texts[3].value = CellValue::ofNumber(i + 0.5, 2);
        // The total sums i × (i + 0.5); for two rows that is 1.5 + 5 = 6.5, shown as "6,50".
        total += i * (i + 0.5);
        report.details << row;
    }
    Band summary;
    summary.role = BandRole::Summary;
    summary.height = 18;
    summary.lineBelow = true;
    summary.texts << item(0, QStringLiteral("Итого общая стоимость:"), Qt::AlignLeft)
                  << item(1, QString::number(total, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), Qt::AlignHCenter);
    summary.texts[1].value = CellValue::ofNumber(total, 2);
    report.details << summary;
    for (int i = 0; i < 5; ++i) {
        Band filler;
        filler.height = 18;
        filler.texts << item(0, QStringLiteral("."), Qt::AlignLeft);
        // White text prints nothing visible, so the filler rows only take up space.
        filler.texts[0].style.colour = Qt::white;
        report.details << filler;
    }
    report.pageFooter = pageFooter();
    return report;
}

QString pythonWithOpenpyxl()
{
    // The absolute path is tried first, then python3 found on PATH; an empty string means neither
    // can import openpyxl.
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        bool ok = false;
        runProgram(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &ok);
        if (ok)
            return python;
    }
    return {};
}

QString runProgram(const QString &program, const QStringList &arguments, bool *ok, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // ran is false if the program does not start or does not finish within timeoutMs; the output
    // read so far is still returned.
    const bool ran = process.waitForStarted() && process.waitForFinished(timeoutMs);
    if (ok)
        *ok = ran && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPageSizes(const QString &pdf)
{
    // -f 1 -l 9999 makes pdfinfo print a size line for each page instead of one summary.
    const QString info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                QStringLiteral("9999"), pdf});
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"));
    QStringList sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // Sizes are rounded to whole units, giving strings such as "595x842".
        sizes << QStringLiteral("%1x%2").arg(std::lround(m.captured(1).toDouble())).arg(std::lround(m.captured(2).toDouble()));
    }
    return sizes;
}

} // namespace ecat::test
