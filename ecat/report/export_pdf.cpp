/*
 * Writes a document's pages into a PDF through a QSaveFile, so the file appears at the target only
 * when it is committed. PdfPageWriter begins painting on the first addPage and opens a new PDF
 * page for each later one. finish ends painting and commits, and destroying a writer whose parts
 * remain cancels the file. Any failure throws ReportError carrying the native path and the file's
 * error text.
 */
#include "report/export_writers.h"
#include "report/pdf_page_writer.h"
#include "report/report_error.h"
#include "report/report_painter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace ecat::report {

namespace {

QPageLayout layoutOf(const PageSetup &setup)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason)
{
    throw ReportError(QCoreApplication::translate("ecat::report", "Cannot write %1: %2")
                          .arg(QDir::toNativeSeparators(fileName), reason));
}

} // namespace

struct PdfPageWriter::Parts {
    // The declaration order matters: file is built before the writer that draws into it and
    // destroyed after it, and the painter is destroyed first.
    explicit Parts(const QString &fileName) : file(fileName), writer(&file) {}
    QSaveFile file;
    QPdfWriter writer;
    QPainter painter;
};

PdfPageWriter::PdfPageWriter(const QString &fileName, const QString &title) : m_fileName(fileName)
{
    m_parts = std::make_unique<Parts>(fileName);
    if (!m_parts->file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, m_parts->file.errorString());
    m_parts->writer.setTitle(title);
    m_parts->writer.setCreator(QStringLiteral("ecat"));
    // The scale used in addPage comes from this resolution, so page units are turned into 1200-dpi
    // device dots.
    m_parts->writer.setResolution(1200);
}

PdfPageWriter::~PdfPageWriter()
{
    if (!m_parts)
        return;
    if (m_parts->painter.isActive())
        m_parts->painter.end();
    // Parts that are still present mean finish did not complete, so the partial file is discarded.
    m_parts->file.cancelWriting();
}

void PdfPageWriter::addPage(const Page &page)
{
    Parts &p = *m_parts;
    // The layout is set before begin or newPage, so each page takes its own orientation.
    p.writer.setPageLayout(layoutOf(page.setup));
    if (m_pages == 0) {
        if (!p.painter.begin(&p.writer))
            cannotWrite(m_fileName, p.file.errorString());
    } else if (!p.writer.newPage()) {
        cannotWrite(m_fileName, p.file.errorString());
    }
    // save and restore keep the scale from piling up from page to page.
    p.painter.save();
    const double scale = p.writer.resolution() / kUnitsPerInch;
    p.painter.scale(scale, scale);
    paintPage(p.painter, page);
    p.painter.restore();
    ++m_pages;
}

void PdfPageWriter::finish()
{
    Parts &p = *m_parts;
    // With no pages, one blank default page is begun so that painting can still end and a file is
    // still committed.
    if (m_pages == 0) {
        p.writer.setPageLayout(layoutOf(PageSetup()));
        if (!p.painter.begin(&p.writer))
            cannotWrite(m_fileName, p.file.errorString());
    }
    const bool drawn = p.painter.end() && p.file.error() == QFileDevice::NoError;
    if (!drawn) {
        // The reason is read first because p refers into the parts that reset destroys.
        const QString reason = p.file.errorString();
        p.file.cancelWriting();
        m_parts.reset();
        cannotWrite(m_fileName, reason);
    }
    const bool committed = p.file.commit();
    // Read before reset for the same reason; commit's outcome is kept so the throw can follow the
    // reset.
    const QString reason = p.file.errorString();
    m_parts.reset();
    if (!committed)
        cannotWrite(m_fileName, reason);
}

// If a page throws, the writer's destructor cancels the partly written file.
void writePdf(const Document &document, const QString &fileName)
{
    PdfPageWriter writer(fileName, document.title);
    for (const Page &page : document.pages)
        writer.addPage(page);
    writer.finish();
}

} // namespace ecat::report
