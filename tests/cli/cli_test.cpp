/*
 * Runs ecat-cli through runCli and runCliOn and checks the exit code, standard output and standard
 * error each run returns. Exit 0 is success. Exit 2 is a usage error and repeats the usage text.
 * Exit 1 is a refusal, given as one line after the "ecat-cli: " prefix. The tests cover help and
 * argument errors, init and its refusal, the Cat_Path.txt notice, a whole catalog life cycle on
 * the demo workspace, and the wording of refusals in Russian and English. Each test works in its
 * own TempFolder, and later commands in a test depend on what earlier ones left there.
 */
#include "catalog/workspace.h"
#include "cli_runner.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <utility>

using namespace ecat;

namespace {

using test::CliRun;
using test::runCli;

TEST(Cli, HelpAndUsageErrors)
{
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("usage: ecat-cli")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("init")));

    // The four lists are no arguments, an unknown command, a language other than en or ru, and an
    // extra argument after init; each must give exit 2.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("frobnicate")},
                                    QStringList{QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("init")},
                                    QStringList{QStringLiteral("init"), QStringLiteral("extra")}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: ecat-cli"))) << run.err.toStdString();
    }
}

TEST(Cli, InitMakesAWorkspaceOnceAndRefusesASecondTime)
{
    test::TempFolder folder;
    // The space in the folder name checks that a path containing a space is passed through as one
    // argument.
    const QString ws = folder.file(QStringLiteral("new workspace"));
    const CliRun first = runCli({QStringLiteral("--workspace"), ws, QStringLiteral("init")});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    const catalog::WorkspacePaths paths(ws);
    EXPECT_TRUE(QFileInfo(paths.catPathFile()).isFile());
    EXPECT_TRUE(QFileInfo(paths.workspaceDatabase()).isFile());
    // The database file must exist in the default data folder that init recorded.
    EXPECT_TRUE(QFileInfo(paths.defaultDataFolder() + QStringLiteral("/VegaCom.sqlite")).isFile());
    EXPECT_TRUE(QFileInfo(paths.titlePicture()).isFile());

    const CliRun second = runCli({QStringLiteral("--workspace"), ws, QStringLiteral("init")});
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.err.startsWith(QStringLiteral("ecat-cli: "))) << second.err.toStdString();
    // A single newline in standard error shows the refusal is one line.
    EXPECT_EQ(second.err.count(u'\n'), 1);
}

TEST(Cli, UnreadableCatPathIsToldOnStandardErrorAndTheDefaultIsUsed)
{
    test::TempFolder folder;
    const QString ws = folder.file(QStringLiteral("ws"));
    ASSERT_EQ(runCli({QStringLiteral("--workspace"), ws, QStringLiteral("init")}).code, 0);
    const catalog::WorkspacePaths paths(ws);
    ASSERT_TRUE(QFile::remove(paths.catPathFile()));
    ASSERT_TRUE(QDir().mkpath(paths.catPathFile())); // there, but not a file that can be read
    // Each language is run on its own; only the sentence that differs is checked, with
    // Cat_Path.txt named in both.
    for (const auto &[language, told] : {std::pair{"en", "cannot be read"}, std::pair{"ru", "Не удалось прочитать"}}) {
        const CliRun run = runCli({QStringLiteral("--workspace"), ws, QStringLiteral("--lang"), QString::fromLatin1(language),
                                   QStringLiteral("catalogs")});
        // Exit 0 shows the notice does not stop the command; the default folder is used instead.
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(told)) && run.err.contains(QStringLiteral("Cat_Path.txt")))
            << run.err.toStdString();
    }
}

