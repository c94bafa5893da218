// Picture files under kills and planted links: whatever moment a command is stopped at, the
// picture folder ends with the old drawing or the new one, and nothing is written outside it.

#include "catalog/catalog_register.h"
#include "catalog/startup.h"
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

using test::CliRun;

// Fixture whose helpers all read or write the picture folder of the workspace's data folder, which
// is resolved once when each test object is built.
class PictureSafety : public test::CliWorkspaceTest {
protected:
    QString pictures = catalog::pictureFolderOf(workspace.dataFolder());

    // A JPEG of noise, which takes a while to decode and encode again.
    QString noisePicture(const QString &name, QSize size)
    {
        // A fixed seed of 7 gives every call the same pixels for a given size. Each pixel is
        // opaque (0xff alpha) with a random 24-bit colour, so JPEG at quality 95 cannot compress
        // it much and a large drawing is slow to recode.
        QImage image(size, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        // EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
        // returning void.
        const QString path = workspace.file(name);
        EXPECT_TRUE(image.save(path, "JPG", 95));
        return path;
    }
    // Looks up the stored path of drawing number n in RisLink and keeps only its last
    // backslash-separated segment, so "pics\\R5.jpg" becomes R5.jpg inside the picture folder.
    QString registeredFile(int number)
    {
        store::Store store;
        store.connect(workspace.dataFolder());
        const QString stored = store.scalar(QStringLiteral("SELECT PathRis FROM RisLink WHERE NmRis = :n"),
                                            {{QStringLiteral("n"), number}})
                                   .toString();
        return QDir(pictures).filePath(stored.section(QLatin1Char('\\'), -1));
    }
    // Hidden files left in the picture folder, joined for the failure message.
    std::string hiddenFiles()
    {
        // The regex keeps only dot-prefixed names, the form the journal and set-aside files take
        // in the start-up test, so an empty result means nothing was left half done.
        return QDir(pictures)
            .entryList(QDir::Files | QDir::Hidden | QDir::System)
            .filter(QRegularExpression(QStringLiteral("^\\.")))
            .join(u',')
            .toStdString();
    }
};

// For each kind, the test times one uninterrupted replacement, then repeats it 13 times, killing
// it at evenly spaced moments. After each kill it checks that the next command leaves exactly the
// old or the new drawing and no hidden files.
TEST_F(PictureSafety, AKilledReplacementEndsWithTheOldDrawingOrTheNewAtEveryPoint)
{
    runOk({QStringLiteral("new"), QStringLiteral("Кат"), QString()});
    const QString top = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), QStringLiteral("Узел"),
                               QStringLiteral("1")});
    const QString part = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--under"), top,
                                QStringLiteral("Болт"), QStringLiteral("2")});
    const QSize oldSize(320, 200), newSize(2400, 1800);
    const QString oldDrawing = noisePicture(QStringLiteral("old.jpg"), oldSize);
    const QString newDrawing = noisePicture(QStringLiteral("new.jpg"), newSize);

    for (const QString &kind : {QStringLiteral("R"), QStringLiteral("G")}) {
        SCOPED_TRACE(kind.toStdString());
        const QStringList attach{QStringLiteral("attach"), QStringLiteral("Кат"), top};
        const QStringList kindOption{QStringLiteral("--kind"), kind, QStringLiteral("--replace")};
        const int number = runOk(attach + QStringList{oldDrawing} + kindOption).toInt();
        if (kind == QLatin1String("R")) {
            // A part's position on the drawing makes a replacement keep the drawing's number.
            runOk({QStringLiteral("position"), QStringLiteral("Кат"), top, part, QStringLiteral("5"), QStringLiteral("5"),
                   QStringLiteral("50"), QStringLiteral("50")});
        }
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(runOk(attach + QStringList{newDrawing} + kindOption).toInt(), number);
        // The 50 ms floor keeps the sleeps below from all rounding to zero when a replacement is
        // very fast.
        const qint64 usual = std::max<qint64>(clock.elapsed(), 50);
        // Proves the uninterrupted replacement really swapped the file before kills are judged
        // against it.
        ASSERT_EQ(QImage(registeredFile(number)).size(), newSize);

        constexpr int kPoints = 13;
        int oldKept = 0;
        for (int point = 1; point <= kPoints; ++point) {
            // Restoring the old drawing first makes each point's outcome distinguishable from the
            // previous point's.
            ASSERT_EQ(runOk(attach + QStringList{oldDrawing} + kindOption).toInt(), number);
            QProcess killed;
            killed.start(test::cliProgram(), QStringList{QStringLiteral("--workspace"), workspace.path()} + attach
                                                 + QStringList{newDrawing} + kindOption);
            killed.waitForStarted();
            // The sleep is usual × point / 14: with usual = 700 ms, point 1 sleeps 50 ms and point
            // 13 sleeps 650 ms, all inside the measured run.
            QThread::msleep(usual * point / (kPoints + 1));
            killed.kill();
            // Waiting for the killed process to end keeps the recovery command from racing a
            // still-running writer.
            killed.waitForFinished();

            // The next command, whatever it is, finds the journal and puts the folder right.
            runOk({QStringLiteral("catalogs")});
            const QSize shown = QImage(registeredFile(number)).size();
            EXPECT_TRUE(shown == oldSize || shown == newSize) << "point " << point << ": " << shown.width() << "x"
                                                              << shown.height();
            // The bool adds 0 or 1, counting the kills that landed before the new drawing took its
            // place.
            oldKept += shown == oldSize;
            EXPECT_EQ(hiddenFiles(), "") << "point " << point;
        }
        // If every kill came after the swap, the test never exercised an interrupted replacement.
        EXPECT_GT(oldKept, 0) << "no kill fell inside the replacement";
    }
}

