/*
 * Tests addPdfOutline, which writes a bookmark tree into an existing PDF in place. writePages
 * makes the input with QPdfWriter. outlineOf reads the result back through qpdf's JSON into one
 * bracketed "title@page" string, so the nesting and the Cyrillic titles are compared in a single
 * check. The first test also checks that a second call replaces the outline, that an empty list
 * removes it and that the page text survives. The second test checks that bad page numbers, a file
 * that is not a PDF and a missing file each throw ReportError, and that the existing file's bytes
 * do not change.
 */
#include "report_fixtures.h"
#include "temp_workspace.h"

#include "report/pdf_outline.h"
#include "report/report_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::report;

namespace {

// A PDF as the report engine writes it: Qt's writer, one line of text per page.
void writePages(const QString &fileName, int count)
{
    QPdfWriter writer(fileName);
    QPainter painter(&writer);
    for (int page = 1; page <= count; ++page) {
        // QPdfWriter starts with one page open, so newPage is called only from the second page on;
        // otherwise the file would begin with a blank page.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(500, 500), QStringLiteral("Лист %1").arg(page));
    }
}

// The outline as qpdf reads it back: "title@page" per entry, children in brackets.
QString outlineOf(const QString &fileName)
{
    bool ok = false;
    const QString json = test::runProgram(QStringLiteral("qpdf"),
                                          {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), fileName}, &ok);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(ok) << json.toStdString();
    // A std::function lets the lambda call itself for each kids array. For the first test this
    // yields "1 Двигатель «Д-245»@3[1.1 Блок цилиндров@4[1.1.1 Гильза@5] 1.2 Engine mount@5]".
    const std::function<QString(const QJsonArray &)> level = [&](const QJsonArray &items) {
        QStringList parts;
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            QString text = item[QStringLiteral("title")].toString() + QLatin1Char('@')
                + QString::number(item[QStringLiteral("destpageposfrom1")].toInt());
            const QJsonArray kids = item[QStringLiteral("kids")].toArray();
            if (!kids.isEmpty())
                text += QLatin1Char('[') + level(kids) + QLatin1Char(']');
            parts << text;
        }
        return parts.join(QLatin1Char(' '));
    };
    return level(QJsonDocument::fromJson(json.toUtf8()).object()[QStringLiteral("outlines")].toArray());
}

QString pdfText(const QString &fileName)
{
    return test::runProgram(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
}

} // namespace

TEST(PdfOutline, NestedCyrillicBookmarksPointAtTheirPagesAndTheTextStays)
{
    test::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("книга.pdf"));
    writePages(pdf, 6);

    // Each entry is title, page counted from 1, and kids. Two entries at different depths may
    // point at the same page, here page 5.
    const QList<PdfOutlineEntry> outline{
        {QStringLiteral("Содержание"), 2, {}},
        {QStringLiteral("1 Двигатель «Д-245»"), 3,
         {{QStringLiteral("1.1 Блок цилиндров"), 4, {{QStringLiteral("1.1.1 Гильза"), 5, {}}}},
          {QStringLiteral("1.2 Engine mount"), 5, {}}}},
        {QStringLiteral("Указатель"), 6, {}},
    };
    addPdfOutline(pdf, outline);

    EXPECT_EQ(outlineOf(pdf), QStringLiteral("Содержание@2 1 Двигатель «Д-245»@3[1.1 Блок цилиндров@4[1.1.1 Гильза@5] "
                                             "1.2 Engine mount@5] Указатель@6"));
    const QString text = pdfText(pdf);
    // Rewriting the outline must keep every page's text.
    for (int page = 1; page <= 6; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Лист %1").arg(page))) << page;

    // A second call replaces the outline instead of adding to it; an empty one removes it.
    addPdfOutline(pdf, {{QStringLiteral("Одна"), 1, {}}});
    EXPECT_EQ(outlineOf(pdf), QStringLiteral("Одна@1"));
    addPdfOutline(pdf, {});
    // With the outline removed, qpdf's outlines array is empty, so outlineOf returns an empty
    // string.
    EXPECT_EQ(outlineOf(pdf), QString());
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Лист 6")));
}

TEST(PdfOutline, AFailureLeavesTheFileAsItWas)
{
    test::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("a.pdf"));
    writePages(pdf, 2);
    addPdfOutline(pdf, {{QStringLiteral("Первая"), 1, {}}});
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Snapshot of the bytes after a good outline, to compare with after the failing calls.
    const QByteArray before = file.readAll();
    file.close();

    // A page the file does not have, deep in the tree.
    EXPECT_THROW(addPdfOutline(pdf, {{QStringLiteral("A"), 1, {{QStringLiteral("B"), 3, {}}}}}), ReportError);
    // Page 0 is rejected too, since pages count from 1.
    EXPECT_THROW(addPdfOutline(pdf, {{QStringLiteral("A"), 0, {}}}), ReportError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must be byte-for-byte identical after both failed calls.
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Not a PDF, and no file at all.
    const QString text = folder.file(QStringLiteral("b.pdf"));
    QFile notPdf(text);
    ASSERT_TRUE(notPdf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notPdf.write("not a pdf");
    notPdf.close();
    EXPECT_THROW(addPdfOutline(text, {{QStringLiteral("A"), 1, {}}}), ReportError);
    ASSERT_TRUE(notPdf.open(QIODevice::ReadOnly));
    // The bytes of the file that is not a PDF are untouched as well.
    EXPECT_EQ(notPdf.readAll(), QByteArray("not a pdf"));
    EXPECT_THROW(addPdfOutline(folder.file(QStringLiteral("нет.pdf")), {{QStringLiteral("A"), 1, {}}}), ReportError);
}
