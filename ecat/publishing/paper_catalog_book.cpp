/*
 * Lays a paper catalog out twice with the same BookFlow. numberBook counts the pages and drops
 * them to learn where groups, files, the contents, the index and every designation land; the
 * second run prints those numbers into the contents and index. That only works because both runs
 * lay out identically. Pages go either to one Document for the preview or to a series of files,
 * starting a new file every groupsPerFile groups. Pictures come from the prepared pictures or,
 * through BookPictures, from a PicturesAhead thread that hands them out in group order.
 * preparePaperCatalog builds the PreparedBook that all the other entry points take.
 */
#include "publishing/paper_catalog_book.h"

#include "publishing/paper_catalog_bands.h"
#include "publishing/paper_catalog_pictures.h"
#include "publishing/paper_catalog_texts.h"
#include "report/page_flow.h"
#include "report/pdf_file_series.h"
#include "report/pdf_outline.h"
#include "report/report_export.h"
#include "store/store.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <limits>

namespace ecat::publishing {

namespace {

using report::Band;
using report::Page;

// Reports of the book, as Page::report numbers them: table formats make a section of each.
enum Part { TitlePart = 0, ContentsPart = 1, BodyPart = 2, IndexPart = 3 };

// An index line: a designation, the position of its group in the book's groups, and the absolute
// page it is on.
struct IndexEntry {
    QString designation;
    int group = 0;
    int page = 0;
};

// What the first pass learns and the second prints: where groups and designations landed.
struct Numbers {
    // For each group, the absolute page of its heading and the number of its file; for each file,
    // its first absolute page.
    QVector<int> groupPage;
    QVector<int> groupFile;
    QVector<int> fileFirstPage;
    int contentsPage = 0;   // 0: none
    int indexPage = 0;
    QVector<IndexEntry> index;
};

// Wraps PageFlow for one run over the whole book; each page goes to the sink together with the
// number of the file being written.
class BookFlow {
public:
    using Sink = std::function<void(Page &&page, int file)>;
    using FileDone = std::function<void(int file)>;

    BookFlow(const PreparedBook &book, int perFile, Sink sink, FileDone fileDone)
        : m_book(book), m_perFile(perFile), m_sink(std::move(sink)), m_fileDone(std::move(fileDone)),
          m_columns(bookColumns(book.data, book.page)),
          m_flow([this](Page &&page) { m_sink(std::move(page), m_file); })
    {
        // Contents, body and index share this frame with its footer; the title page uses a frame
        // of its own without one.
        m_frame.page = book.page;
        m_frame.pageFooter = bookFooterBand(book.page);
    }

    void countOnly() { m_flow.setCounting(true); }
    // Where the picture pages take their pictures from, in place of the prepared ones.
    using PictureOf = std::function<std::shared_ptr<const report::PictureSource>(int group)>;
    void picturesFrom(PictureOf pictureOf) { m_pictureOf = std::move(pictureOf); }

