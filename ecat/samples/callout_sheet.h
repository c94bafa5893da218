#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

// Drawing sheets with many callouts whose places are known, written as DXF, EMF or WMF and
// rendered as scanned rasters: material for measuring how well callouts are found.
namespace ecat::samples {

struct SheetCallout {
    QString label;
    QPointF pointed;   // the leader's far end, or the text's centre when it has no leader
    QPointF textCentre;
    bool leader = true;
};

struct CalloutSheet {
    QSize size;                    // sheet pixels, y down (96 to the inch)
    int textHeight = 19;           // callout character height in sheet pixels
    QList<SheetCallout> callouts;  // one per child, in the children's order
    QList<QPair<QPointF, QString>> otherTexts; // title, scale and codes no child has
    int seed = 0;
    bool designations = false;
};

// `count` callouts on a grid of parts: numbers 1…count, or designations like "БГ-12.3" when
// `designations`; about one in ten without a leader. The same arguments give the same sheet.
CalloutSheet makeCalloutSheet(int count, int seed, QSize size = QSize(1587, 1123), bool designations = false);

enum class SheetFormat { Dxf, Emf, Wmf };
struct WrittenSheet {
    QByteArray file;
    QList<SheetCallout> callouts; // in the file's natural pixels
};
WrittenSheet writeCalloutSheet(const CalloutSheet &sheet, SheetFormat format);

struct ScanSettings {
    double dpi = 300;       // the sheet is 96 to the inch
    double skewDegrees = 0;
    double noise = 0;       // share of pixels flipped to random grey
    int jpegQuality = -1;   // compressed and read back when 0..100
};
struct ScannedSheet {
    QImage image;
    QList<SheetCallout> callouts; // in the image's pixels
};
// The sheet drawn as a scan: rendered from its EMF at the resolution, turned, speckled and
// compressed as asked.
ScannedSheet scanCalloutSheet(const CalloutSheet &sheet, const ScanSettings &settings, int seed = 1);

} // namespace ecat::samples
