/*
 * Draws the pages of several output files into one larger PDF, a part, and queues each finished
 * part for a background thread that splits it into the files and deletes it. addPage opens a part
 * on demand, endFile records where a file's pages sit in the part, and endPart hands the part and
 * its file list to the queue once filesPerPart files are in. The queue, the closing flags and the
 * first failure are shared under one mutex. finish must run for queued parts to be written, since
 * the destructor drops them.
 */
#include "report/pdf_file_series.h"

#include "report/pdf_page_writer.h"
#include "report/pdf_split.h"
#include "report/report_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace ecat::report {

namespace {

// One part's PDF and the files to be cut from it.
struct Job {
    QString source;
    QList<PdfPart> parts;
};

} // namespace

struct PdfFileSeries::Parts {
    // The temporary folder lies inside the target folder and is removed, with whatever is left in
    // it, when Parts is destroyed.
    explicit Parts(const QString &target) : folder(QDir(target).filePath(QStringLiteral(".ecat-pages-XXXXXX"))) {}
    QString title;
    int filesPerPart = 10;
    QTemporaryDir folder;
    int partNumber = 0;
    std::unique_ptr<PdfPageWriter> writer; // the pages of the part being drawn
    QString source;
    int partPages = 0;
    QList<PdfPart> files;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool closing = false;
    bool dropping = false;
    std::optional<ReportError> failure;
    std::thread cutter;

    void cut()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // When closing, the loop still drains the queue and returns once it is empty; when
                // dropping, it returns at once and queued jobs are not cut.
                changed.wait(lock, [&] { return dropping || closing || !jobs.empty(); });
                if (dropping || jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // After the first failure, later parts are not cut, but their PDFs are still deleted.
            bool failed = false;
            {
                std::lock_guard lock(mutex);
                failed = failure.has_value();
            }
            if (!failed) {
                try {
                    splitPdf(job.source, job.parts);
                } catch (const ReportError &error) {
                    std::lock_guard lock(mutex);
                    failure = error;
                } catch (const std::exception &error) {
                    std::lock_guard lock(mutex);
                    failure = ReportError(QString::fromLocal8Bit(error.what()));
                }
            }
            // The source is removed whether the split succeeded or not.
            QFile::remove(job.source);
        }
    }

    void throwFailure()
    {
        std::lock_guard lock(mutex);
        if (failure)
            throw *failure;
    }
};

PdfFileSeries::PdfFileSeries(QString title, const QString &folder, int filesPerPart) : m_parts(std::make_unique<Parts>(folder))
{
    Parts &p = *m_parts;
    p.title = std::move(title);
    // A count below one is raised to one file per part.
    p.filesPerPart = qMax(1, filesPerPart);
    if (!p.folder.isValid())
        throw ReportError(QCoreApplication::translate("ecat::report", "Cannot write to %1: %2")
                              .arg(QDir::toNativeSeparators(folder), p.folder.errorString()));
    // p lives on the heap behind m_parts, so the reference the thread holds stays valid until the
    // destructor joins it.
    p.cutter = std::thread([&p] { p.cut(); });
}

PdfFileSeries::~PdfFileSeries()
{
    Parts &p = *m_parts;
    // The writer is destroyed before the join, so no unfinished part PDF is written.
    p.writer.reset();
    {
        std::lock_guard lock(p.mutex);
        p.dropping = true;
    }
    p.changed.notify_all();
    p.cutter.join();
}

void PdfFileSeries::addPage(const Page &page)
{
    Parts &p = *m_parts;
    if (!p.writer) {
        // Failures of the cutter surface here, when a new part is about to start, or in finish.
        p.throwFailure();
        p.source = p.folder.filePath(QStringLiteral("part%1.pdf").arg(++p.partNumber));
        p.writer = std::make_unique<PdfPageWriter>(p.source, p.title);
        p.partPages = 0;
    }
    p.writer->addPage(page);
    ++p.partPages;
    ++m_filePages;
}

void PdfFileSeries::endFile(const QString &fileName, const QList<PdfOutlineEntry> &outline)
{
    Parts &p = *m_parts;
    if (m_filePages == 0)
        return;
    // The file's first page within the part: with 25 pages in the part and 10 in this file, it
    // starts at page 16.
    p.files.append({fileName, p.partPages - m_filePages + 1, m_filePages, outline});
    m_filePages = 0;
    if (p.files.size() >= p.filesPerPart)
        endPart();
}

void PdfFileSeries::endPart()
{
    Parts &p = *m_parts;
    if (!p.writer)
        return;
    p.writer->finish();
    p.writer.reset();
    {
        std::lock_guard lock(p.mutex);
        // The file list is copied into the job, so clearing it below leaves the queued one intact.
        p.jobs.push_back({p.source, p.files});
    }
    p.changed.notify_all();
    p.files.clear();
}

void PdfFileSeries::finish()
{
    Parts &p = *m_parts;
    endPart();
    {
        std::lock_guard lock(p.mutex);
        p.closing = true;
    }
    p.changed.notify_all();
    p.cutter.join();
    // The finished thread is replaced by one that ends at once, so the destructor's join still has
    // a joinable thread.
    p.cutter = std::thread([] {}); // the destructor joins it
    p.throwFailure();
}

} // namespace ecat::report
