// EMF+ records: the input is a stream of records, put into the comment of an EMF after an EMF+
// header, so the mutations land on the records rather than on the EMF around them.
#include "metafile_bytes.h"
#include "picture/metafile.h"
#include "picture/metafile_records.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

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
    if (size > 1'000'000)
        return 0;
    static const QByteArray empty = ecat::picture::EmfWriter(QSize(48, 36)).finish();
    QByteArray records = ecat::test::emfplus::header();
    records.append(reinterpret_cast<const char *>(data), qsizetype(size));
    while (records.size() % 4)
        records.append('\0');
    const QByteArray emf = ecat::test::spliceEmf(empty, ecat::picture::kEmrEof, ecat::test::emfPlusComment(records), true);
    QString error;
    const std::shared_ptr<const ecat::picture::Picture> picture = ecat::picture::readEmf(emf, &error);
    if (!picture)
        return 0;
    QImage image(48, 36, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture->render(painter, QRectF(2, 2, 44, 32));
    picture->render(painter, QRectF(-200, -100, 400, 300));
    return 0;
}