    // Lays the whole book out. With `numbers` from an earlier run the contents and the index
    // print them; without, they keep room for them and `record` learns them.
    void run(const Numbers *numbers, Numbers &record, const BookProgress &progress)
    {
        const report::PageSetup &page = m_book.page;
        const QVector<BookGroup> &groups = m_book.data.groups;
        // The record is rebuilt on every run, and file 0 always starts at page 1.
        record = Numbers();
        record.groupPage.resize(groups.size());
        record.groupFile.resize(groups.size());
        record.fileFirstPage << 1;
        int last = 0;
        if (m_book.title) {
            report::Report titleFrame;
            titleFrame.page = page;
            m_flow.beginReport(titleFrame, TitlePart, 1);
            m_flow.add(bookTitleBand(*m_book.title, m_book.date, page));
            m_flow.endReport();
            last = m_flow.lastNumber();
        }
        if (m_book.contents) {
            m_flow.beginReport(m_frame, ContentsPart, last + 1);
            // The contents' first page, read before anything is added.
            record.contentsPage = m_flow.pageNumber();
            m_flow.add(listTitleBand(kContentsTitle, page));
            for (int g = 0; g < groups.size(); ++g)
                m_flow.add(contentsLineBand(groups[g].heading, groups[g].depth,
                                            numbers ? QString::number(numbers->groupPage[g]) : QString(), page));
            m_flow.endReport();
            last = m_flow.lastNumber();
        }
        m_flow.beginReport(m_frame, BodyPart, last + 1);
        bool afterPicture = false;
        for (int g = 0; g < groups.size(); ++g) {
            // With perFile 10, groups 10, 20, … each open a new file. The title and contents stay
            // in file 0 and the index goes to the last file.
            if (g > 0 && g % m_perFile == 0) {
                m_flow.endReport();
                // Reported before m_file moves on, so fileDone gets the number of the file just
                // finished.
                m_fileDone(m_file);
                ++m_file;
                record.fileFirstPage << m_flow.lastNumber() + 1;
                m_flow.beginReport(m_frame, BodyPart, m_flow.lastNumber() + 1);
                // Reset so that a group opening a new file is not put on yet another new page.
                afterPicture = false;
            }
            record.groupFile[g] = m_file;
            record.groupPage[g] = addGroup(g, afterPicture, record);
            afterPicture = groups[g].hasPicture();
            if (progress)
                progress(g + 1, int(groups.size()), groups[g].heading);
        }
        // Dropped so the blank lines that close the body repeat no captions.
        m_flow.setRunningHeader(std::nullopt);
        for (int i = 0; i < 5; ++i)
            m_flow.add(blankBand(page));
        m_flow.endReport();
        if (m_book.index) {
            // Sorted in both runs; the printing run prints the first run's sorted entries, since
            // its own record is filled only as it goes.
            sortIndex(record.index);
            m_flow.beginReport(m_frame, IndexPart, m_flow.lastNumber() + 1);
            record.indexPage = m_flow.pageNumber();
            const QVector<IndexEntry> &entries = numbers ? numbers->index : record.index;
            const Band captions = indexCaptionsBand(page);
            const auto lineOf = [&](const IndexEntry &e) {
                return indexLineBand(e.designation, groups[e.group].heading, numbers ? QString::number(e.page) : QString(), page);
            };
            if (entries.isEmpty()) {
                m_flow.add(listTitleBand(kIndexTitle, page));
            } else {
                // The title, the captions and the first line are kept together, so the title never
                // stands alone at the foot of a page.
                m_flow.addTogether({listTitleBand(kIndexTitle, page), captions, lineOf(entries.first())});
                m_flow.setRunningHeader(captions);
                for (int i = 1; i < entries.size(); ++i)
                    m_flow.add(lineOf(entries[i]));
            }
            m_flow.endReport();
        }
        // Closes the last file, the one that holds the index.
        m_fileDone(m_file);
    }

private:
    // Returns the page the group's heading stands on.
    int addGroup(int g, bool afterPicture, Numbers &record)
    {
        const BookGroup &group = m_book.data.groups[g];
        const report::PageSetup &page = m_book.page;
        m_flow.setRunningHeader(std::nullopt);
        int headingPage = 0;
        QVector<Band> opening;
        // A picture group stands on a page of its own, with breaks before and after it, and its
        // heading page is that page.
        if (group.hasPicture()) {
            m_flow.breakPage();
            headingPage = m_flow.add(pictureGroupBand(group, m_pictureOf ? m_pictureOf(g) : m_book.pictures.value(g), page));
            m_flow.breakPage();
        } else {
            // After a picture group's table, a group without a picture starts a new page.
            if (afterPicture)
                m_flow.breakPage();
            opening << headingBand(group, page);
        }
        // A picture-only or empty group gets no table: only the heading of a group without a
        // picture is added.
        if (group.pictureOnly || group.lines.isEmpty()) {
            if (!opening.isEmpty())
                headingPage = m_flow.addTogether(opening);
            return headingPage;
        }
        const Band captions = captionsBand(m_columns);
        // The heading, the captions and the first line are kept together on one page.
        opening << captions << lineBand(group.lines.first(), m_columns);
        const int first = m_flow.addTogether(opening);
        if (!headingPage)
            headingPage = first;
        note(group.lines.first(), g, first, record);
        // From here on, each page the table continues on repeats the captions.
        m_flow.setRunningHeader(captions);
        for (int i = 1; i < group.lines.size(); ++i)
            note(group.lines[i], g, m_flow.add(lineBand(group.lines[i], m_columns)), record);
        return headingPage;
    }

    void note(const BookLine &line, int group, int page, Numbers &record)
    {
        // Only when there is an index; blank designations are skipped, and the others are stored
        // trimmed.
        if (m_book.index && !line.designation.trimmed().isEmpty())
            record.index.append({line.designation.trimmed(), group, page});
    }

    // Ascending designations, digits compared as numbers; a designation once per group, at its
    // first page.
    static void sortIndex(QVector<IndexEntry> &entries)
    {
        // Numeric mode puts "A2" before "A10"; designations equal apart from case are ordered by
        // the exact compare, then by group and page.
        QCollator collator(QLocale(QLocale::Russian));
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(entries.begin(), entries.end(), [&](const IndexEntry &a, const IndexEntry &b) {
            const int c = collator.compare(a.designation, b.designation);
            if (c != 0)
                return c < 0;
            const int exact = a.designation.compare(b.designation);
            if (exact != 0)
                return exact < 0;
            return a.group < b.group || (a.group == b.group && a.page < b.page);
        });
        // After the sort, the entries of one designation and group are neighbours in ascending
        // page order, so unique keeps the first page.
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const IndexEntry &a, const IndexEntry &b) {
                                      return a.designation == b.designation && a.group == b.group;
                                  }),
                      entries.end());
    }

    const PreparedBook &m_book;
    int m_perFile;
    Sink m_sink;
    FileDone m_fileDone;
    QVector<BookColumn> m_columns;
    report::Report m_frame;
    int m_file = 0;
    report::PageFlow m_flow;
    PictureOf m_pictureOf;
};

