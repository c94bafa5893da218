/*
 * Benchmarks callout detection in vector drawings and in an OCR-read raster scan, each timed
 * beside a baseline and followed by a recall and precision score. For DXF and for EMF, one
 * generated sheet is written once. Every timed run then reloads its bytes, finds the text and
 * matches it against the sheet's callouts, while the baseline only loads and renders the drawing.
 * The raster case times OCR on a scanned sheet by both wall and processor clock, against decoding
 * the scan's JPEG. Times go through the caller's report callback, and scores and processor time go
 * straight to standard output.
 */
#include "autoplace_bench.h"

#include "autoplace/callout_finder.h"
#include "autoplace/raster_callouts.h"
#include "callout_measure.h"
#include "picture/picture.h"
#include "samples/callout_sheet.h"
#include "timing.h"

#include <QBuffer>
#include <QPainter>
#include <QTextStream>
#include <cstdlib>
#include <ctime>

using namespace ecat;

namespace {

void printScore(const char *kind, const test::CalloutScore &s)
{
    QTextStream(stdout) << "  callouts " << kind << ": recall " << QString::number(100 * s.recall(), 'f', 1) << " %, precision "
                        << QString::number(100 * s.precision(), 'f', 1) << " % (" << s.right << " right of " << s.truth
                        << ", " << s.proposed << " proposed)\n";
}

} // namespace

void benchAutoplace(int runs, const std::function<void(const QString &, double, double, const QString &, const QString &)> &report)
{
    // One sheet of 200 callouts serves both formats, so the DXF and EMF lines score the same
    // content.
    const samples::CalloutSheet sheet = samples::makeCalloutSheet(200, 11, QSize(3179, 2245));
    for (const auto &[format, name] : {std::pair{samples::SheetFormat::Dxf, "DXF"}, std::pair{samples::SheetFormat::Emf, "EMF"}}) {
        const samples::WrittenSheet written = samples::writeCalloutSheet(sheet, format);
        QList<autoplace::FoundText> found;
        QSize natural;
        // found and natural are captured by reference, so the last run's results are the ones
        // scored below; loading sits inside the timed lambda, so each run pays for parsing the
        // bytes.
        const QList<double> times = bench::timeRuns(runs, [&] {
            const picture::LoadedPicture loaded = picture::loadPictureData(written.file);
            natural = loaded.picture->naturalSize();
            found = autoplace::findCallouts(*loaded.picture);
            autoplace::matchCallouts(found, test::sheetChildren(written.callouts, false), natural);
        });
        // Baseline: the same load plus a plain render to a white image at natural size, with no
        // callout search.
        const QList<double> baseline = bench::timeRuns(runs, [&] {
            const picture::LoadedPicture loaded = picture::loadPictureData(written.file);
            QImage image(loaded.picture->naturalSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            loaded.picture->render(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        });
        report(QStringLiteral("auto positions, %1 drawing with 200 callouts").arg(QLatin1String(name)), bench::median(times),
               bench::median(baseline), QStringLiteral("ms"), QStringLiteral("<= 200 ms"));
        printScore(name, test::scoreCallouts(found, written.callouts, natural, false));
    }

    // 1280 × 960 sheet pixels at 96 to the inch, scanned at 300 dpi: 4000 × 3000.
    const samples::CalloutSheet small = samples::makeCalloutSheet(200, 12, QSize(1280, 960));
    const samples::ScannedSheet scan = samples::scanCalloutSheet(small, {300, 1.0, 0.005, 80}, 12);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // The JPEG is encoded once, outside any timer, so the baseline measures decoding only; the
        // inner scope ends the buffer before jpeg is read.
        scan.image.save(&buffer, "JPEG", 80);
    }
    QList<autoplace::FoundText> found;
    // OCR is slow, so these cases take at most three runs whatever the requested count.
    const int rasterRuns = std::min(runs, 3);
    QList<double> cpu;
    const QList<double> times = bench::timeRuns(rasterRuns, [&] {
        // std::clock counts processor time for the whole process, so work on every thread adds up,
        // while timeRuns records the wall clock around the same call.
        const std::clock_t start = std::clock();
        found = autoplace::rasterCallouts(scan.image, nullptr, autoplace::labelOfChildren(test::sheetChildren(scan.callouts, false)));
        cpu << 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
    });
    const QList<double> baseline = bench::timeRuns(rasterRuns, [&] { QImage::fromData(jpeg, "JPEG"); });
    report(QStringLiteral("auto positions, %1 x %2 scan with 200 callouts").arg(scan.image.width()).arg(scan.image.height()),
           bench::median(times), bench::median(baseline), QStringLiteral("ms"), QStringLiteral("<= 3000 ms"));
    printScore("OCR 300 dpi", test::scoreCallouts(found, scan.callouts, scan.image.size(), false));
    // The time above is the wall clock, which other programs on the machine stretch; the processor
    // time of both threads, halved, is what two free cores would take.
    double load[1] = {0};
    // load starts at 0, so a failed call prints a load average of 0.0.
    getloadavg(load, 1);
    QTextStream(stdout) << "  OCR processor time per scan " << QString::number(bench::median(cpu), 'f', 0)
                        << " ms on both threads (about " << QString::number(bench::median(cpu) / 2, 'f', 0)
                        << " ms on two free cores); load average " << QString::number(load[0], 'f', 1) << "\n";
}
