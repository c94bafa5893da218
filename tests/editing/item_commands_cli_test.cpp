/*
 * Runs the command-line program end to end with test::runCliOn on a temporary folder and checks
 * exit codes, standard output and error text. SetUp initialises the workspace and creates a
 * catalog; the name that "new" prints becomes the first argument of later commands. add() and
 * tree() wrap the commands most tests repeat, and comparing tree() before and after shows that a
 * refused command writes nothing. In the cases shown, 0 means success, 1 a refusal told on stderr,
 * and 2 conflicting or malformed options.
 */
#include "cli_runner.h"
#include "temp_workspace.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

// add, edit, har and har-new end to end on a new catalog of an empty workspace.
class ItemCommandsCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "new" needs an initialised workspace, so a failure here stops the test.
        ASSERT_EQ(test::runCliOn(folder.path(), {QStringLiteral("init")}).code, 0);
        const CliRun created = run({QStringLiteral("new"), QStringLiteral("Проба"), QStringLiteral("Trial")});
        ASSERT_EQ(created.code, 0) << created.err.toStdString();
        // "new" prints the catalog name followed by a newline, which trimmed() removes.
        catalog = created.out.trimmed();
    }
    CliRun run(const QStringList &arguments)
    {
        return test::runCliOn(folder.path(), arguments);
    }
    // "add" prints the new row's Child number; a nonzero exit is recorded as a failure, but the
    // output is still returned.
    QString add(const QStringList &arguments)
    {
        const CliRun added = run(QStringList{QStringLiteral("add"), catalog} + arguments);
        EXPECT_EQ(added.code, 0) << added.err.toStdString();
        return added.out.trimmed();
    }
    // The tree as `tree` prints it, without the order columns: depth, Child, Parent, name, designation, quantity.
    QStringList tree()
    {
        QStringList rows;
        // Each line is tab-separated; only the first six columns are kept, and empty lines are
        // skipped.
        for (const QString &line : run({QStringLiteral("tree"), catalog}).out.split(u'\n', Qt::SkipEmptyParts))
            rows << line.split(u'\t').mid(0, 6).join(u'\t');
        return rows;
    }

    test::TempFolder folder;
    QString catalog;
};

TEST_F(ItemCommandsCliTest, AddedRowsFollowTheKeyRuleAndSubLevelsReachEveryOccurrence)
{
    // An empty designation is shown as "_" in the tree, and Child numbers are handed out 0, 1, 2…
    // in order.
    EXPECT_EQ(add({QStringLiteral("--top"), QStringLiteral("Рама"), QString()}), QStringLiteral("0"));
    EXPECT_EQ(add({QStringLiteral("--under"), QStringLiteral("0"), QStringLiteral("Мост"), QStringLiteral("М-1")}), QStringLiteral("1"));
    EXPECT_EQ(add({QStringLiteral("--top"), QStringLiteral("Прицеп"), QString()}), QStringLiteral("2"));
    // This second Мост М-1 is the same item as row 1, now under Прицеп.
    EXPECT_EQ(add({QStringLiteral("--under"), QStringLiteral("2"), QStringLiteral("Мост"), QStringLiteral("М-1")}), QStringLiteral("3"));
    // "Мост" now occurs twice: a part under one occurrence is copied under the other.
    EXPECT_EQ(add({QStringLiteral("--under"), QStringLiteral("1"), QStringLiteral("Болт"), QStringLiteral("М8"),
                   QStringLiteral("--qty"), QStringLiteral("4"), QStringLiteral("--en"), QStringLiteral("Bolt"),
                   QStringLiteral("M8")}),
              QStringLiteral("4"));
    // Top rows have parent -1; the Болт added under row 1 is child 4, and its copy under row 3 is
    // child 5, both with quantity 4.
    EXPECT_EQ(tree(), (QStringList{QStringLiteral("0\t0\t-1\tРама\t_\t"), QStringLiteral("1\t1\t0\tМост\tМ-1\t"),
                                   QStringLiteral("2\t4\t1\tБолт\tМ8\t4"), QStringLiteral("0\t2\t-1\tПрицеп\t_\t"),
                                   QStringLiteral("1\t3\t2\tМост\tМ-1\t"), QStringLiteral("2\t5\t3\tБолт\tМ8\t4")}));

    // A new name and designation follow the item into every occurrence.
    const CliRun edited = run({QStringLiteral("edit"), catalog, QStringLiteral("5"), QStringLiteral("--name"),
                               QStringLiteral("Болт \"О'Нил\""), QStringLiteral("--designation"), QString()});
    // Only row 5 is named, yet both Болт rows change; the empty designation becomes "_" again.
    EXPECT_EQ(edited.code, 0) << edited.err.toStdString();
    EXPECT_EQ(tree().filter(QStringLiteral("О'Нил")),
              (QStringList{QStringLiteral("2\t4\t1\tБолт \"О'Нил\"\t_\t4"), QStringLiteral("2\t5\t3\tБолт \"О'Нил\"\t_\t4")}));
}