TEST(Cli, CatalogLifeCycleOnTheDemoWorkspace)
{
    test::TempFolder folder;
    const QString ws = folder.file(QStringLiteral("demo"));
    // runCliOn passes ws as the workspace for each call, so the steps below share one workspace.
    auto cli = [&](const QStringList &args) { return test::runCliOn(ws, args); };
    ASSERT_EQ(cli({QStringLiteral("demo")}).code, 0);
    const CliRun catalogs = cli({QStringLiteral("catalogs")});
    EXPECT_EQ(catalogs.code, 0);
    QStringList lines = catalogs.out.split(u'\n', Qt::SkipEmptyParts);
    // The demo holds three catalogs; each line has tab-separated fields of id, Russian name and
    // English name.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split(u'\t'), (QStringList{QStringLiteral("Tree001"), QStringLiteral("Автомобиль грузовой ВК-4320"),
                                                   QStringLiteral("Truck VK-4320")}));

    // The tree: roots first at depth 0, every child right after its parent one level deeper.
    const CliRun tree = cli({QStringLiteral("tree"), QStringLiteral("Tree002")});
    EXPECT_EQ(tree.code, 0);
    lines = tree.out.split(u'\n', Qt::SkipEmptyParts);
    // Each tree line has eight tab-separated fields: depth, node id and parent id come first, and
    // -1 marks a root.
    ASSERT_GT(lines.size(), 20);
    QStringList first = lines[0].split(u'\t');
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0], QStringLiteral("0"));
    EXPECT_EQ(first[2], QStringLiteral("-1"));
    QHash<QString, int> depthOf;
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        depthOf.insert(f[1], f[0].toInt());
        // depthOf maps each node id to its depth. A child's parent must already be listed one
        // level up: a parent at depth 1 needs a child at depth 2. An unseen parent gives -5+1,
        // which no depth matches.
        if (f[2] != QLatin1String("-1")) {
            EXPECT_EQ(depthOf.value(f[2], -5) + 1, f[0].toInt()) << line.toStdString();
        }
    }

    // Details of the first part of the engine's first assembly, with its position on the drawing.
    const QStringList part = lines[2].split(u'\t');
    // Details are asked for by catalog and by the node id from field 1.
    const CliRun details = cli({QStringLiteral("details"), QStringLiteral("Tree002"), part[1]});
    EXPECT_EQ(details.code, 0) << details.err.toStdString();
    const QStringList detailLines = details.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(detailLines.contains(QStringLiteral(" Позиция 1"))) << details.out.toStdString();
    EXPECT_TRUE(details.out.contains(QStringLiteral(" Цена "))) << details.out.toStdString();
    const CliRun english = cli({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("details"),
                                QStringLiteral("Tree002"), part[1]});
    EXPECT_TRUE(english.out.contains(QStringLiteral(" Position 1"))) << english.out.toStdString();
    // An id that is not in the catalog gives exit 1.
    EXPECT_EQ(cli({QStringLiteral("details"), QStringLiteral("Tree002"), QStringLiteral("99999")}).code, 1);

    // After the demo's three catalogs, each new catalog gets the next number, and only its id is
    // printed.
    EXPECT_EQ(cli({QStringLiteral("new"), QStringLiteral("Новый"), QStringLiteral("New")}).out, QStringLiteral("Tree004\n"));
    EXPECT_EQ(cli({QStringLiteral("variant"), QStringLiteral("Двигатель Д-245.7"), QStringLiteral("Копия"),
                   QStringLiteral("Copy")}).out,
              QStringLiteral("Tree005\n"));
    // The variant's tree prints exactly as Tree002's did, ids included, so the catalog named
    // Двигатель Д-245.7 was copied whole.
    EXPECT_EQ(cli({QStringLiteral("tree"), QStringLiteral("Tree005")}).out, tree.out);
    EXPECT_EQ(cli({QStringLiteral("norm"), QStringLiteral("Норма"), QStringLiteral("Norm")}).out, QStringLiteral("Tree006\n"));
    // A catalog can be named by its Russian name in place of its id.
    EXPECT_GT(cli({QStringLiteral("tree"), QStringLiteral("Норма")}).out.count(u'\n'), 10);

    // Without --yes the answer is No.
    EXPECT_EQ(cli({QStringLiteral("delete"), QStringLiteral("Tree004")}).code, 0);
    // new, variant and norm added three to the demo's three; the refused delete removed nothing.
    EXPECT_EQ(cli({QStringLiteral("catalogs")}).out.count(u'\n'), 6);
    EXPECT_EQ(cli({QStringLiteral("delete"), QStringLiteral("Tree004"), QStringLiteral("--yes")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("catalogs")}).out.count(u'\n'), 5);
    const CliRun missing = cli({QStringLiteral("tree"), QStringLiteral("Tree004")});
    EXPECT_EQ(missing.code, 1);
    // With no --lang, the refusal is in Russian.
    EXPECT_EQ(missing.err, QStringLiteral("ecat-cli: Каталога Tree004 нет.\n"));

    // A second demo into the same folder is refused and leaves it alone.
    EXPECT_EQ(cli({QStringLiteral("demo")}).code, 1);
    // The count is still five after the refused demo.
    EXPECT_EQ(cli({QStringLiteral("catalogs")}).out.count(u'\n'), 5);
}

