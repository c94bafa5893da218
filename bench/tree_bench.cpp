/*
 * Times loading a catalog tree and looking up children against plain SQLite baselines. It also
 * times the ecat-cli tree command against the sqlite3 shell, each run as a separate process. The
 * in-process cases use a local timeRuns that counts this thread's CPU time instead of wall time,
 * and they compare medians. The process cases spawn each program with its output sent to /dev/null
 * and take user and system time from wait4. A checksum shared by the baseline loop and the lookups
 * keeps every value read in use.
 */
#include "tree_bench.h"
#include "timing.h"

#include "browser/catalog_tree_model.h"
#include "browser/tree_data.h"
#include "catalog/catalog_lifecycle.h"
#include "catalog/catalog_register.h"
#include "store/row_reader.h"
#include "store/store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <vector>

// The environment passed unchanged to each spawned program.
extern char **environ;

using namespace ecat;

namespace {

using bench::median;

// Milliseconds of this thread's CPU time: on a shared machine the time a case waits for a
// processor says nothing about it, and the two sides of a ratio wait differently.
double threadCpuMs()
{
    // Seconds and nanoseconds are summed into milliseconds: 2 s and 500,000 ns give 2000.5.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Same shape as bench::timeRuns, but on CPU time of the calling thread only, so work done by other
// threads is not counted.
QList<double> timeRuns(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = threadCpuMs();
        work();
        times << threadCpuMs() - start;
    }
    return times;
}

// What the kernel reported for one child process. ok is set only when the child was reaped and
// exited with status 0, so zeros with ok false mean the spawn or the wait failed.
struct ProcessTimes {
    double cpu = 0;  // ms, user + system
    double wall = 0; // ms
    bool ok = false;
};

// Runs a program with its output thrown away and returns what the kernel counted for it.
ProcessTimes runProcess(const QStringList &command)
{
    // The byte arrays must outlive argv, whose entries point into them. argv ends with the null
    // pointer that posix_spawn expects.
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptors 1 and 2 open /dev/null, so printing costs no terminal or pipe time.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessTimes times;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH. Both commands here pass full
    // paths: the shell from findExecutable and the copied program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    if (spawned != 0)
        std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(spawned));
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        // wait4 also fills in the child's resource usage. CPU is user plus system time: 1 s user,
        // 0 s system, 300,000 µs and 200,000 µs give 1000 + 500 = 1500 ms.
        const pid_t waited = wait4(pid, &status, 0, &usage);
        if (waited != pid)
            std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(errno));
        if (waited == pid) {
            // Wall time runs from before the spawn until the child is reaped, so it includes
            // process start.
            times.wall = timer.nsecsElapsed() / 1e6;
            times.cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            times.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return times;
}

} // namespace

void benchTreeLoading(store::Store &store, const schema::CatalogTables &tables, int runs, const BenchReport &report)
{
    const QString table = store::quoteIdentifier(tables.tree);
    // The floor: SQLite's own loop over the same columns, each value read as its type, nothing kept.
    const QByteArray select = QStringLiteral("SELECT %1 FROM %2").arg(browser::treeRowColumns(), table).toUtf8();
    sqlite3 *connection = store::nativeConnection(store);
    qint64 checksum = 0;
    const QList<double> plain = timeRuns(runs, [&] {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(connection, select.constData(), int(select.size()), &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        // Each value is fetched in its stored type and folded into the checksum. Text adds its
        // first byte and its length; floats add their integer part.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER: checksum += sqlite3_column_int64(statement, c); break;
                case SQLITE_FLOAT: checksum += qint64(sqlite3_column_double(statement, c)); break;
                case SQLITE_NULL: break;
                default:
                    checksum += *sqlite3_column_text(statement, c);
                    checksum += sqlite3_column_bytes(statement, c);
                }
            }
        }
        sqlite3_finalize(statement);
    });
    // The checksum is read once after the runs, so the values the loop fetched are put to use.
    if (checksum == 42)
        std::fputs("", stdout);

    // Each result is let go after its timing: closing a catalog is not opening it.
    const auto timeKept = [&](const std::function<browser::TreeData()> &work) {
        QList<double> times;
        for (int i = 0; i < runs; ++i) {
            browser::TreeData kept;
            const double start = threadCpuMs();
            kept = work();
            times << threadCpuMs() - start;
            // An empty tree is reported on stderr, and the timing is kept anyway.
            if (kept.rows().isEmpty())
                std::fputs("empty tree?\n", stderr);
        }
        return times;
    };
    const QList<double> load = timeKept([&] { return browser::TreeData::load(store, tables.tree); });
    report(QStringLiteral("load 100k tree (tree data)"), median(load), median(plain), QStringLiteral("ms CPU"),
           QStringLiteral("<= 1.5 x baseline (sqlite3_step loop)"));

    // Opening is timed together with loading the tree table named by the opened entry.
    const QList<double> opening = timeKept([&] {
        const catalog::OpenedCatalog opened = catalog::openCatalog(store, *catalog::findCatalog(store, tables.tree));
        return browser::TreeData::load(store, opened.entry.tables.tree);
    });
    report(QStringLiteral("open 100k catalog to tree data"), median(opening), median(plain), QStringLiteral("ms CPU"),
           QStringLiteral("<= 1000 ms"));

    // Uses plain timeRuns: the model is destroyed inside the lambda, so freeing it is part of each
    // time, as the label says.
    const QList<double> model = timeRuns(runs, [&] {
        browser::CatalogTreeModel treeModel;
        treeModel.setTree(browser::TreeData::load(store, tables.tree));
    });
    report(QStringLiteral("load 100k tree into a model"), median(model), median(plain), QStringLiteral("ms CPU"),
           QStringLiteral("(with letting it go)"));

    // Children of 2000 rows by Parent, against the same rows found by Child.
    QList<qint64> parents;
    {
        // Takes up to 2000 distinct Parent values. The block ends the reader before the lookups
        // start.
        store::RowReader rows(store, QStringLiteral("SELECT DISTINCT Parent FROM %1 WHERE Parent IS NOT NULL LIMIT 2000").arg(table));
        while (rows.next())
            parents << rows.integer(0);
    }
    // Each run prepares one statement per value in `parents`. By Child it finds the parent row
    // itself; by Parent it finds all that row's children, so the two sides differ in how many rows
    // each lookup returns.
    const auto lookUp = [&](const QString &column) {
        return timeRuns(runs, [&] {
            const QString sql = QStringLiteral("SELECT Child FROM %1 WHERE %2 = :n").arg(table, column);
            for (qint64 n : parents) {
                store::RowReader rows(store, sql, {{QStringLiteral("n"), n}});
                while (rows.next())
                    checksum += rows.integer(0);
            }
        });
    };
    const QList<double> byChild = lookUp(QStringLiteral("Child"));
    const QList<double> byParent = lookUp(QStringLiteral("Parent"));
    report(QStringLiteral("children of 2000 rows by Parent"), median(byParent), median(byChild), QStringLiteral("ms CPU"),
           QStringLiteral("<= 3 x baseline (the rows by Child)"));
}

