#include "picture/metafile.h"
#include "picture/metafile_records.h"
#include "picture/pcx_codec.h"
#include "picture/picture.h"
#include "picture/picture_export.h"
#include "temp_workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::picture;

namespace {

// A sheet with a frame, a diagonal and a circle, written by both metafile writers.
template <typename Writer>
QByteArray sampleMetafile()
{
    Writer writer(QSize(400, 300));
    writer.rectangle(QRect(0, 0, 399, 299));
    // A closed outline stays an outline: its inside is not filled.
    writer.polyline({QPoint(40, 150), QPoint(180, 150), QPoint(180, 290), QPoint(40, 290), QPoint(40, 150)}, Qt::black, 2);
    writer.polyline({QPoint(20, 20), QPoint(380, 280)}, Qt::black, 3);
    writer.ellipse(QRect(250, 30, 100, 100), Qt::red, 2);
    writer.text(QPoint(30, 240), QStringLiteral("12"), 24, true);
    return writer.finish();
}

bool dark(const QImage &image, QPoint p, int radius = 2)
{
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && qGray(image.pixel(q)) < 100)
                return true;
        }
    return false;
}

bool white(const QImage &image, QPoint p) { return qGray(image.pixel(p)) > 240; }

TEST(Metafiles, WrittenFilesReadBackAtTheirFrameSizeAndDraw)
{
    struct Case { const char *name; QByteArray bytes; PictureFormat format; };
    const Case cases[] = {{"emf", sampleMetafile<EmfWriter>(), PictureFormat::Emf},
                          {"wmf", sampleMetafile<WmfWriter>(), PictureFormat::Wmf}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedPicture loaded = loadPictureData(c.bytes, QStringLiteral("x.") + QString::fromLatin1(c.name));
        ASSERT_TRUE(loaded) << loaded.error.toStdString();
        EXPECT_EQ(loaded.picture->format(), c.format);
        EXPECT_EQ(loaded.picture->naturalSize(), QSize(400, 300));
        const QImage image = loaded.picture->toImage();
        EXPECT_TRUE(dark(image, QPoint(200, 150)));  // on the diagonal
        EXPECT_TRUE(white(image, QPoint(100, 200))); // inside the closed outline
        EXPECT_TRUE(white(image, QPoint(300, 60)));  // off every line
        EXPECT_TRUE(dark(image, QPoint(110, 150)));  // on the outline
        EXPECT_TRUE(dark(image, QPoint(20, 20)));
    }
}

TEST(Metafiles, DamagedFilesAreRefused)
{
    const QByteArray emf = sampleMetafile<EmfWriter>();
    const QByteArray wmf = sampleMetafile<WmfWriter>();
    QByteArray zeroRecord = emf;
    qToLittleEndian<quint32>(0, zeroRecord.data() + 88 + 4); // the second record claims no size
    QByteArray hugeRecord = emf;
    qToLittleEndian<quint32>(0x7FFFFFF0, hugeRecord.data() + 88 + 4);
    QByteArray hugeFrame = emf;
    qToLittleEndian<qint32>(2000000000, hugeFrame.data() + 32);
    QByteArray wmfNoEnd = wmf.left(wmf.size() - 6);
    QByteArray wmfBadRecord = wmf;
    qToLittleEndian<quint32>(1, wmfBadRecord.data() + 22 + 18);
    const std::pair<const char *, QByteArray> cases[] = {
        {"truncated emf", emf.left(emf.size() / 2)}, {"record of size 0", zeroRecord},
        {"record past the end", hugeRecord},          {"frame of kilometres", hugeFrame},
        {"wmf without its end", wmfNoEnd},            {"wmf record of one word", wmfBadRecord},
        {"emf header only", emf.left(88)},
    };
    for (const auto &[what, bytes] : cases) {
        const LoadedPicture loaded = loadPictureData(bytes, QString());
        EXPECT_FALSE(loaded) << what;
        EXPECT_FALSE(loaded.error.isEmpty()) << what;
    }
}

TEST(PictureLoading, HugeHeadersAndGarbageAreRefusedWithoutAllocating)
{
    // A BMP header claiming 100,000 × 100,000 pixels.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(100000, bmp.data() + 18);
    qToLittleEndian<qint32>(100000, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    for (const auto &[what, bytes, name] : {std::tuple{"huge bmp", bmp, "R1.bmp"},
                                            std::tuple{"garbage", QByteArray(300, '\x7f'), "R1.jpg"},
                                            std::tuple{"empty", QByteArray(), "R1.png"}}) {
        const LoadedPicture loaded = loadPictureData(bytes, QString::fromLatin1(name));
        EXPECT_FALSE(loaded) << what;
        EXPECT_FALSE(loaded.error.isEmpty()) << what;
    }
}

class PictureFiles : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        folder.write(name, bytes);
        return folder.file(name);
    }
    QString writeImage(const QString &name, const char *format)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = folder.file(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QImage load(const QString &path)
    {
        const LoadedPicture loaded = loadPicture(path);
        EXPECT_TRUE(loaded) << loaded.error.toStdString();
        return loaded ? loaded.picture->toImage() : QImage();
    }
    test::TempFolder folder;
};

