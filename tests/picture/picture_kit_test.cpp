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

TEST(Metafiles, WmfTextsInRussianAndWithAmpersandsAreShown)
{
    // Texts of a WMF are bytes of their font's code page, and the converter passes '&' on bare.
    WmfWriter writer(QSize(400, 120));
    writer.text(QPoint(10, 10), QStringLiteral("Крышка & болт"), 40);
    QString error;
    const auto picture = readWmf(writer.finish(), &error);
    ASSERT_TRUE(picture) << error.toStdString();
    QImage image(400, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        picture->render(painter, QRectF(0, 0, 400, 120));
    }
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200) << "the text is drawn";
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

// The WMF library sizes its buffers by the header, so a header that claims more than the file
// holds is refused before the library sees it.
TEST(Metafiles, WmfHeaderClaimsAreBoundByTheFileSize)
{
    const QByteArray wmf = sampleMetafile<WmfWriter>();
    const int meta = 22; // after the placeable header
    auto patched = [&](QByteArray bytes, int at, quint32 value, int width) {
        if (width == 2)
            qToLittleEndian<quint16>(quint16(value), bytes.data() + at);
        else
            qToLittleEndian<quint32>(value, bytes.data() + at);
        return bytes;
    };
    // A small file whose largest record is said to be 1.4 billion words (2.8 GB).
    WmfWriter small(QSize(20, 20));
    small.polyline({QPoint(1, 1), QPoint(18, 18)});
    const QByteArray tiny = patched(small.finish().leftJustified(289, '\0'), meta + 12, 0x55555555, 4);
    ASSERT_EQ(tiny.size(), 289);
    const quint32 fileWords = quint32((wmf.size() - meta) / 2);
    const std::pair<const char *, QByteArray> refused[] = {
        {"289 bytes claiming a 2.8 GB record", tiny},
        {"largest record beyond the file", patched(wmf, meta + 12, fileWords + 1, 4)},
        {"largest record smaller than a record", patched(wmf, meta + 12, 3, 4)},
        {"size beyond the file", patched(wmf, meta + 6, fileWords + 1, 4)},
        {"size beyond the file and the placeable header", patched(wmf, meta + 6, fileWords + 12, 4)},
        {"more objects than records", patched(wmf, meta + 10, 60000, 2)},
    };
    for (const auto &[what, bytes] : refused) {
        QString error;
        EXPECT_FALSE(checkWmfStructure(bytes, &error)) << what;
        const LoadedPicture loaded = loadPictureData(bytes, QStringLiteral("R1.wmf"));
        EXPECT_FALSE(loaded) << what;
        EXPECT_FALSE(loaded.error.isEmpty()) << what;
    }
    // Claims up to what the file holds are fine; writers often round the largest record up, and
    // some count the placeable header's 11 words in the size.
    for (const QByteArray &bytes : {patched(wmf, meta + 12, fileWords, 4), patched(wmf, meta + 6, fileWords - 3, 4),
                                    patched(wmf, meta + 6, fileWords + 11, 4)})
        EXPECT_TRUE(loadPictureData(bytes, QStringLiteral("R1.wmf")));
}

// The params of the last record of `function` in a WMF (placeable header assumed).
QByteArray lastWmfRecord(const QByteArray &wmf, quint16 function)
{
    QByteArray found;
    for (qsizetype at = 22 + 18; at + 6 <= wmf.size();) {
        const quint32 words = readU32(wmf, at);
        if (readU16(wmf, at + 4) == function)
            found = wmf.mid(at + 6, qsizetype(words) * 2 - 6);
        if (words < 3)
            break;
        at += qsizetype(words) * 2;
    }
    return found;
}

// The body of the last EMF record of `type`.
QByteArray lastEmfRecord(const QByteArray &emf, quint32 type)
{
    QByteArray found;
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 size = readU32(emf, at + 4);
        if (readU32(emf, at) == type)
            found = emf.mid(at + 8, qsizetype(size) - 8);
        if (size < 8)
            break;
        at += size;
    }
    return found;
}

