/*
 * Renders each page of a document into a white image at 96 dots per inch with the shared paintPage
 * and writes one file per page. Each name comes from pageFileName with the page number counted
 * from 1. GIF goes through encodeGif, JPEG and BMP through QImageWriter, and the names come back
 * in page order.
 */
#include "report/export_writers.h"
#include "report/gif_encoder.h"
#include "report/report_export.h"
#include "report/report_file.h"
#include "report/report_painter.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace ecat::report {

namespace {

// Pages are drawn as a screen shows them at full size.
constexpr double kImageDpi = 96;

QImage pageImage(const Page &page)
{
    // The painter's scale maps page units to image pixels, so paintPage draws in page units.
    const double scale = kImageDpi / kUnitsPerInch;
    QImage image(int(std::lround(page.setup.pageWidth() * scale)), int(std::lround(page.setup.pageHeight() * scale)),
                 QImage::Format_RGB32);
    // 96 dots per inch is about 3780 dots per metre, stored so that viewers report the image at 96
    // dpi.
    image.setDotsPerMeterX(int(std::lround(kImageDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kImageDpi / 0.0254)));
    // Filled first because a new RGB32 image holds undefined pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintPage(painter, page);
    return image;
}

} // namespace

QStringList writePageImages(const Document &document, const QString &fileName, PageImageKind kind)
{
    QStringList written;
    for (int i = 0; i < document.pages.size(); ++i) {
        const QString name = pageFileName(fileName, i + 1);
        const QImage image = pageImage(document.pages[i]);
        if (kind == PageImageKind::Gif) {
            saveBytes(name, encodeGif(image));
        } else {
            saveThrough(name, [&](QSaveFile &file) {
                // The format is passed explicitly rather than guessed from the file name's suffix.
                QImageWriter writer(&file, kind == PageImageKind::Jpeg ? "jpg" : "bmp");
                if (kind == PageImageKind::Jpeg)
                    writer.setQuality(90);
                return writer.write(image);
            });
        }
        written << name;
    }
    return written;
}

} // namespace ecat::report
