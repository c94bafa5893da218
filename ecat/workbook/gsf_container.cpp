/*
 * Opens a zip archive or OLE2 compound file held in memory through libgsf and hands out its parts
 * by path. The constructor keeps its own copy of the bytes, wraps them in a memory input and
 * builds the root directory on that input. It turns an open failure into a WorkbookError that
 * carries libgsf's reason. Lookups go through Impl::child, which walks one name at a time and
 * falls back to a case-insensitive match. libgsf is initialised and its logging silenced once per
 * process, before the first container is built.
 */
#include "workbook/gsf_container.h"

#include "workbook/workbook_error.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace ecat::workbook {

namespace {

// libgsf tells of damaged containers on standard error as well; the WorkbookError we throw says
// it to the user, so its own lines are dropped. Its files without a log domain of their own log
// in the default domain, where only their message is dropped.
void dropLibgsfMessage(const gchar *, GLogLevelFlags, const gchar *, gpointer)
{
}

// Only default-domain warnings reach here. Those that start "Unable to get child[" are dropped,
// and every other message goes on to GLib's default handler unchanged.
void dropLibgsfChildMessage(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer data)
{
    if (message && g_str_has_prefix(message, "Unable to get child["))
        return;
    g_log_default_handler(domain, level, message, data);
}

void startLibgsf()
{
    // startLibgsf runs once through std::call_once in the constructor, so gsf_init and the handler
    // installation are never repeated even when containers are built from several threads.
    gsf_init();
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    // G_LOG_LEVEL_ERROR is left out of the mask, so fatal errors from these domains still reach
    // GLib's default handling.
    for (const char *domain : {"libgsf", "libgsf:msole", "libgsf:zip", "libgsf:open_pkg", "libgsf:tar"})
        g_log_set_handler(domain, levels, dropLibgsfMessage, nullptr);
    // A null domain means the default domain. Only its warnings are routed, so messages at other
    // levels in that domain keep GLib's default handling.
    g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, dropLibgsfChildMessage, nullptr);
}

} // namespace

struct GsfContainer::Impl {
    QByteArray bytes; // gsf reads from this buffer without copying it
    GsfInput *input = nullptr;
    GsfInfile *root = nullptr;

    // The root is released before the input it reads from, which is the reverse of the order in
    // which they were made.
    ~Impl()
    {
        if (root)
            g_object_unref(root);
        if (input)
            g_object_unref(input);
    }

    // Part names of a package compare without regard to case ("xl/SharedStrings.xml").
    static GsfInput *childIgnoringCase(GsfInfile *dir, const QString &name)
    {
        // This is a linear scan of the directory, used only after the exact-name lookup in child
        // has failed. The first name that matches wins, and the returned child is a new reference
        // from gsf_infile_child_by_index.
        const int n = gsf_infile_num_children(dir);
        for (int i = 0; i < n; ++i) {
            const char *candidate = gsf_infile_name_by_index(dir, i);
            if (candidate && QString::fromUtf8(candidate).compare(name, Qt::CaseInsensitive) == 0)
                return gsf_infile_child_by_index(dir, i);
        }
        return nullptr;
    }

    // The child at a path of "/"-separated names; a new reference or nullptr.
    GsfInput *child(const QString &path) const
    {
        // Empty segments are skipped, so "/xl//workbook.xml/" walks the same two names as
        // "xl/workbook.xml". A path made only of slashes, or an empty path, yields nullptr.
        const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (names.isEmpty())
            return nullptr;
        GsfInfile *dir = root;
        // The loop unrefs the current directory after each lookup, so the root gets an extra
        // reference here to keep the container's own reference intact.
        g_object_ref(dir);
        for (qsizetype i = 0; i < names.size(); ++i) {
            GsfInput *next = gsf_infile_child_by_name(dir, names[i].toUtf8().constData());
            if (!next)
                next = childIgnoringCase(dir, names[i]);
            g_object_unref(dir);
            if (!next)
                return nullptr;
            if (i + 1 == names.size())
                return next;
            // An intermediate name must be a directory. libgsf reports a negative child count for
            // inputs that are not one, and such inputs are released before the walk gives up.
            if (!GSF_IS_INFILE(next) || gsf_infile_num_children(GSF_INFILE(next)) < 0) {
                g_object_unref(next);
                return nullptr;
            }
            dir = GSF_INFILE(next);
        }
        return nullptr;
    }
};

GsfContainer::GsfContainer(const QByteArray &bytes, Kind kind) : d(std::make_unique<Impl>())
{
    static std::once_flag once;
    std::call_once(once, startLibgsf);
    d->bytes = bytes;
    // FALSE means libgsf does not free the buffer. d->bytes owns the data and lives exactly as
    // long as the input.
    d->input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(d->bytes.constData()), d->bytes.size(), FALSE);
    if (!d->input)
        throw WorkbookError(QStringLiteral("the file cannot be opened"));
    GError *error = nullptr;
    // If the container cannot be parsed, d->input is still set, and ~Impl releases it when the
    // thrown exception unwinds the partly built object.
    d->root = kind == Kind::Zip ? gsf_infile_zip_new(d->input, &error) : gsf_infile_msole_new(d->input, &error);
    if (!d->root) {
        QString reason = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        const QString what = kind == Kind::Zip ? QStringLiteral("zip archive") : QStringLiteral("OLE2 compound file");
        throw WorkbookError(reason.isEmpty() ? QStringLiteral("damaged %1").arg(what)
                                             : QStringLiteral("damaged %1 (%2)").arg(what, reason));
    }
}

GsfContainer::~GsfContainer() = default;

bool GsfContainer::has(const QString &path) const
{
    // child hands back a new reference, so it is released at once. Only whether it exists matters
    // here.
    GsfInput *input = d->child(path);
    if (!input)
        return false;
    g_object_unref(input);
    return true;
}

QByteArray GsfContainer::read(const QString &path, qint64 maxBytes) const
{
    GsfInput *input = d->child(path);
    if (!input)
        throw WorkbookError(QStringLiteral("the part %1 is missing").arg(path));
    // The declared size is checked before any allocation, so a part that claims, say, 4 GiB
    // against maxPartBytes (256 MiB) is refused without reserving memory.
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || size > maxBytes) {
        g_object_unref(input);
        throw WorkbookError(QStringLiteral("the part %1 claims %2 bytes, more than can be read").arg(path).arg(qint64(size)));
    }
    QByteArray data;
    data.resize(qsizetype(size));
    gsf_off_t done = 0;
    // Reads go in pieces of at most 1 MiB. A 2.5 MiB part takes three calls, of 1 MiB, 1 MiB and
    // 0.5 MiB. A failed read of any piece drops the whole part.
    constexpr gsf_off_t chunk = 1 << 20;
    while (done < size) {
        const gsf_off_t n = std::min(chunk, size - done);
        if (!gsf_input_read(input, size_t(n), reinterpret_cast<guint8 *>(data.data() + done))) {
            g_object_unref(input);
            throw WorkbookError(QStringLiteral("the part %1 is damaged").arg(path));
        }
        done += n;
    }
    g_object_unref(input);
    return data;
}

QStringList GsfContainer::topLevelNames() const
{
    QStringList names;
    // If the root reports a negative count, the loop does not run and the list stays empty.
    // Entries with no name are left out.
    const int n = gsf_infile_num_children(d->root);
    for (int i = 0; i < n; ++i) {
        if (const char *name = gsf_infile_name_by_index(d->root, i))
            names << QString::fromUtf8(name);
    }
    return names;
}

} // namespace ecat::workbook