// The pictures of a book as its pages are written: the prepared ones, and the illustrations
// made ready on a thread of their own, which starts at once.
class BookPictures {
public:
    // The thread starts here only when there are illustrations.
    BookPictures(const PreparedBook &book, bool readAhead, std::function<void(const QString &)> tell)
        : m_book(book), m_tell(std::move(tell))
    {
        if (!book.illustrations.isEmpty())
            m_ahead = std::make_unique<PicturesAhead>(book.illustrations, bookPictureBox(book.page), readAhead);
    }

    // Called only by the printing run: the counting run takes the prepared pictures, so
    // PicturesAhead::take sees each illustration index once, in ascending order.
    std::shared_ptr<const report::PictureSource> operator()(int g)
    {
        const int i = m_book.illustrationOf.value(g, -1);
        if (i < 0 || !m_ahead)
            return m_book.pictures.value(g);
        std::shared_ptr<const report::PictureSource> picture = m_ahead->take(i);
        // A missing picture is reported with its group's heading.
        if (!picture && m_tell)
            m_tell(kMissingPictureText + m_book.data.groups[g].heading);
        return picture;
    }

private:
    const PreparedBook &m_book;
    std::function<void(const QString &)> m_tell;
    std::unique_ptr<PicturesAhead> m_ahead;
};

// The first pass: pages counted and dropped.
Numbers numberBook(const PreparedBook &book, int perFile)
{
    Numbers numbers;
    BookFlow flow(book, perFile, [](Page &&, int) {}, [](int) {});
    flow.countOnly();
    flow.run(nullptr, numbers, {});
    return numbers;
}

// The outline of one file: its groups nested as the tree nests them (a group whose enclosing
// group is in an earlier file stands at the top), the contents and the index at their places.
QList<report::PdfOutlineEntry> outlineOf(const PreparedBook &book, const Numbers &numbers, int file)
{
    // Outline pages count from the file's own start: a group on page 45 of a file that starts on
    // page 41 is page 5.
    const int first = numbers.fileFirstPage.value(file, 1);
    const QVector<BookGroup> &groups = book.data.groups;
    QHash<int, QVector<int>> children;
    QVector<int> top;
    for (int g = 0; g < groups.size(); ++g) {
        if (numbers.groupFile[g] != file)
            continue;
        const int parent = groups[g].parentGroup;
        // A group is nested under its parent only when the parent is in the same file; otherwise
        // it stands at the top.
        if (parent >= 0 && numbers.groupFile[parent] == file)
            children[parent] << g;
        else
            top << g;
    }
    std::function<report::PdfOutlineEntry(int)> entryOf = [&](int g) {
        report::PdfOutlineEntry entry{groups[g].heading, numbers.groupPage[g] - first + 1, {}};
        for (int c : children.value(g))
            entry.children.append(entryOf(c));
        return entry;
    };
    QList<report::PdfOutlineEntry> outline;
    // Only file 0 lists the contents, and only the last file lists the index.
    if (file == 0 && numbers.contentsPage > 0)
        outline.append({kContentsTitle, numbers.contentsPage - first + 1, {}});
    for (int g : top)
        outline.append(entryOf(g));
    if (file == numbers.fileFirstPage.size() - 1 && numbers.indexPage > 0)
        outline.append({kIndexTitle, numbers.indexPage - first + 1, {}});
    return outline;
}

} // namespace

