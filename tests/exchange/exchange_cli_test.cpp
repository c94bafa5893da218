/*
 * Runs the real ecat-cli program against the small catalog fixture. One test exports FNN and LKN
 * values to an xlsx workbook and imports them back, checking exit codes, messages and the import
 * journal. The other feeds refused and malformed command lines and checks that refusals end with
 * code 1, wrong usage with code 2, and that each prints its error text.
 */
#include "cli_runner.h"
#include "exchange_fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ecat;
using test::CliRun;

namespace {

using ExchangeCliTest = test::SmallCatalogCliTest;

TEST_F(ExchangeCliTest, FnnAndLknGoOutAndComeBack)
{
    // Both kinds use the same command shape with the suffixes "-export" and "-import", so one loop
    // covers them, and each pass writes its own workbook.
    for (const QString &kind : {QStringLiteral("fnn"), QStringLiteral("lkn")}) {
        const QString out = file(kind + QStringLiteral(".xlsx"));
        CliRun exported = run({kind + QStringLiteral("-export"), catalog.tables.tree, out, QStringLiteral("--new-log")});
        ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
        // Standard output starts with the count of rows written and a tab. The fixture has FNN
        // values for Болт and Гайка, giving 2, and an LKN only for Болт, giving 1.
        EXPECT_TRUE(exported.out.startsWith(kind == QLatin1String("fnn") ? QStringLiteral("2\t") : QStringLiteral("1\t")));
        EXPECT_TRUE(exported.err.contains(QStringLiteral("Экспорт закончен")));
        // The import names the catalog, while the export above names the tree table.
        CliRun imported = run({kind + QStringLiteral("-import"), catalog.name, out});
        ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
        EXPECT_TRUE(imported.err.contains(QStringLiteral("Импорт закончен")));
        EXPECT_TRUE(QFile::exists(file(kind == QLatin1String("fnn") ? QStringLiteral("ImportFNN.txt") : QStringLiteral("ImportLKN.txt"))));
    }
    // Exporting and then importing the same file must leave the stored value unchanged.
    EXPECT_EQ(catalog.fnnOf(QStringLiteral("Болт#М8")), QStringLiteral("1000000000001"));
}

TEST_F(ExchangeCliTest, RefusalsAndWrongUsage)
{
    catalog.workspace.write(QStringLiteral("broken.ods"), QByteArray("not a workbook at all"));
    // The missing-catalog case also passes the broken workbook, yet its expected message is about
    // the catalog, so the catalog is checked before the workbook is opened.
    const struct {
        QStringList arguments;
        int code;
        const char *error;
    } cases[] = {
        {{QStringLiteral("fnn-import"), catalog.tables.tree, file(QStringLiteral("broken.ods"))}, 1, "ecat-cli: Ошибка при открытии файла Excel"},
        {{QStringLiteral("lkn-import"), catalog.tables.tree, file(QStringLiteral("missing.xlsx"))}, 1, "ecat-cli: Ошибка при открытии файла Excel"},
        {{QStringLiteral("lkn-export"), catalog.tables.tree, file(QStringLiteral("out.ods"))}, 1, "ecat-cli: Книга сохраняется только в формате xlsx"},
        {{QStringLiteral("fnn-import"), QStringLiteral("Нет такого"), file(QStringLiteral("broken.ods"))}, 1, "ecat-cli: Каталога Нет такого нет."},
        {{QStringLiteral("fnn-import"), catalog.tables.tree}, 2, "usage: fnn-import CATALOG WORKBOOK"},
        {{QStringLiteral("lkn-export"), catalog.tables.tree, file(QStringLiteral("a.xlsx")), QStringLiteral("extra")}, 2, "usage: lkn-export"},
    };
    for (const auto &c : cases) {
        const CliRun result = run(c.arguments);
        // On failure the arguments are printed so the failing case can be told apart.
        EXPECT_EQ(result.code, c.code) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.error))) << result.err.toStdString();
    }
    // None of the refused imports may leave an import journal behind.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ImportFNN.txt"))));
}

} // namespace
