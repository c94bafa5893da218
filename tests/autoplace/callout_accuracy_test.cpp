/*
 * Measures how well callouts are found on generated sheets. Vector sheets written as DXF, EMF and
 * WMF go through findCallouts; simulated scans and the demo's assembly drawings go through
 * rasterCallouts, which is given the labels the sheet's children would have. Every result is
 * matched and scored by scoreCallouts against the sheet's true callouts, summed per group, printed
 * by report and checked against recall and precision targets.
 */
#include "autoplace/callout_finder.h"
#include "autoplace/raster_callouts.h"
#include "callout_measure.h"
#include "picture/picture.h"
#include "samples/assembly_drawing.h"

#include <gtest/gtest.h>
#include <cstdio>

using namespace ecat;
using samples::SheetFormat;

namespace {

// Recall, precision and the farthest right proposal are printed as percentages, followed by the
// labels of the callouts that were missed.
void report(const char *kind, const test::CalloutScore &s)
{
    std::printf("[callouts] %s: %d callouts, %d proposed, %d right: recall %.1f %%, precision %.1f %%, "
                "farthest right proposal %.2f %% of the diagonal; missed: %s\n",
                kind, s.truth, s.proposed, s.right, 100 * s.recall(), 100 * s.precision(), 100 * s.worstRight,
                qPrintable(s.missed.join(QLatin1Char(' '))));
}

// A generated sheet: count callouts from the generator's seed, labelled with designations when
// designations is set, else with numbers.
struct SheetCase {
    int count;
    int seed;
    bool designations;
};

// The same three sheets are each written in every vector format.
const SheetCase kSheets[] = {{60, 1, false}, {40, 2, true}, {120, 5, false}};

TEST(CalloutAccuracy, VectorDrawingsOfEveryFormatFindTheirCalloutsAndLeaders)
{
    test::CalloutScore total;
    for (const SheetCase &c : kSheets) {
        const samples::CalloutSheet sheet = samples::makeCalloutSheet(c.count, c.seed, QSize(1587, 1123), c.designations);
        for (SheetFormat format : {SheetFormat::Dxf, SheetFormat::Emf, SheetFormat::Wmf}) {
            const samples::WrittenSheet written = samples::writeCalloutSheet(sheet, format);
            const picture::LoadedPicture loaded = picture::loadPictureData(written.file);
            ASSERT_TRUE(loaded) << loaded.error.toStdString();
            const QList<autoplace::FoundText> found = autoplace::findCallouts(*loaded.picture);
            const test::CalloutScore s =
                test::scoreCallouts(found, written.callouts, loaded.picture->naturalSize(), c.designations);
            SCOPED_TRACE(testing::Message() << "format " << int(format) << ", seed " << c.seed);
            // Each sheet in each format must reach 98 % recall by itself, not only in the total;
            // the missed labels are printed on failure.
            EXPECT_GE(s.recall(), 0.98) << qPrintable(s.missed.join(QLatin1Char(' ')));
            total.add(s);
        }
    }
    report("vector", total);
    EXPECT_GE(total.recall(), 0.98);
    // Precision is checked only on the total over all 9 sheet-format pairs.
    EXPECT_GE(total.precision(), 0.99);
}

// The sheet is scanned with the case's seed, so each case gives the same image on every run. The
// reader is told which labels the sheet's children would have.
test::CalloutScore scanned(const SheetCase &c, const samples::ScanSettings &settings)
{
    const samples::CalloutSheet sheet = samples::makeCalloutSheet(c.count, c.seed, QSize(1587, 1123), c.designations);
    const samples::ScannedSheet scan = samples::scanCalloutSheet(sheet, settings, c.seed);
    QString error;
    const QList<autoplace::FoundText> found =
        autoplace::rasterCallouts(scan.image, &error, autoplace::labelOfChildren(test::sheetChildren(scan.callouts, c.designations)));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return test::scoreCallouts(found, scan.callouts, scan.image.size(), c.designations);
}

// Scans at 300 dpi, turned a little, speckled and compressed as JPEG.
TEST(CalloutAccuracy, ScansAt300DpiAreReadWithinTheTargets)
{
    test::CalloutScore total;
    total.add(scanned({60, 3, false}, {300, 1.5, 0.01, 75}));
    total.add(scanned({40, 4, true}, {300, -1.0, 0.005, 60}));
    report("raster 300 dpi", total);
    // Scans are held to lower targets than vector drawings: 90 % recall and 97 % precision.
    EXPECT_GE(total.recall(), 0.90);
    EXPECT_GE(total.precision(), 0.97);
}

TEST(CalloutAccuracy, ScansAt150DpiAndTheDemoDrawingsAreMeasured)
{
    test::CalloutScore scans;
    // At 150 dpi only precision is held to a target below; recall is printed but not checked.
    scans.add(scanned({60, 6, false}, {150, 2.0, 0.01, 75}));
    scans.add(scanned({40, 7, true}, {150, -1.5, 0.005, 75}));
    report("raster 150 dpi", scans);

    // The demo's own drawings: numbers beside the ends of their leaders.
    test::CalloutScore demo;
    // Two demo assemblies of 12 and 20 parts, each drawn from its own seed.
    for (const auto &[parts, seed] : {std::pair{12, 1}, std::pair{20, 2}}) {
        const samples::AssemblyDrawing drawing = samples::drawAssembly(QStringLiteral("Редуктор"), parts, seed);
        QList<samples::SheetCallout> truth;
        for (const samples::Callout &c : drawing.callouts)
            truth << samples::SheetCallout{c.number, QPointF(c.pointed), QPointF(c.label), true};
        QString error;
        // The demo's children carry no designations, so they are matched by their numbers.
        demo.add(test::scoreCallouts(
            autoplace::rasterCallouts(drawing.image, &error, autoplace::labelOfChildren(test::sheetChildren(truth, false))),
            truth, drawing.image.size(), false));
    }
    report("raster demo", demo);
    // Wrong proposals are what costs the author time: they stay rare at every resolution.
    EXPECT_GE(scans.precision(), 0.95);
    EXPECT_GE(demo.precision(), 0.95);
}

} // namespace
