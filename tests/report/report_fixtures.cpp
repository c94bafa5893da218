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
        item.box = QRectF(left + i * width, 0, width - 1, height);
        item.text = texts[i];
        item.style.alignment = alignment;
        band.texts << item;
    }
    return band;
}

Band pageFooter()
{
    Band footer = textBand({QStringLiteral("Страница")}, 16, 474, 53);
    TextItem number;
    number.box = QRectF(527, 0, 40, 16);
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
        row.texts[1].style.alignment = Qt::AlignHCenter;
        row.texts[2].style.alignment = Qt::AlignRight;
        row.lineBelow = true;
        report.details << row;
    }
    report.pageFooter = pageFooter();
    return report;
}

QString runProgram(const QString &program, const QStringList &arguments, bool *ok, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    const bool ran = process.waitForStarted() && process.waitForFinished(timeoutMs);
    if (ok)
        *ok = ran && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPageSizes(const QString &pdf)
{
    const QString info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                QStringLiteral("9999"), pdf});
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"));
    QStringList sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1x%2").arg(std::lround(m.captured(1).toDouble())).arg(std::lround(m.captured(2).toDouble()));
    }
    return sizes;
}

} // namespace ecat::test
