/*
 * Builds a PDF outline with qpdf and writes PDFs through a save file. outlineLevel turns one level
 * of entries into linked outline dictionaries and recurses into the children. setPdfOutline hangs
 * the top level under a new outline root in the catalog, and writeQpdf streams qpdf's output into
 * a QSaveFile via saveThrough. addPdfOutline chains these on a file read from disk and turns
 * qpdf's errors into ReportErrors.
 */
#include "report/pdf_outline.h"
#include "report/pdf_qpdf.h"

#include "report/report_error.h"
#include "report/report_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace ecat::report {

namespace {

// Hands qpdf's output to the save file, so the file appears only when it is complete.
class QPDF_DLL_CLASS SaveFilePipeline final : public Pipeline {
public:
    // A pipeline with no next stage: qpdf's output ends here.
    explicit SaveFilePipeline(QSaveFile &file) : Pipeline("save file", nullptr), m_file(file) {}
    void write(unsigned char const *data, size_t len) override
    {
        // After the first short write the rest are skipped and ok() stays false, so saveThrough
        // discards the file.
        if (m_ok && m_file.write(reinterpret_cast<const char *>(data), qint64(len)) != qint64(len))
            m_ok = false;
    }
    // Nothing to flush; the save file is committed by saveThrough.
    void finish() override {}
    bool ok() const { return m_ok; }

private:
    QSaveFile &m_file;
    bool m_ok = true;
};

QString translated(const char *text)
{
    return QCoreApplication::translate("ecat::report", text);
}

// Makes the items of one level, linked to each other and to `parent`; returns them in order.
// Entries start closed, so a long book opens on its top level.
std::vector<QPDFObjectHandle> outlineLevel(QPDF &pdf, const QList<PdfOutlineEntry> &entries, QPDFObjectHandle parent,
                                           const std::vector<QPDFObjectHandle> &pages)
{
    std::vector<QPDFObjectHandle> items;
    items.reserve(size_t(entries.size()));
    for (const PdfOutlineEntry &entry : entries) {
        // Each entry's page is checked before its item is made: an entry on page 0, or on page 8
        // of a 7-page file, throws.
        if (entry.page < 1 || size_t(entry.page) > pages.size())
            throw ReportError(translated("The bookmark \"%1\" points to page %2 of a document of %3 pages")
                                  .arg(entry.title).arg(entry.page).arg(pages.size()));
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title.toStdString()));
        item.replaceKey("/Parent", parent);
        // The entry opens its page fitted to the window.
        item.replaceKey("/Dest", QPDFObjectHandle::newArray({pages[size_t(entry.page - 1)], QPDFObjectHandle::newName("/Fit")}));
        // Each item is linked both ways to the one before it.
        if (!items.empty()) {
            items.back().replaceKey("/Next", item);
            item.replaceKey("/Prev", items.back());
        }
        if (!entry.children.isEmpty()) {
            const std::vector<QPDFObjectHandle> children = outlineLevel(pdf, entry.children, item, pages);
            item.replaceKey("/First", children.front());
            item.replaceKey("/Last", children.back());
            // A negative count marks the item closed, and its size is the number of children,
            // which are exactly the items shown when it opens because they start closed too.
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(-qlonglong(children.size())));
        }
        items.push_back(item);
    }
    return items;
}

} // namespace

void setPdfOutline(QPDF &pdf, const QList<PdfOutlineEntry> &entries)
{
    QPDFObjectHandle catalog = pdf.getRoot();
    if (entries.isEmpty()) {
        // With no entries, any old outline is removed and the page mode is left as it was.
        catalog.removeKey("/Outlines");
        return;
    }
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    const std::vector<QPDFObjectHandle> top = outlineLevel(pdf, entries, root, pdf.getAllPages());
    root.replaceKey("/First", top.front());
    root.replaceKey("/Last", top.back());
    // A positive count shows the top level, its items closed.
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(qlonglong(top.size())));
    catalog.replaceKey("/Outlines", root);
    // Readers open with the bookmarks shown.
    catalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

void writeQpdf(QPDF &pdf, const QString &fileName)
{
    // The lambda's result tells saveThrough whether the output was complete.
    saveThrough(fileName, [&](QSaveFile &file) {
        SaveFilePipeline out(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&out);
        // The page streams are copied as they are: no decoding and compressing again.
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
        return out.ok();
    });
}

void addPdfOutline(const QString &fileName, const QList<PdfOutlineEntry> &entries)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // QFile::encodeName gives the name in the file-system encoding that qpdf's plain char path
        // needs.
        pdf.processFile(QFile::encodeName(fileName).constData());
        setPdfOutline(pdf, entries);
        writeQpdf(pdf, fileName);
    } catch (const ReportError &) {
        throw;
    } catch (const std::exception &error) {
        throw ReportError(translated("Cannot add bookmarks to %1: %2")
                              .arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(error.what())));
    }
}

} // namespace ecat::report