TEST_F(PictureFiles, RenderingWithPositionsGoesBesideThePicture)
{
    const QString picture = writeImage(QStringLiteral("R12.bmp"), "BMP");
    QString error;
    ASSERT_TRUE(writeRendering(picture, {{QStringLiteral("7"), 50, 50, 150, 120}, {QStringLiteral("8"), 250, 150, 200, 60}},
                               &error))
        << error.toStdString();
    EXPECT_EQ(renderingFileName(picture), folder.file(QStringLiteral("R12_1.jpg")));
    const QImage rendering = load(folder.file(QStringLiteral("R12_1.jpg")));
    EXPECT_EQ(rendering.size(), QSize(300, 200));
    EXPECT_TRUE(dark(rendering, QPoint(100, 85)));   // on the first leader
    EXPECT_TRUE(dark(rendering, QPoint(225, 105)));  // on the second leader
    EXPECT_TRUE(white(rendering, QPoint(20, 180)));
    // The number of a leader drawn up and to the left stands above and left of its end.
    bool numberAboveLeft = false;
    for (int x = 185; x < 200 && !numberAboveLeft; ++x)
        for (int y = 48; y < 60; ++y)
            numberAboveLeft = numberAboveLeft || dark(rendering, QPoint(x, y), 0);
    EXPECT_TRUE(numberAboveLeft);
    // The picture itself is untouched.
    EXPECT_TRUE(white(load(picture), QPoint(100, 85)));
}

TEST_F(PictureFiles, StrokesAreSavedOverThePictureInItsOwnFormat)
{
    const QList<PenStroke> strokes{{{QPoint(10, 100), QPoint(290, 100)}, Qt::black, 4}};
    const QString jpeg = writeImage(QStringLiteral("R1.jpg"), "JPG");
    const QString bmp = writeImage(QStringLiteral("R2.bmp"), "BMP");
    const QString emf = write(QStringLiteral("R3.emf"), sampleMetafile<EmfWriter>());
    const QString wmf = write(QStringLiteral("R4.wmf"), sampleMetafile<WmfWriter>());
    for (const QString &path : {jpeg, bmp, emf, wmf}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const QList<PenStroke> scaled = path.endsWith(QLatin1String("mf"))
            ? QList<PenStroke>{{{QPoint(10, 150), QPoint(390, 150)}, Qt::black, 4}}
            : strokes;
        ASSERT_TRUE(saveStrokes(path, scaled, &error)) << error.toStdString();
        const QImage image = load(path);
        const QPoint onStroke = path.endsWith(QLatin1String("mf")) ? QPoint(100, 150) : QPoint(150, 100);
        EXPECT_TRUE(dark(image, onStroke));
    }
    EXPECT_EQ(QImageReader::imageFormat(bmp), QByteArray("bmp"));
    EXPECT_EQ(QImageReader::imageFormat(jpeg), QByteArray("jpeg"));

    // PCX and DXF drawings take no strokes, with the message the editor shows.
    const QString pcx = write(QStringLiteral("R5.pcx"), encodePcx(QImage(20, 20, QImage::Format_RGB32)));
    QString error;
    EXPECT_FALSE(saveStrokes(pcx, strokes, &error));
    EXPECT_EQ(error, QStringLiteral("Редактируются иллюстрации только форматов: JPG, BMP, EMF и WMF."));
}

TEST_F(PictureFiles, StoringUnderANewNameKeepsTheFormat)
{
    const QByteArray emfBytes = sampleMetafile<EmfWriter>();
    const QString emf = write(QStringLiteral("chosen.emf"), emfBytes);
    const QString png = writeImage(QStringLiteral("chosen.png"), "PNG");
    QString error;
    ASSERT_TRUE(storePictureAs(emf, folder.file(QStringLiteral("R20.emf")), &error)) << error.toStdString();
    QFile copy(folder.file(QStringLiteral("R20.emf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), emfBytes); // drawings are copied byte for byte
    ASSERT_TRUE(storePictureAs(png, folder.file(QStringLiteral("R21.png")), &error)) << error.toStdString();
    EXPECT_EQ(QImageReader::imageFormat(folder.file(QStringLiteral("R21.png"))), QByteArray("png"));
    EXPECT_EQ(load(folder.file(QStringLiteral("R21.png"))).size(), QSize(300, 200));

    const QString broken = write(QStringLiteral("broken.emf"), emfBytes.left(100));
    EXPECT_FALSE(storePictureAs(broken, folder.file(QStringLiteral("R22.emf")), &error));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("R22.emf"))));
}

} // namespace