TEST_F(ItemCommandsCliTest, RefusalsChangeNothing)
{
    // Row 0 exists, so the "edit 0" cases are refused for their options and not for the row.
    add({QStringLiteral("--top"), QStringLiteral("Рама"), QString()});
    struct Case { QStringList arguments; int code; };
    // In order: blank name, missing parent 7, --top with --under, blank new name, a non-digit LKN,
    // missing row 9, and an unknown characteristic.
    const Case cases[] = {
        {{QStringLiteral("add"), catalog, QStringLiteral("--top"), QStringLiteral("  "), QStringLiteral("М8")}, 1},
        {{QStringLiteral("add"), catalog, QStringLiteral("--under"), QStringLiteral("7"), QStringLiteral("Болт"), QString()}, 1},
        {{QStringLiteral("add"), catalog, QStringLiteral("--top"), QStringLiteral("--under"), QStringLiteral("0"),
          QStringLiteral("Болт"), QString()}, 2},
        {{QStringLiteral("edit"), catalog, QStringLiteral("0"), QStringLiteral("--name"), QString()}, 1},
        {{QStringLiteral("edit"), catalog, QStringLiteral("0"), QStringLiteral("--lkn"), QStringLiteral("12a")}, 2},
        {{QStringLiteral("edit"), catalog, QStringLiteral("9"), QStringLiteral("--name"), QStringLiteral("Х")}, 1},
        {{QStringLiteral("har"), catalog, QStringLiteral("0"), QStringLiteral("Нет такой"), QStringLiteral("1")}, 1},
    };
    // Taken once; every refusal must leave the tree exactly like this.
    const QStringList before = tree();
    for (const Case &c : cases) {
        const CliRun refused = run(c.arguments);
        EXPECT_EQ(refused.code, c.code) << c.arguments.join(u' ').toStdString();
        // Every refusal explains itself on stderr.
        EXPECT_FALSE(refused.err.isEmpty());
    }
    EXPECT_EQ(tree(), before);
}

// An edit that would make an item another existing one is refused unless --merge; merged, the
// item has one value of each characteristic.
TEST_F(ItemCommandsCliTest, RenamingOntoAnotherItemNeedsMerge)
{
    // Rows 0 and 1 share the designation М8, so renaming row 1 to Болт makes it the same item as
    // row 0.
    add({QStringLiteral("--top"), QStringLiteral("Болт"), QStringLiteral("М8")});
    add({QStringLiteral("--top"), QStringLiteral("Винт"), QStringLiteral("М8")});
    // The characteristic must exist before "har" can give it a value: 1 for row 0, 2 for row 1.
    ASSERT_EQ(run({QStringLiteral("har-new"), QStringLiteral("Масса"), QStringLiteral("кг")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("har"), catalog, QStringLiteral("0"), QStringLiteral("Масса"), QStringLiteral("1")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("har"), catalog, QStringLiteral("1"), QStringLiteral("Масса"), QStringLiteral("2")}).code, 0);
    const QStringList toBolt = {QStringLiteral("edit"), catalog, QStringLiteral("1"), QStringLiteral("--name"), QStringLiteral("Болт")};

    const QStringList before = tree();
    const CliRun refused = run(toBolt);
    EXPECT_EQ(refused.code, 1);
    // Without --merge the question is printed and the command exits with 1.
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("Изделие с таким наименованием и обозначением уже есть. Объединить?\n")))
        << refused.err.toStdString();
    EXPECT_EQ(tree(), before);

    const CliRun merged = run(QStringList(toBolt) << QStringLiteral("--merge"));
    EXPECT_EQ(merged.code, 0) << merged.err.toStdString();
    // After the merge row 1 lists Масса once, with value 1, which row 0 had.
    const QString details = run({QStringLiteral("details"), catalog, QStringLiteral("1")}).out;
    EXPECT_EQ(details.count(QStringLiteral("Масса")), 1) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Масса 1 кг"))) << details.toStdString();
}

