#include "publishing/paper_catalog_ahead.h"
#include "temp_workspace.h"

#include "picture/picture_export.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::publishing;

namespace {

QString drawing(const test::TempFolder &folder, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawEllipse(QRect(QPoint(10, 10), size - QSize(20, 20)));
    const QString path = folder.file(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

PrintedIllustration toRender(const QString &drawing, const QList<picture::BurntPosition> &positions = {})
{
    return {picture::renderingFileName(drawing), drawing, positions};
}

} // namespace

// In order: a drawing rendered with its position, the same drawing again for a second group, a
// damaged drawing, a rendering cached already, and entries never taken.
TEST(PicturesAhead, RendersReadsAtThePrintedSizeAndGivesNothingForADamagedDrawing)
{
    test::TempFolder folder;
    const QString r1 = drawing(folder, QStringLiteral("R1.png"), QSize(800, 600));
    const QString r2 = drawing(folder, QStringLiteral("R2.png"), QSize(300, 900));
    ASSERT_TRUE(picture::writeRendering(r2, {}, nullptr));
    QFile::remove(r2); // printed from its cache alone
    const QString broken = folder.file(QStringLiteral("R3.png"));
    folder.write(QStringLiteral("R3.png"), QByteArray("\x89PNG\r\n\x1a\n not a picture", 24));
    const QList<picture::BurntPosition> positions{{QStringLiteral("7"), 100, 100, 400, 300}};

    const QRectF box(0, 25, 500, 770);
    PicturesAhead ahead({toRender(r1, positions), toRender(r1, positions), toRender(broken),
                         {picture::renderingFileName(r2), QString(), {}}, toRender(r1), toRender(r1)},
                        box, true);
    for (int i : {0, 1}) {
        const auto first = ahead.take(i);
        ASSERT_TRUE(first) << i;
        EXPECT_EQ(first->size(), QSize(800, 600));
        // Read for 500 units at 200 dots per inch: 500 × 200 / 76.8 ≈ 1302 pixels, no more
        // than the rendering has.
        const QImage image = first->image(QSize(1302, 977));
        EXPECT_EQ(image.size(), QSize(800, 600));
        EXPECT_LT(qGray(image.pixel(250, 200)), 128) << "the position's leader is drawn in";
    }
    EXPECT_TRUE(QFileInfo::exists(picture::renderingFileName(r1)));
    EXPECT_FALSE(ahead.take(2));
    EXPECT_FALSE(QFileInfo::exists(picture::renderingFileName(broken)));
    const auto cached = ahead.take(3);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), QSize(300, 900));
    EXPECT_FALSE(ahead.take(1)) << "taken already";
    // Leaving entries 4 and 5 untaken: the destructor must not wait for them.
}

// A picture folder that takes no files: the drawing is printed from a rendering in memory, read
// at no more than the printed size.
TEST(PicturesAhead, DrawingWhoseRenderingCannotBeWrittenIsRenderedInMemory)
{
    test::TempFolder folder;
    const QString r1 = drawing(folder, QStringLiteral("R1.png"), QSize(4000, 3000));
    // A folder in the rendering's place: no file can be written there.
    ASSERT_TRUE(QDir().mkpath(picture::renderingFileName(r1)));
    PicturesAhead ahead({toRender(r1)}, QRectF(0, 0, 500, 770), true);
    const auto picture = ahead.take(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(4000, 3000));
    EXPECT_LE(picture->image(QSize(1302, 977)).width(), 1302);
}

// While the writer is busy with the first picture, the later drawings are rendered into their
// files (they hold no memory), though only one picture may wait read.
TEST(PicturesAhead, LaterDrawingsAreRenderedWhileTheWriterIsBusy)
{
    test::TempFolder folder;
    QVector<PrintedIllustration> entries;
    for (int i = 1; i <= 4; ++i)
        entries << toRender(drawing(folder, QStringLiteral("R%1.png").arg(i), QSize(400, 300)));
    PicturesAhead ahead(entries, QRectF(0, 25, 500, 770), true, 1);
    ASSERT_TRUE(ahead.take(0));
    const auto allRendered = [&] {
        for (const PrintedIllustration &entry : entries)
            if (!QFileInfo::exists(entry.rendering))
                return false;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (!allRendered() && waited.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_TRUE(allRendered());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(ahead.take(i)) << i;
}
