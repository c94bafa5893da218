#include "report_bench.h"
#include "timing.h"

#include "report/report_export.h"
#include "report/report_layout.h"

#include <QDir>

using namespace ecat;
using namespace ecat::report;

namespace {

TextItem text(double left, double width, const QString &value, Qt::Alignment alignment = Qt::AlignHCenter)
{
    TextItem item;
    item.box = QRectF(left, 1, width, 14);
    item.text = value;
    item.style.alignment = alignment;
    return item;
}

CompositeReport orderReport(int lines)
{
    Report report;
    report.previewTitle = QStringLiteral("Предварительный просмотр - Заказ");
    report.page.orientation = Orientation::Landscape;
    Band header;
    header.height = 20;
    header.lineBelow = true;
    header.texts << text(0, 196, QStringLiteral("Наименование")) << text(197, 100, QStringLiteral("Обозначение"))
                 << text(297, 57, QStringLiteral("Заказ"));
    for (int i = 0; i < 8; ++i)
        header.texts << text(357 + 58 * i, 57, QStringLiteral("Хар. %1").arg(i + 1));
    for (TextItem &t : header.texts)
        t.style.bold = true;
    report.pageHeader = header;
    for (int r = 0; r < lines; ++r) {
        Band row;
        row.height = 16;
        row.lineBelow = true;
        row.texts << text(3, 192, QStringLiteral("Кронштейн крепления переднего амортизатора № %1").arg(r), Qt::AlignLeft)
                  << text(197, 100, QStringLiteral("5320-2905%1").arg(r)) << text(297, 57, QString::number(r % 9 + 1));
        for (int i = 0; i < 8; ++i)
            row.texts << text(357 + 58 * i, 57, i == 0 ? QStringLiteral("%1.50").arg(100 + r % 900) : QStringLiteral("знач %1").arg(i));
        report.details << row;
    }
    Band footer;
    footer.height = 16;
    footer.texts << text(790, 48, QStringLiteral("Страница"), Qt::AlignLeft);
    TextItem number = text(839 - 30, 29, QString(), Qt::AlignRight);
    number.source = TextSource::PageNumber;
    footer.texts << number;
    report.pageFooter = footer;
    return {{report}};
}

} // namespace

void benchReports(const QString &folder, int runs,
                  const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    using bench::median;
    using bench::timeRuns;
    const QString pdf = QDir(folder).filePath(QStringLiteral("order.pdf"));
    const QString jpeg = QDir(folder).filePath(QStringLiteral("order.jpg"));
    const CompositeReport thousand = orderReport(1000);
    const CompositeReport twoThousand = orderReport(2000);
    int pages = 0;
    const double layout = median(timeRuns(runs, [&] { pages = int(layoutReport(thousand).pages.size()); }));
    const double toPdf = median(timeRuns(runs, [&] { ExportReport(layoutReport(thousand), 0, pdf); }));
    report(QStringLiteral("report 1,000 bands x 11 texts to PDF (%1 pages)").arg(pages), toPdf, layout, QStringLiteral("ms"),
           QStringLiteral("<= 3000 ms"));
    const double toPdf2 = median(timeRuns(runs, [&] { ExportReport(layoutReport(twoThousand), 0, pdf); }));
    report(QStringLiteral("report 2,000 bands to PDF, beside 2 x 1,000"), toPdf2, 2 * toPdf, QStringLiteral("ms"),
           QStringLiteral("about the baseline"));
    const double toJpeg = median(timeRuns(runs, [&] { ExportReport(layoutReport(thousand), 7, jpeg); }));
    report(QStringLiteral("report 1,000 bands to JPEG pages, beside PDF"), toJpeg, toPdf, QStringLiteral("ms"),
           QStringLiteral("<= 3000 ms"));
    const double toJpeg2 = median(timeRuns(runs, [&] { ExportReport(layoutReport(twoThousand), 7, jpeg); }));
    report(QStringLiteral("report 2,000 bands to JPEG pages, beside 2 x 1,000"), toJpeg2, 2 * toJpeg, QStringLiteral("ms"),
           QStringLiteral("about the baseline"));
}
