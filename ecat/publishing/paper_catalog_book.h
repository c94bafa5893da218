#pragma once

#include "publishing/paper_catalog_ahead.h"
#include "publishing/paper_catalog_data.h"
#include "report/export_formats.h"
#include "report/report_model.h"
#include "store/catalog_schema.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ecat::store {
class Store;
}

// The paper catalog: the catalog as a printable book of a picture page and a parts table per
// group, with a title page, contents and an index of designations, previewed as one document or
// written into numbered files.
namespace ecat::publishing {

// A choice the user must change: the message to show.
class PaperCatalogRefused : public std::runtime_error {
public:
    explicit PaperCatalogRefused(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

struct PaperCatalogRequest {
    schema::CatalogTables tables;
    QSet<int> characteristics;       // the chosen columns (HHar)
    bool portraitWished = true;
    std::optional<QString> title;    // none: no title page
    bool contents = true;
    bool index = true;
    QDate date = QDate::currentDate();
    // Drawings without a cached rendering are rendered while the book is written, on a thread of
    // their own, instead of before: writePaperCatalog then tells those that cannot be read.
    bool renderWhileWriting = false;
};

struct PreparedBook {
    BookData data;
    report::PageSetup page;
    std::optional<QString> title;
    bool contents = true;
    bool index = true;
    QDate date;
    // Per group, the picture of its page; null without illustration or when it cannot be read.
    QVector<std::shared_ptr<const report::PictureSource>> pictures;
    // With renderWhileWriting: the illustrations made ready while the book is written, and per
    // group the index of its own among them (-1: `pictures` holds its picture).
    QVector<PrintedIllustration> illustrations;
    QVector<int> illustrationOf;
};

// Told once per group, `done` counting from 1.
using BookProgress = std::function<void(int done, int total, const QString &heading)>;

// Checks the choice (PaperCatalogRefused with the message for more than seven or no
// characteristics), keeps it in Har, reads the book and finds each illustrated group's picture,
// rendering and caching those without a cached rendering (with renderWhileWriting: finding what
// to render). `tell` gets the message "Необходимо подключить иллюстрацию к изделию: …" once for
// each group whose illustration cannot be read; the book goes on without the picture.
PreparedBook preparePaperCatalog(store::Store &store, const PaperCatalogRequest &request,
                                 const std::function<void(const QString &)> &tell, const BookProgress &progress = {});

// The whole book as one document, for the preview. Illustrations still to render are rendered
// first; `tell` as for preparePaperCatalog.
report::Document paperCatalogDocument(const PreparedBook &book, const std::function<void(const QString &)> &tell = {});

// Groups per file: 5 for RTF, 10 for PDF, every group in one file for the other formats.
int groupsPerFile(const report::ExportFileFormat &format);

// The file of number `number` (from 1): `chosen` without its extension + the number in three
// digits + "." + the format's extension ("book.pdf" → "book001.pdf").
QString numberedFileName(const QString &chosen, int number, const report::ExportFileFormat &format);

// Writes the book into numbered files, groupsPerFile(format) groups each, page numbers running
// on across them: the title page and the contents in the first file, the index in the last.
// Each PDF file gets an outline of its groups nested as the tree nests them. Pages are laid out
// and written one at a time, each picture read when its page is drawn (for PDF, read ahead while
// the page before it is written). Returns the files written; ReportError when one cannot be
// written. `tell` as for preparePaperCatalog, for the illustrations rendered while writing.
QStringList writePaperCatalog(const PreparedBook &book, const QString &chosen, const report::ExportFileFormat &format,
                              const BookProgress &progress = {}, const std::function<void(const QString &)> &tell = {});

} // namespace ecat::publishing
