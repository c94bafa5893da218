#include "picture/metafile.h"
#include "picture/metafile_records.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using ecat::picture::readU32;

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

// Any input is accepted or refused with an error, and an accepted file is drawn. An accepted file must be a chain of records
// inside the file that starts with the header and ends with the end record, as the converter
// will walk it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: a read past the input then lands outside libFuzzer's buffer and is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (!ecat::picture::checkEmfStructure(bytes, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (readU32(bytes, 0) != ecat::picture::kEmrHeader)
        std::abort();
    qsizetype at = 0;
    quint32 last = 0;
    while (at < bytes.size() && last != ecat::picture::kEmrEof) {
        const quint32 recordSize = readU32(bytes, at + 4);
        if (at + 8 > bytes.size() || recordSize < 8 || qint64(recordSize) > bytes.size() - at)
            std::abort();
        last = readU32(bytes, at);
        at += recordSize;
    }
    if (last != ecat::picture::kEmrEof)
        std::abort();
    // The player draws every accepted file, small and enlarged, without reading outside it.
    const std::shared_ptr<const ecat::picture::Picture> picture = ecat::picture::readEmf(bytes, &error);
    if (!picture)
        return 0;
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture->render(painter, QRectF(2, 2, 44, 28));
    picture->render(painter, QRectF(-200, -100, 400, 300));
    return 0;
}
