#include "picture/metafile.h"
#include "picture/metafile_records.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using ecat::picture::readU16;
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

// Any input is accepted or refused with an error, and an accepted file is drawn. In an accepted file every header field the
// WMF library sizes its buffers by lies within the file, and so does every record up to the end
// record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: a read past the input then lands outside libFuzzer's buffer and is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (!ecat::picture::checkWmfStructure(bytes, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const qsizetype header = readU32(bytes, 0) == ecat::picture::kWmfPlaceableKey ? 22 : 0;
    const qint64 fileWords = (bytes.size() - header) / 2;
    const quint32 sizeWords = readU32(bytes, header + 6);
    const quint16 objects = readU16(bytes, header + 10);
    const quint32 largest = readU32(bytes, header + 12);
    if (sizeWords > fileWords || largest > fileWords || largest < 3 || objects > fileWords)
        std::abort();
    qsizetype at = header + 18;
    bool ended = false;
    while (!ended) {
        if (at + 6 > bytes.size())
            std::abort();
        const quint32 words = readU32(bytes, at);
        if (words < 3 || words > largest || qint64(words) * 2 > bytes.size() - at)
            std::abort();
        ended = readU16(bytes, at + 4) == 0;
        at += qsizetype(words) * 2;
    }
    // The player draws every accepted file, small and enlarged, without reading outside it.
    const std::shared_ptr<const ecat::picture::Picture> picture = ecat::picture::readWmf(bytes, &error);
    if (!picture)
        return 0;
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture->render(painter, QRectF(2, 2, 44, 28));
    picture->render(painter, QRectF(-200, -100, 400, 300));
    return 0;
}
