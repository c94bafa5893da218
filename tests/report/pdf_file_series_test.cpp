/*
 * Checks PdfFileSeries, which collects pages one at a time and, on each endFile call, writes the
 * pages added since the previous call to one PDF with the given outline. finish comes after the
 * last endFile. The third constructor argument sets how many files make a part. The tests read
 * each file back through test::runProgram with pdfinfo, pdftotext, pdffonts and qpdf's JSON
 * outline. The first test follows a whole run and checks that the folder then holds only the
 * finished files. The second points one file at a folder that does not exist and expects finish to
 * throw ReportError, while the file before it stays.
 */
#include "report_fixtures.h"
#include "temp_workspace.h"

#include "report/pdf_file_series.h"
#include "report/report_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::report;

namespace {

// A page holding "Лист <number>" and, in bold, "Жирный <number>" (two fonts to embed).
Page numberedPage(int number)
{
    // The bold text is a copy of the plain one moved 30 units down, so the two lines never
    // overlap. Each text's lines holds its single line unwrapped.
    Page page;
    page.number = number;
    PlacedBand band;
    PlacedText plain;
    plain.box = QRectF(40, 40, 300, 20);
    plain.text = QStringLiteral("Лист %1").arg(number);
    plain.lines = {plain.text};
    PlacedText bold = plain;
    bold.box.translate(0, 30);
    bold.style.bold = true;
    bold.text = QStringLiteral("Жирный %1").arg(number);
    bold.lines = {bold.text};
    band.texts << plain << bold;
    page.bands << band;
    return page;
}

// Flattens qpdf's top-level outline into "title@page" entries joined by spaces; the third file,
// for example, gives "Лист 5@1 Последний@4". Kids are not read, since this test makes none. A
// failed qpdf run yields no JSON and so an empty string.
QString outlineOf(const QString &fileName)
{
    const QString json = test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), fileName});
    QStringList entries;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).object()[QStringLiteral("outlines")].toArray()) {
        const QJsonObject item = value.toObject();
        entries << item[QStringLiteral("title")].toString() + QLatin1Char('@')
                       + QString::number(item[QStringLiteral("destpageposfrom1")].toInt());
    }
    return entries.join(QLatin1Char(' '));
}

} // namespace

// Files of 1 to 4 pages, two files to a part: parts end in the middle of the run and the last
// part is not full.
TEST(PdfFileSeries, EachFileHoldsItsPagesTitleFontsAndOutline)
{
    test::TempFolder folder;
    // Page counts per file; with two files to a part the parts are {3,1}, {4,2} and {1}, so a part
    // ends after the second file and the last part holds only one file.
    const QList<int> pagesOf{3, 1, 4, 2, 1};
    QStringList files;
    {
        PdfFileSeries series(QStringLiteral("Книга"), folder.path(), 2);
        // Page numbers run on across files: file 1 gets 1–3, file 2 gets 4, file 3 gets 5–8, file
        // 4 gets 9–10 and file 5 gets 11.
        int number = 1;
        for (int f = 0; f < pagesOf.size(); ++f) {
            const int first = number;
            for (int p = 0; p < pagesOf[f]; ++p)
                series.addPage(numberedPage(number++));
            // pagesInFile counts only the pages added since the last endFile, so it must equal
            // this file's count before endFile starts the next file.
            EXPECT_EQ(series.pagesInFile(), pagesOf[f]);
            files << folder.file(QStringLiteral("книга%1.pdf").arg(f + 1));
            // Outline page numbers count from 1 inside each file, not across the run, so
            // "Последний" names the file's own last page.
            series.endFile(files.last(), {{QStringLiteral("Лист %1").arg(first), 1, {}},
                                          {QStringLiteral("Последний"), pagesOf[f], {}}});
        }
        // finish runs inside this block, so the series is destroyed before the folder is
        // inspected.
        series.finish();
    }
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), files.size());
    int number = 1;
    for (int f = 0; f < files.size(); ++f) {
        const QString info = test::runProgram(QStringLiteral("pdfinfo"), {files[f]});
        // The newline after the count keeps "Pages: 1" from matching a file of 10 or more pages.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pagesOf[f])))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Книга")))) << info.toStdString();
        const QString text = test::runProgram(QStringLiteral("pdftotext"), {files[f], QStringLiteral("-")});
        const int first = number;
        for (int p = 0; p < pagesOf[f]; ++p, ++number) {
            EXPECT_TRUE(text.contains(QStringLiteral("Лист %1\n").arg(number))) << f << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Жирный %1\n").arg(number))) << f << text.toStdString();
        }
        // After the inner loop, number is the next file's first page; its text must not appear
        // here.
        EXPECT_FALSE(text.contains(QStringLiteral("Лист %1\n").arg(number))) << f;
        EXPECT_EQ(outlineOf(files[f]), QStringLiteral("Лист %1@1 Последний@%2").arg(first).arg(pagesOf[f]));
        // Every font the file shows is embedded in it, with the map back to its characters
        // (columns emb, sub, uni of pdffonts).
        const QString fonts = test::runProgram(QStringLiteral("pdffonts"), {files[f]});
        // mid(2) drops pdffonts' heading line and its dashed rule, leaving one row for each font,
        // the plain face and the bold one.
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        EXPECT_EQ(rows.size(), 2) << fonts.toStdString();
        for (const QString &row : rows)
            EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+\\w+\\s+yes\\b")))) << row.toStdString();
    }
}

TEST(PdfFileSeries, FileThatCannotBeWrittenIsReportedAndTheOnesBeforeItStay)
{
    test::TempFolder folder;
    const QString good = folder.file(QStringLiteral("one.pdf"));
    const QString bad = folder.file(QStringLiteral("no such folder/two.pdf"));
    // A part size of 1: each file is a part by itself.
    PdfFileSeries series(QStringLiteral("Книга"), folder.path(), 1);
    series.addPage(numberedPage(1));
    series.endFile(good, {});
    series.addPage(numberedPage(2));
    // endFile on an unwritable path does not throw here; the error surfaces only from finish.
    series.endFile(bad, {});
    EXPECT_THROW(series.finish(), ReportError);
    EXPECT_TRUE(test::runProgram(QStringLiteral("pdftotext"), {good, QStringLiteral("-")}).contains(QStringLiteral("Лист 1")));
    // Nothing is left under the unwritable name.
    EXPECT_FALSE(QFile::exists(bad));
}