// Skips with a message when the sqlite3 shell is not on PATH or the ecat-cli file is absent.
void benchCliTree(const QString &workspace, const QString &databaseFile, const QString &cliProgram,
                  const QString &treeTable, int runs, const BenchReport &report)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty() || !QFile::exists(cliProgram)) {
        std::fputs("ecat-cli tree: the sqlite3 shell or ecat-cli is missing; not timed\n", stderr);
        return;
    }
    // A copy of the program, so that a rebuild of it meanwhile changes nothing here.
    QTemporaryDir programFolder;
    const QString program = programFolder.filePath(QStringLiteral("ecat-cli"));
    // The copy goes into a fresh temporary folder, which is removed with programFolder when the
    // function returns. Owner execute is added to the source file's permissions.
    if (!QFile::copy(cliProgram, program)
        || !QFile::setPermissions(program, QFile::permissions(cliProgram) | QFileDevice::ExeOwner)) {
        std::fputs("ecat-cli tree: ecat-cli could not be copied; not timed\n", stderr);
        return;
    }
    const QStringList cli{program, QStringLiteral("--workspace"), workspace, QStringLiteral("tree"), treeTable};
    const QStringList sqlite{shell, QStringLiteral("-readonly"), QStringLiteral("-separator"), QStringLiteral("\t"),
                             databaseFile,
                             QStringLiteral("SELECT Child, Parent, NameSys, Obozn, Kol, GZak, KZak FROM %1")
                                 .arg(store::quoteIdentifier(treeTable))};
    // One run of each first, so that both find the file in the page cache.
    runProcess(cli);
    // The warm-up results are discarded.
    runProcess(sqlite);
    QList<double> cliCpu, shellCpu, cliWall, shellWall;
    bool ok = true;
    // Each iteration runs one program and then the other, so both sides of a pair share whatever
    // load the machine has at that moment.
    for (int i = 0; i < runs; ++i) {
        const ProcessTimes a = runProcess(cli);
        const ProcessTimes b = runProcess(sqlite);
        ok = ok && a.ok && b.ok;
        cliCpu << a.cpu;
        shellCpu << b.cpu;
        cliWall << a.wall;
        shellWall << b.wall;
    }
    // A failed run is only reported. Its times, which are zeros when the spawn or wait failed,
    // still go into the medians.
    if (!ok)
        std::fputs("ecat-cli tree: a run failed\n", stderr);
    report(QStringLiteral("ecat-cli tree 100k, process CPU"), median(cliCpu), median(shellCpu), QStringLiteral("ms CPU"),
           QStringLiteral("<= 2 x baseline (sqlite3 shell)"));
    report(QStringLiteral("ecat-cli tree 100k, wall"), median(cliWall), median(shellWall), QStringLiteral("ms"),
           QStringLiteral("(wall clock, for reference)"));
}