TEST_F(ItemCommandsCliTest, CharacteristicsAndLkn)
{
    add({QStringLiteral("--top"), QStringLiteral("Болт"), QStringLiteral("М8")});
    EXPECT_EQ(run({QStringLiteral("har-new"), QStringLiteral("Масса"), QStringLiteral("кг"), QStringLiteral("--en"),
                   QStringLiteral("Mass")}).code,
              0);
    // A second "har-new" with the same name is refused even with a different unit.
    const CliRun again = run({QStringLiteral("har-new"), QStringLiteral("Масса"), QStringLiteral("г")});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, QStringLiteral("ecat-cli: Характеристика Масса уже существует!\n"));

    // The Russian and English values are stored separately; the English one appears under --lang
    // en.
    const CliRun har = run({QStringLiteral("har"), catalog, QStringLiteral("0"), QStringLiteral("Масса"), QStringLiteral("0,5"),
                            QStringLiteral("--value-en"), QStringLiteral("0.5")});
    EXPECT_EQ(har.code, 0) << har.err.toStdString();
    // A partial LKN is told and kept, as the masked field does.
    const CliRun lkn = run({QStringLiteral("edit"), catalog, QStringLiteral("0"), QStringLiteral("--lkn"), QStringLiteral("123")});
    // A partial LKN exits with 0 but prints the warning on stderr.
    EXPECT_EQ(lkn.code, 0);
    EXPECT_EQ(lkn.err, QStringLiteral("Необходимо ввести значение ЛКН полностью.\n"));
    // Six digits fill the LKN, replacing the partial value.
    run({QStringLiteral("edit"), catalog, QStringLiteral("0"), QStringLiteral("--lkn"), QStringLiteral("123456")});

    const QString details = run({QStringLiteral("details"), catalog, QStringLiteral("0")}).out;
    EXPECT_TRUE(details.contains(QStringLiteral(" Масса 0,5 кг"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral(" ЛКН 123456"))) << details.toStdString();
    // --lang comes before the command and switches output to English names and values.
    const QString english = run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("details"), catalog,
                                 QStringLiteral("0")}).out;
    EXPECT_TRUE(english.contains(QStringLiteral(" Mass 0.5 "))) << english.toStdString();
}

} // namespace

namespace {

// A row that is not there is told in the interface's language, whichever command meets it.
TEST_F(ItemCommandsCliTest, AMissingRowIsToldInTheInterfacesLanguage)
{
    // "told" holds the expected stderr with %1 standing for the catalog name.
    const struct {
        QStringList arguments;
        const char *told;
    } cases[] = {
        {{QStringLiteral("edit"), catalog, QStringLiteral("77"), QStringLiteral("--name"), QStringLiteral("Ось")},
         "ecat-cli: Строки 77 нет в таблице %1."},
        {{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("edit"), catalog, QStringLiteral("77"),
          QStringLiteral("--name"), QStringLiteral("Axle")},
         "ecat-cli: There is no row 77 in %1."},
        {{QStringLiteral("remove"), catalog, QStringLiteral("77"), QStringLiteral("--yes")}, "ecat-cli: Строки 77 нет в таблице %1."},
        {{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("mark"), catalog, QStringLiteral("77")},
         "ecat-cli: There is no row 77 in %1."},
    };
    // The cases cover edit, remove and mark, each in the default Russian or under --lang en.
    for (const auto &c : cases) {
        const CliRun refused = run(c.arguments);
        EXPECT_EQ(refused.code, 1) << c.arguments.join(u' ').toStdString();
        // trimmed() drops the newline; arg() puts the catalog name into %1.
        EXPECT_EQ(refused.err.trimmed(), QString::fromUtf8(c.told).arg(catalog)) << c.arguments.join(u' ').toStdString();
    }
}

} // namespace
