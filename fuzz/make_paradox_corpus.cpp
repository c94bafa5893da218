// Writes small old tables with pxlib as seeds of paradox_fuzzer: a tree with memo descriptions
// in both memo block kinds, a register, a price table.
#include "legacy/legacy_sample.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ecat::legacy;

// Runs writeOldTable in a fresh temporary folder, then stores the T.DB bytes, the marker "MB!" and
// the T.MB bytes, which is the layout paradox_fuzzer splits apart again. Without a memo file no
// marker is written, so that seed holds a table alone. Files that fail to open are skipped
// silently, so a seed can come out empty.
static void seed(const QString &out, const QString &name, const QList<ParadoxWriter::Field> &fields, const QList<QVariantList> &rows)
{
    // The folder and its table files are deleted when seed returns, which is after their bytes
    // have been read.
    QTemporaryDir work;
    writeOldTable(work.path(), QStringLiteral("T"), fields, rows);
    QByteArray bytes;
    QFile db(work.filePath(QStringLiteral("T.DB")));
    if (db.open(QIODevice::ReadOnly))
        bytes = db.readAll();
    QFile mb(work.filePath(QStringLiteral("T.MB")));
    if (mb.open(QIODevice::ReadOnly))
        bytes += "MB!" + mb.readAll();
    QFile file(QDir(out).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument the seeds go to a "seeds" folder under the current directory; mkpath
    // also creates any missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("seeds");
    QDir().mkpath(out);
    seed(out, QStringLiteral("paradox-tree"), oldTreeFields(true),
         {{0, -1, QStringLiteral("Грузовик"), QStringLiteral("_"), QStringLiteral("Грузовик#_"), QStringLiteral("1"), true,
           QVariant(), 2.5, QVariant(), QStringLiteral("Lorry"), QVariant(), 1, QStringLiteral("123456"),
           QString(300, QChar(0x0416)), QStringLiteral("a short memo of more than ten")},
          {1, 0, QStringLiteral("Рама"), QStringLiteral("Р-1"), QStringLiteral("Рама#Р-1")}});
    seed(out, QStringLiteral("paradox-register"), oldRegisterFields(),
         {{QStringLiteral("Каталог"), QStringLiteral("Catalog"), QStringLiteral("Tree001"), QStringLiteral("RisDocLink001"),
           QStringLiteral("ListPoz001"), QStringLiteral("Price001"), QVariant(), QString(5000, QLatin1Char('x')), true}});
    seed(out, QStringLiteral("paradox-prices"), oldPriceFields(2),
         {{QStringLiteral("A#_"), QStringLiteral("A"), QVariant(), 10.5, QDate(2004, 1, 2), QVariant(), QVariant()}});
    return 0;
}
