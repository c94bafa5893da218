/*
 * Cuts one PDF into several by copying page ranges into fresh qpdf documents, each given the
 * source's document info and its own outline before it is written through a save file. The parts
 * are written in order, and the first failure stops the rest.
 */
#include "report/pdf_split.h"

#include "report/pdf_qpdf.h"
#include "report/report_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <vector>

namespace ecat::report {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("ecat::report", text);
}

} // namespace

void splitPdf(const QString &source, const QList<PdfPart> &parts)
{
    // The file named in an error message: the source while it is read, then each part as it is
    // written.
    QString current = source;
    try {
        QPDF whole;
        whole.setSuppressWarnings(true);
        whole.processFile(QFile::encodeName(source).constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(whole).getAllPages();
        QPDFObjectHandle info = whole.getTrailer().getKey("/Info");
        for (const PdfPart &part : parts) {
            current = part.fileName;
            // A part from page 5 with 3 pages needs pages 5 to 7, so a source of at least 7 pages.
            if (part.firstPage < 1 || part.pageCount < 1 || size_t(part.firstPage - 1 + part.pageCount) > pages.size())
                throw ReportError(translated("Pages %1 to %2 are not in a document of %3 pages")
                                      .arg(part.firstPage).arg(part.firstPage + part.pageCount - 1).arg(pages.size()));
            QPDF file;
            file.emptyPDF();
            file.setSuppressWarnings(true);
            QPDFPageDocumentHelper filePages(file);
            for (int p = part.firstPage - 1; p < part.firstPage - 1 + part.pageCount; ++p)
                filePages.addPage(pages[size_t(p)], false); // copied from the source with what it uses
            // The info dictionary is copied only when it is an indirect dictionary; otherwise the
            // part has none.
            if (info.isIndirect() && info.isDictionary())
                file.getTrailer().replaceKey("/Info", file.copyForeignObject(info));
            setPdfOutline(file, part.outline);
            writeQpdf(file, part.fileName);
        }
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &error) {
        throw ReportError(translated("Cannot write %1: %2").arg(QDir::toNativeSeparators(current), QString::fromLocal8Bit(error.what())));
    }
}

} // namespace ecat::report