// Plants a symbolic link named where the burn writes its copy of the drawing, pointing at a file
// outside the picture folder. It then checks that the outside file is unchanged and that a real
// 200×100 image stands in the link's place.
TEST_F(PictureSafety, BurnReplacesALinkPlantedForItsCopyInsteadOfWritingThroughIt)
{
    runOk({QStringLiteral("new"), QStringLiteral("Кат"), QString()});
    const QString top = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--top"), QStringLiteral("Узел"),
                               QStringLiteral("1")});
    const QString part = runOk({QStringLiteral("add"), QStringLiteral("Кат"), QStringLiteral("--under"), top,
                                QStringLiteral("Болт"), QStringLiteral("2")});
    const int number = runOk({QStringLiteral("attach"), QStringLiteral("Кат"), top,
                              noisePicture(QStringLiteral("d.jpg"), QSize(200, 100))})
                           .toInt();
    runOk({QStringLiteral("position"), QStringLiteral("Кат"), top, part, QStringLiteral("5"), QStringLiteral("5"),
           QStringLiteral("50"), QStringLiteral("50")});

    const QString outside = workspace.file(QStringLiteral("outside.txt"));
    workspace.write(QStringLiteral("outside.txt"), "keep me");
    const QString copy = QDir(pictures).filePath(QStringLiteral("R%1_1.jpg").arg(number));
    // ASSERT stops the test if the platform refuses to create the link, since the remaining checks
    // would mean nothing.
    ASSERT_TRUE(QFile::link(outside, copy));

    runOk({QStringLiteral("burn"), QStringLiteral("Кат"), top});
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_EQ(QImage(copy).size(), QSize(200, 100));
    EXPECT_EQ(hiddenFiles(), "");
}

// Builds by hand what a killed replacement leaves and starts the workspace twice: once without a
// PictureJournal row, expecting the old bytes back, and once with it, expecting the new bytes
// kept.
TEST_F(PictureSafety, StartUpFinishesAJournalLeftByAKilledReplacementEitherWay)
{
    // What a replacement killed after setting the drawing aside leaves: the journal, the half
    // written new file and the set-aside drawing; its PictureJournal row exists only when the
    // transaction committed.
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed" : "not committed");
        const QDir folder(pictures);
        // ASSERT inside the lambda returns only from the lambda, so a failed open skips the write
        // but not the rest of the test.
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // A journal line holds the drawing's name and its set-aside name, separated by a tab.
        write(QStringLiteral(".pending-pictures-test"), "R5.jpg\t.R5.jpg.replaced-abc\n");
        write(QStringLiteral("R5.jpg"), "new");
        write(QStringLiteral(".R5.jpg.replaced-abc"), "old");
        {
            store::Store store;
            store.connect(workspace.dataFolder());
            // IF NOT EXISTS lets the second pass run over the table left by the first.
            store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PictureJournal (Journal VARCHAR(255) NOT NULL)"));
            if (committed)
                store.exec(QStringLiteral("INSERT INTO PictureJournal VALUES ('.pending-pictures-test')"));
        }
        store::Store store;
        const catalog::StartupOutcome outcome = catalog::startWorkspace(store, workspace.path());
        ASSERT_TRUE(outcome.workspaceFound);
        QFile kept(folder.filePath(QStringLiteral("R5.jpg")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), committed ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(hiddenFiles(), "");
        // Start-up must also empty the journal table, or the next start would replay the same
        // entry.
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM PictureJournal")).toInt(), 0);
        // Shutting down releases the workspace before the next pass writes its own leftovers.
        catalog::shutdownWorkspace(store);
    }
}

} // namespace