// The tool's own refusals and those of the workspace and the store are told in Russian, or in
// English under --lang en; each is one line after "ecat-cli: " and exit 1.
TEST(Cli, RefusalsAreToldInTheChosenLanguage)
{
    test::TempFolder folder;
    const QString empty = folder.file(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString blocked = folder.file(QStringLiteral("blocked"));
    // blocked already has a Baza folder, so a new workspace cannot be put there.
    folder.write(QStringLiteral("blocked/Baza/notes.txt"), QByteArray("kept"));
    folder.write(QStringLiteral("file"), QByteArray("a file, no folder"));
    // underFile lies under a plain file, so its folder cannot be created.
    const QString underFile = folder.file(QStringLiteral("file/ws"));
    const QString ws = folder.file(QStringLiteral("ws"));
    ASSERT_EQ(runCli({QStringLiteral("--workspace"), ws, QStringLiteral("init")}).code, 0);
    // The same name is used twice, giving Tree001 and Tree002; Без дерева becomes Tree003. An
    // empty English name is passed each time.
    for (const QString &name : {QStringLiteral("Двойник"), QStringLiteral("Двойник"), QStringLiteral("Без дерева")})
        ASSERT_EQ(runCli({QStringLiteral("--workspace"), ws, QStringLiteral("new"), name, QString()}).code, 0);
    {
        store::Store store;
        store.connect(catalog::WorkspacePaths(ws).defaultDataFolder());
        // Dropping Tree003's table leaves its register row behind, so tree Tree003 reaches the
        // store's missing-table refusal.
        store.dropTable(QStringLiteral("Tree003"));
    }

    // Each case gives a workspace, the command arguments, and the exact refusal expected in each
    // language after the "ecat-cli: " prefix.
    const struct {
        QString workspace;
        QStringList arguments;
        QString russian;
        QString english;
    } cases[] = {
        {empty, {QStringLiteral("catalogs")},
         QStringLiteral("В %1 нет рабочей области (сначала выполните init или demo).").arg(empty),
         QStringLiteral("There is no workspace in %1 (run init or demo first).").arg(empty)},
        {ws, {QStringLiteral("init")}, QStringLiteral("В %1 уже есть рабочая область").arg(ws),
         QStringLiteral("A workspace already exists in %1").arg(ws)},
        {underFile, {QStringLiteral("init")}, QStringLiteral("Не удалось создать папку %1").arg(underFile),
         QStringLiteral("Cannot create the folder %1").arg(underFile)},
        {blocked, {QStringLiteral("init")},
         QStringLiteral("Новую рабочую область нельзя поместить в %1: мешает Baza").arg(blocked),
         QStringLiteral("Cannot put the new workspace into %1: Baza is in the way").arg(blocked)},
        {ws, {QStringLiteral("tree"), QStringLiteral("Tree999")}, QStringLiteral("Каталога Tree999 нет."),
         QStringLiteral("There is no catalog Tree999.")},
        {ws, {QStringLiteral("tree"), QStringLiteral("Двойник")},
         QStringLiteral("Двойник обозначает несколько каталогов: Tree001, Tree002"),
         QStringLiteral("Двойник names more than one catalog: Tree001, Tree002")},
        {ws, {QStringLiteral("tree"), QStringLiteral("Tree003")}, QStringLiteral("Таблица Tree003 не найдена."),
         QStringLiteral("Table not found: Tree003")},
    };
    for (const auto &c : cases) {
        for (const bool english : {false, true}) {
            QStringList arguments{QStringLiteral("--workspace"), c.workspace};
            if (english)
                arguments << QStringLiteral("--lang") << QStringLiteral("en");
            const CliRun refused = runCli(arguments + c.arguments);
            EXPECT_EQ(refused.code, 1) << arguments.join(u' ').toStdString() << ' ' << c.arguments.join(u' ').toStdString();
            // The whole of standard error is compared, so any extra line or a different language
            // fails the case.
            EXPECT_EQ(refused.err, QStringLiteral("ecat-cli: ") + (english ? c.english : c.russian) + QLatin1Char('\n'))
                << c.arguments.join(u' ').toStdString();
        }
    }
    // The refused init in blocked must not leave a Cat_Path.txt behind.
    EXPECT_FALSE(QFileInfo::exists(catalog::WorkspacePaths(blocked).catPathFile())) << "a refused init leaves no workspace";
}

} // namespace
