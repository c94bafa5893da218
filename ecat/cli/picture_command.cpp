/*
 * Implements the picture command. It loads a picture file and prints its format name and its
 * natural width and height. With --out it also renders the picture into a white RGB32 image,
 * bounded by --max on the longer side, and saves it as PNG. The save goes through QSaveFile, so a
 * failed write leaves no partial file at the target.
 */
#include "cli/picture_command.h"

#include "cli/cli_support.h"
#include "picture/picture.h"
#include "store/store_error.h"

#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace ecat::cli {

namespace {

// Longer-side limit used when --max is not given; kLargestLongerSide is the highest value --max
// accepts.
constexpr int kDefaultLongerSide = 4000;
constexpr int kLargestLongerSide = 30000;

QString formatName(const picture::Picture &picture, const QString &file)
{
    switch (picture.format()) {
    case picture::PictureFormat::Pcx: return QStringLiteral("pcx");
    case picture::PictureFormat::Dxf: return QStringLiteral("dxf");
    case picture::PictureFormat::Emf: return QStringLiteral("emf");
    case picture::PictureFormat::Wmf: return QStringLiteral("wmf");
    case picture::PictureFormat::Raster: break;
    }
    // Raster pictures are named from Qt's detection of the file, or "raster" when Qt cannot name
    // the format.
    const QByteArray name = QImageReader::imageFormat(file);
    return name.isEmpty() ? QStringLiteral("raster") : QString::fromLatin1(name);
}

// The natural size, scaled down so that its longer side is at most `longest`.
QSize boundedSize(QSize natural, int longest)
{
    if (natural.width() <= longest && natural.height() <= longest)
        return natural;
    // For example, 8000x2000 with longest 4000 becomes 4000x1000. expandedTo keeps a very thin
    // picture from reaching zero: 30001x1 would scale to 4000x0 and becomes 4000x1.
    return natural.scaled(longest, longest, Qt::KeepAspectRatio).expandedTo({1, 1});
}

} // namespace

int commandPicture(CliContext &context)
{
    const auto out = takeOption(context.arguments, QStringLiteral("--out"));
    const auto max = takeOption(context.arguments, QStringLiteral("--max"));
    if (context.arguments.size() != 1)
        throw UsageError(QStringLiteral("usage: picture FILE [--out PNG] [--max N]"));
    int longest = kDefaultLongerSide;
    if (max) {
        bool ok = false;
        // toInt sets ok to false for text that is not a number, including numbers beyond int
        // range.
        longest = max->toInt(&ok);
        if (!ok || longest < 1 || longest > kLargestLongerSide)
            throw UsageError(QStringLiteral("--max takes a whole number from 1 to %1").arg(kLargestLongerSide));
    }

    const QString file = context.arguments.first();
    const picture::LoadedPicture loaded = picture::loadPicture(file);
    if (!loaded)
        throw store::StoreError(QStringLiteral("%1: %2").arg(file, loaded.error));
    const QSize natural = loaded.picture->naturalSize();
    // The record is printed before rendering, so it appears even if the render or the save fails
    // later.
    printRecord(context.out, {formatName(*loaded.picture, file), QString::number(natural.width()),
                              QString::number(natural.height())});
    if (!out)
        return 0;

    const QSize size = boundedSize(natural, longest);
    QImage image(size, QImage::Format_RGB32);
    // A failed allocation gives a null image rather than an exception, hence this check.
    if (image.isNull())
        throw store::StoreError(QStringLiteral("Not enough memory to render %1 at %2 x %3")
                                    .arg(file).arg(size.width()).arg(size.height()));
    // Filled white so that areas the picture does not paint come out white in the PNG.
    image.fill(Qt::white);
    {
        // The painter lives in its own scope, so painting ends before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        loaded.picture->render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QSaveFile target(*out);
    // The file is committed only after a successful save, and a failure at any of the three steps
    // gives the same error.
    if (!target.open(QIODevice::WriteOnly) || !image.save(&target, "PNG") || !target.commit())
        throw store::StoreError(QStringLiteral("Cannot write %1").arg(*out));
    return 0;
}

} // namespace ecat::cli
