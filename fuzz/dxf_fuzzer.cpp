#include "picture/dxf_drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any input gives a drawing or an error. A drawing that was read must have finite extents and
// must draw.
// Fontconfig keeps its caches until the process ends; the leak check at exit is not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Texts need the font database, which needs an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: a read past the input then lands outside libFuzzer's buffer and is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<ecat::picture::DxfDrawing> drawing = ecat::picture::readDxf(bytes, &error);
    if (!drawing) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QRectF extents = drawing->extents();
    if (!std::isfinite(extents.left()) || !std::isfinite(extents.top()) || !std::isfinite(extents.width())
        || !std::isfinite(extents.height()))
        std::abort();
    const QSize natural = drawing->naturalSize();
    if (natural.width() < 1 || natural.height() < 1 || natural.width() > ecat::picture::kDxfNaturalLongSide
        || natural.height() > ecat::picture::kDxfNaturalLongSide)
        std::abort();
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing->render(painter, QRectF(2, 2, 44, 28));
    return 0;
}