// Bounds and points are mapped in wide arithmetic: what does not fit the file's fields is
// refused (EMF) or held at the edge of the coordinate range (WMF), never wrapped.
TEST(Metafiles, StrokesOverExtremeHeadersAreRefusedOrClamped)
{
    const QByteArray emf = sampleMetafile<EmfWriter>();
    auto withBounds = [&](qint64 left, qint64 right) {
        QByteArray bytes = emf;
        qToLittleEndian<quint32>(quint32(left), bytes.data() + 8);
        qToLittleEndian<quint32>(quint32(right), bytes.data() + 16);
        return bytes;
    };
    auto withHandles = [&](quint16 handles) {
        QByteArray bytes = emf;
        qToLittleEndian<quint16>(handles, bytes.data() + 56);
        return bytes;
    };
    // A header record of 12 bytes, then the end record; the bounds and the signature come from the
    // bytes that follow, so the fields rewritten after appending would land in the new records.
    QByteArray shortHeader(96, '\0');
    qToLittleEndian<quint32>(kEmrHeader, shortHeader.data());
    qToLittleEndian<quint32>(12, shortHeader.data() + 4);
    qToLittleEndian<quint32>(kEmrEof, shortHeader.data() + 12); // also the top bound: 14
    qToLittleEndian<quint32>(8, shortHeader.data() + 16);       // also the right bound: 8
    qToLittleEndian<quint32>(1000, shortHeader.data() + 20);    // the bottom bound
    qToLittleEndian<quint32>(kEmfSignature, shortHeader.data() + 40);
    const QList<PenStroke> onPicture{{{QPoint(0, 0), QPoint(399, 299)}, Qt::black, 2}};
    const QList<PenStroke> farOff{{{QPoint(0, 0), QPoint(2000000, 10)}, Qt::black, 2}};
    struct Case { const char *what; QByteArray bytes; QList<PenStroke> strokes; bool accepted; };
    const Case cases[] = {
        {"right bound of 3.9e9", withBounds(0, 3900000000LL), onPicture, false},
        {"bounds spanning four billion", withBounds(-2000000000LL, 2000000000LL), onPicture, true},
        {"point far off wide bounds", withBounds(0, 2000000000LL), farOff, false},
        {"no free handle", withHandles(0xFFFF), onPicture, false},
        {"no handle count", withHandles(0), onPicture, true},
        {"header record shorter than the header", shortHeader, onPicture, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const QByteArray result = addStrokesToEmf(c.bytes, QSize(400, 300), c.strokes, &error);
        EXPECT_EQ(!result.isEmpty(), c.accepted) << error.toStdString();
        if (result.isEmpty()) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_TRUE(checkEmfStructure(result, &error)) << error.toStdString();
        EXPECT_GE(readU16(result, 56), 2); // handle 0 is the file's own; the pen took another
    }
    QString error;
    const QByteArray wide = addStrokesToEmf(withBounds(-2000000000LL, 2000000000LL), QSize(400, 300), onPicture, &error);
    ASSERT_FALSE(wide.isEmpty());
    // The last point of the stroke lands on the right bound, not on a wrapped negative value.
    const QByteArray polyline = lastEmfRecord(wide, 4 /* EMR_POLYLINE */);
    ASSERT_EQ(polyline.size(), 16 + 4 + 2 * 8);
    EXPECT_EQ(qint32(readU32(polyline, 16 + 4)), -2000000000);
    EXPECT_EQ(qint32(readU32(polyline, 16 + 4 + 8)), 2000000000);

    const QByteArray wmf = addStrokesToWmf(sampleMetafile<WmfWriter>(), QSize(400, 300),
                                           {{{QPoint(-5000000, 10), QPoint(5000000, 20)}, Qt::black, 2}}, &error);
    ASSERT_FALSE(wmf.isEmpty()) << error.toStdString();
    EXPECT_TRUE(checkWmfStructure(wmf, &error)) << error.toStdString();
    const QByteArray points = lastWmfRecord(wmf, 0x0325);
    ASSERT_EQ(points.size(), 2 + 2 * 4);
    EXPECT_EQ(qint16(readU16(points, 2)), -32768);
    EXPECT_EQ(qint16(readU16(points, 6)), 32767);
}

TEST(PictureRendering, AHugeDrawingIsRenderedWithinTheBoundWithItsPositionsInPlace)
{
    // An EMF whose frame is 12,048 × 15,592 pixels would take 750 MB at its natural size.
    const QSize natural(12048, 15592);
    EmfWriter writer(natural);
    writer.rectangle(QRect(QPoint(0, 0), natural - QSize(1, 1)), Qt::black, 20);
    QString error;
    const auto picture = readEmf(writer.finish(), &error);
    ASSERT_TRUE(picture) << error.toStdString();
    ASSERT_EQ(picture->naturalSize(), natural);

    const QSize size = renderingSize(*picture);
    EXPECT_LE(qint64(size.width()) * size.height(), kLargestRenderingPixels);
    EXPECT_NEAR(double(size.width()) / size.height(), double(natural.width()) / natural.height(), 0.001);
    const QImage image = renderWithPositions(*picture, {{QStringLiteral("7"), 6000, 2000, 6000, 8000}});
    ASSERT_EQ(image.size(), size);
    // The leader lands where its natural pixels say, scaled with the rendering.
    const double k = double(size.width()) / natural.width();
    EXPECT_LT(qGray(image.pixel(int(6000 * k), int(5000 * k))), 128);
    EXPECT_EQ(qGray(image.pixel(int(3000 * k), int(5000 * k))), 255);

    // Pictures within the bound keep their natural size.
    EmfWriter small(QSize(400, 300));
    small.rectangle(QRect(10, 10, 100, 100));
    EXPECT_EQ(renderingSize(*readEmf(small.finish(), &error)), QSize(400, 300));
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
    const QString png = writeImage(QStringLiteral("R6.png"), "PNG");
    for (const QString &path : {jpeg, bmp, emf, wmf, png}) {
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
    // A PNG stays a compressed PNG: 300 × 200 white with one line is far below its raw 240 kB.
    EXPECT_EQ(QImageReader::imageFormat(png), QByteArray("png"));
    EXPECT_LT(QFileInfo(png).size(), 20000);

    // PCX and DXF drawings take no strokes, with the message the editor shows.
    const QString pcx = write(QStringLiteral("R5.pcx"), encodePcx(QImage(20, 20, QImage::Format_RGB32)));
    QString error;
    EXPECT_FALSE(saveStrokes(pcx, strokes, &error));
    EXPECT_EQ(error, QStringLiteral("Редактируются иллюстрации только форматов: JPG, BMP, PNG, EMF и WMF."));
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
    // A PNG is checked and kept as it is: never written again larger.
    QFile source(png), stored(folder.file(QStringLiteral("R21.png")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), source.readAll());

    const QString broken = write(QStringLiteral("broken.emf"), emfBytes.left(100));
    EXPECT_FALSE(storePictureAs(broken, folder.file(QStringLiteral("R22.emf")), &error));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("R22.emf"))));
}

} // namespace