PreparedBook preparePaperCatalog(store::Store &store, const PaperCatalogRequest &request,
                                 const std::function<void(const QString &)> &tell, const BookProgress &progress)
{
    // A bad number of characteristics is refused before anything is written to the store.
    const QString problem = paperChoiceProblem(int(request.characteristics.size()));
    if (!problem.isEmpty())
        throw PaperCatalogRefused(problem);
    PreparedBook book;
    const QVector<PaperCharacteristic> chosen = recordPaperChoice(store, request.characteristics);
    book.page.orientation = paperOrientation(int(chosen.size()), request.portraitWished);
    book.title = request.title;
    book.contents = request.contents;
    book.index = request.index;
    book.date = request.date;
    book.data = loadBook(store, request.tables, chosen);
    const int total = int(book.data.groups.size());
    book.pictures.resize(total);
    // -1 for each group: no illustration to take.
    book.illustrationOf.fill(-1, total);
    // A catalog that takes no files renders its drawings in memory, when they are painted.
    const bool whileWriting = request.renderWhileWriting && !store.isReadOnly();
    for (int g = 0; g < total; ++g) {
        const BookGroup &group = book.data.groups[g];
        if (group.hasPicture()) {
            bool found = false;
            if (whileWriting) {
                if (std::optional<PrintedIllustration> entry =
                        illustrationToPrint(store, request.tables, group.pictureNumber, group.storedPath)) {
                    // Illustrations are appended in group order, which is the order in which the
                    // printing run takes them.
                    book.illustrationOf[g] = int(book.illustrations.size());
                    book.illustrations << std::move(*entry);
                    found = true;
                }
            } else {
                // Otherwise the picture is read now, and a group without one keeps null.
                book.pictures[g] = printedPicture(store, request.tables, group.pictureNumber, group.storedPath);
                found = book.pictures[g] != nullptr;
            }
            if (!found && tell)
                tell(kMissingPictureText + group.heading);
        }
        if (progress)
            progress(g + 1, total, group.heading);
    }
    return book;
}

report::Document paperCatalogDocument(const PreparedBook &book, const std::function<void(const QString &)> &tell)
{
    // The document holds its pages until the preview closes: its pictures are read when painted.
    BookPictures pictures(book, false, tell);
    // All groups in one file: with perFile equal to the group count, g % perFile is never 0 for g
    // > 0, and the floor of 1 keeps an empty book from dividing by zero.
    const int all = std::max(1, int(book.data.groups.size()));
    const Numbers numbers = numberBook(book, all);
    report::Document document;
    document.title = book.title.value_or(kBookDocumentTitle);
    document.previewTitle = document.title;
    BookFlow flow(book, all, [&](Page &&page, int) { document.pages << std::move(page); }, [](int) {});
    // Passed by reference, so the one BookPictures object, along with its thread, serves the run.
    flow.picturesFrom(std::ref(pictures));
    Numbers again;
    // The numbers this run records are not used.
    flow.run(&numbers, again, {});
    return document;
}

// RTF gets 5 groups per file, PDF 10, and any other format one file.
int groupsPerFile(const report::ExportFileFormat &format)
{
    if (format.code == int(report::ExportFormat::Rtf))
        return 5;
    if (format.code == int(report::ExportFormat::Pdf))
        return 10;
    return std::numeric_limits<int>::max();
}

// "book.pdf" with number 3 gives "book003.pdf"; the format's extension replaces the chosen suffix,
// and "book" alone gives "book003.pdf" as well.
QString numberedFileName(const QString &chosen, int number, const report::ExportFileFormat &format)
{
    const QFileInfo info(chosen);
    QString base = chosen;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    return base + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')) + QLatin1Char('.') + format.extension;
}

QStringList writePaperCatalog(const PreparedBook &book, const QString &chosen, const report::ExportFileFormat &format,
                              const BookProgress &progress, const std::function<void(const QString &)> &tell)
{
    const bool pdf = format.code == int(report::ExportFormat::Pdf);
    // A PDF page is painted and dropped at once: its picture can be read ahead. The other
    // formats hold a file's pages until it is written, so they read pictures when they write.
    BookPictures pictures(book, pdf, tell);
    const int perFile = groupsPerFile(format);
    const Numbers numbers = numberBook(book, perFile);
    const QString title = book.title.value_or(kBookDocumentTitle);
    QStringList written;
    std::optional<report::PdfFileSeries> pdfFiles;
    // The PDF files are written into the folder of the chosen name.
    if (pdf)
        pdfFiles.emplace(title, QFileInfo(chosen).absolutePath());
    report::Document document;
    const auto fileName = [&](int file) { return numberedFileName(chosen, file + 1, format); };

    const auto sink = [&](Page &&page, int) {
        if (pdf)
            pdfFiles->addPage(page);
        else
            document.pages << std::move(page);
    };
    const auto fileDone = [&](int file) {
        if (pdf) {
            // A PDF file without pages is neither written nor listed.
            if (pdfFiles->pagesInFile() == 0)
                return;
            pdfFiles->endFile(fileName(file), outlineOf(book, numbers, file));
            written << fileName(file);
            return;
        }
        document.title = title;
        document.previewTitle = title;
        // ExportReport returns the name that is listed; the document is then emptied for the next
        // file.
        written << report::ExportReport(document, format.code, fileName(file));
        document = report::Document();
    };
    BookFlow flow(book, perFile, sink, fileDone);
    flow.picturesFrom(std::ref(pictures));
    Numbers again;
    flow.run(&numbers, again, progress);
    // Called once, after the last file has been ended.
    if (pdf)
        pdfFiles->finish();
    return written;
}

} // namespace ecat::publishing
