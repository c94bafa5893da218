/*
 * Parses the global options, picks the command by its name and runs it, turning the outcome into
 * an exit code. runCli reads --workspace and --lang into a CliContext until the first argument
 * that is not an option. That argument names the command, and everything after it becomes the
 * command's own arguments. The command is found in a fixed table of name and function pairs, is
 * given the context, and its return value is the exit code. UsageError becomes exit 2 with the
 * usage text; CatalogRefused, AmbiguousCatalog and StoreError become exit 1 with a one-line
 * message on err.
 */
#include "cli/cli.h"

#include "cli/cli_context.h"
#include "catalog/catalog_lifecycle.h"
#include "catalog/store_messages.h"
#include "cli/auto_positions_command.h"
#include "cli/branch_print_command.h"
#include "cli/catalog_commands.h"
#include "cli/composition_commands.h"
#include "cli/import_commands.h"
#include "cli/illustration_commands.h"
#include "cli/exchange_commands.h"
#include "cli/item_commands.h"
#include "cli/legacy_command.h"
#include "cli/order_commands.h"
#include "cli/tree_edit_commands.h"
#include "cli/order_document_command.h"
#include "cli/paper_command.h"
#include "cli/picture_command.h"
#include "cli/price_commands.h"
#include "cli/publishing_commands.h"
#include "cli/web_command.h"
#include "cli/search_command.h"
#include "cli/synth_command.h"
#include "cli/workbook_command.h"
#include "cli/workspace_commands.h"
#include "store/store_error.h"

#include <QDir>
#include <functional>

namespace ecat::cli {

namespace {

// Pairs a command word with the function that runs it. The name is compared as Latin-1, exactly
// and case-sensitively, with the word given on the command line.
struct Command {
    const char *name;
    // std::function lets the table hold plain function names; each one takes the context and
    // returns the exit code.
    std::function<int(CliContext &)> run;
};

// The table is a function-local static, built on the first call and shared afterwards. Lookups
// scan it in order and stop at the first matching name, so a name listed twice would only ever
// reach its first entry.
const QList<Command> &commands()
{
    static const QList<Command> list = {
        {"init", commandInit},
        {"demo", commandDemo},
        {"catalogs", commandCatalogs},
        {"new", commandNew},
        {"variant", commandVariant},
        {"norm", commandNorm},
        {"delete", commandDelete},
        {"tree", commandTree},
        {"details", commandDetails},
        {"remove", commandRemove},
        {"move", commandMove},
        {"add", commandAdd},
        {"edit", commandEdit},
        {"har", commandHar},
        {"har-new", commandHarNew},
        {"synth", commandSynth},
        {"picture", commandPicture},
        {"workbook", commandWorkbook},
        {"mark", commandMark},
        {"unmark", commandUnmark},
        {"clear-order", commandClearOrder},
        {"marked", commandMarked},
        {"search", commandSearch},
        {"order", commandOrder},
        {"attach", commandAttach},
        {"position", commandPosition},
        {"burn", commandBurn},
        {"auto-positions", commandAutoPositions},
        {"fnn-import", commandFnnImport},
        {"fnn-export", commandFnnExport},
        {"lkn-import", commandLknImport},
        {"lkn-export", commandLknExport},
        {"price-type", commandPriceType},
        {"price-types", commandPriceTypes},
        {"price-import", commandPriceImport},
        {"price-export", commandPriceExport},
        {"price-paste", commandPricePaste},
        {"import-text", commandImportText},
        {"copy-branch", commandCopyBranch},
        {"publish", commandPublish},
        {"publish-web", commandPublishWeb},
        {"check-pictures", commandCheckPictures},
        {"check", commandCheck},
        {"branch-print", commandBranchPrint},
        {"paper", commandPaper},
        {"import-legacy", commandImportLegacy},
    };
    return list;
}

// Shared exit for wrong usage. The problem, when given, is printed after the program prefix, then
// the whole usage text follows, and err is flushed because the caller returns right away. The exit
// code is 2: for example, 'ecat-cli' alone prints 'no command given' and the usage text.
int usage(QTextStream &err, const QString &problem)
{
    if (!problem.isEmpty())
        err << "ecat-cli: " << problem << '\n';
    err << usageText();
    err.flush();
    return 2;
}

} // namespace

// The help text, printed on out by --help and on err after any usage problem. It is a plain
// literal, independent of the parsing code, so a new command or option must be described here by
// hand.
QString usageText()
{
    return QStringLiteral(
        "usage: ecat-cli [--workspace DIR] [--lang ru|en] COMMAND [ARGUMENTS]\n"
        "\n"
        "  --workspace DIR   the program folder (default: the current directory)\n"
        "  --lang ru|en      texts and fields of that language\n"
        "\n"
        "commands:\n"
        "  init                        create an empty workspace\n"
        "  demo                        create the demo workspace\n"
        "  catalogs                    list the catalogs: tree table, name, English name\n"
        "  new RU EN                   create an empty catalog; prints its tree table\n"
        "  variant CATALOG RU EN       copy a catalog under new names\n"
        "  norm RU EN                  create a catalog from the industry-norm template\n"
        "  delete CATALOG --yes        delete a catalog\n"
        "  tree CATALOG                the tree in display order: depth, Child, Parent, name,\n"
        "                              designation, quantity, order mark, order quantity\n"
        "  details CATALOG CHILD       the item details list of a row, as the window shows it\n"
        "  remove CATALOG CHILD --yes  delete a row as the tree editor does: under a parent with the\n"
        "                              item's rows under every occurrence of the parent item, with\n"
        "                              their branches and picture links; a top-level row with its branch\n"
        "  move CATALOG CHILD --before CHILD  put a row right before one of its siblings\n"
        "  add CATALOG (--under CHILD | --top) NAME DESIGNATION [--qty Q] [--en NAME DESIGNATION]\n"
        "                              add a row and save it as the item editor does (under a row:\n"
        "                              also under every other occurrence of that item); prints its Child\n"
        "  edit CATALOG CHILD [--name T] [--designation T] [--name-en T] [--designation-en T]\n"
        "       [--qty Q] [--lkn L] [--merge]  save an item as the item editor does; a new name\n"
        "                              or designation follows the item into every table; one that\n"
        "                              another item has is refused unless --merge makes them one\n"
        "  har CATALOG CHILD PARAMETER VALUE [--value-en V]  set an item's characteristic value\n"
        "  har-new NAME UNIT [--en NAME]  add a characteristic (and its unit) to the dictionary\n"
        "  synth --rows N [--pictures M]  add a generated catalog of about N rows with M drawings\n"
        "  picture FILE [--out PNG] [--max N]  the format and natural size of a picture file;\n"
        "                              renders it to a PNG, at most N pixels on the longer side\n"
        "  workbook FILE [--sheet N]   a sheet of an xlsx, ods, xls or csv file (N from 1, or its\n"
        "                              name) from A1 to its last used cell: one line a row,\n"
        "                              cells separated by tabs, dates as ISO dates\n"
        "  mark CATALOG CHILD [QTY]    mark a row for the order; a quantity other than 0 is\n"
        "                              rounded to three decimals (\"1,5\" and \"1.5\" both read)\n"
        "  unmark CATALOG CHILD        remove a row's mark; its quantity becomes 0\n"
        "  clear-order CATALOG         remove every mark and quantity of the catalog\n"
        "  marked CATALOG              the number of marked rows\n"
        "  search CATALOG [--unmark] [--keep] CRITERION...\n"
        "                              CRITERION is \"parameter|operator|value\" with the search\n"
        "                              window's texts; marks every row of the found items (other\n"
        "                              marks removed first unless --keep) and prints the found rows\n"
        "                              (Child, name, designation) and their number; --unmark\n"
        "                              removes every mark instead, keeping the quantities\n"
        "  order CATALOG --out FILE [--format F] [--standard] [--columns NAME,...] [--title TEXT]\n"
        "        [--header] [--yes] [--strict]  form the order of the marked items and write it;\n"
        "                              F is pdf, rtf, htm, xhtml, txt, xlsx, gif, jpg, bmp, emf or wmf\n"
        "                              (default: from the extension); --header prints the header\n"
        "                              lines marked for printing; without --columns the first\n"
        "                              characteristic is a column; the order's warnings are answered\n"
        "                              Yes (No with --strict) and printed on standard error\n"
        "  fnn-import CATALOG WORKBOOK, lkn-import CATALOG WORKBOOK\n"
        "                              read FNN or LKN values (name, designation, value from row 2);\n"
        "                              the journal ImportFNN.txt or ImportLKN.txt is written beside\n"
        "                              the workbook\n"
        "  fnn-export CATALOG WORKBOOK [--new-log], lkn-export CATALOG WORKBOOK [--new-log]\n"
        "                              write the FNN or LKN values to an xlsx workbook, with the\n"
        "                              journal ExportFNN.txt or ExportLKN.txt beside it\n"
        "  price-type add CATALOG NAME, price-type delete CATALOG NAME\n"
        "                              add a price type (prints its columns) or delete one\n"
        "  price-types CATALOG         the price types: name, price column, date column\n"
        "  price-import CATALOG TYPE WORKBOOK  read a type's prices and dates (journal ImportPrc.txt)\n"
        "  price-export CATALOG TYPE WORKBOOK [--new-log]  write a type's prices to an xlsx\n"
        "                              workbook (journal ExportPrc.txt)\n"
        "  price-paste CATALOG TYPE [--english]  copy a type's prices, rounded, into the current\n"
        "                              prices (English values with --english)\n"
        "  attach CATALOG CHILD FILE [--kind R|G|U] [--replace]  attach an illustration (R),\n"
        "                              external view (G) or installation site (U) picture to a row;\n"
        "                              --replace replaces the one it has; prints the picture number\n"
        "  position CATALOG CHILD ITEM X1 Y1 X2 Y2 [--type designation|number] [--yes]\n"
        "                              add a position for row ITEM on the illustration of row CHILD:\n"
        "                              (X1, Y1) the pointed place, (X2, Y2) the label, natural\n"
        "                              pixels; the label is ITEM's designation or the next number;\n"
        "                              --yes adds it when ITEM has a position already\n"
        "  burn CATALOG CHILD          write the illustration's copy with its positions (\"_1.jpg\")\n"
        "  auto-positions CATALOG CHILD [--apply] [--replace] [--min-score S]\n"
        "                              propose positions for the children of row CHILD from the\n"
        "                              callouts found on its illustration (its texts, or OCR on a\n"
        "                              raster): child, label, X1 Y1 X2 Y2, score, vector or ocr, one a\n"
        "                              line; children placed already are left out unless --replace;\n"
        "                              --apply writes them, whole or not at all\n"
        "  import-text CATALOG FILE [--under CHILD] [--pictures DIR] [--report]\n"
        "                              append a text listing's groups and parts (groups under CHILD,\n"
        "                              needed unless the tree is empty); picture n is the first file\n"
        "                              of DIR whose stem is n; --report appends ReportImport.txt;\n"
        "                              prints the rows added and the picture lines\n"
        "  copy-branch SOURCE CHILD TARGET [--under CHILD]  copy a row with its branch, picture\n"
        "                              links and hotspots into another catalog (at the top level\n"
        "                              without --under); prints the new Child of the copy\n"
        "  publish CATALOG... [--english] [--replace] [--strict]  publish up to four catalogs as\n"
        "                              the electronic edition Export_ECat/Catalog (Export_ECat_E with\n"
        "                              --english); --replace replaces an edition that is there; a\n"
        "                              catalog the check finds errors in is published unless --strict;\n"
        "                              prints the edition folder and its catalogs, pictures and pages\n"
        "  publish-web CATALOG... --out DIR [--english]  the web edition: a folder of static files\n"
        "                              a browser opens from a disk or any web server (built beside DIR,\n"
        "                              moved in by one rename; a DIR holding anything else is refused);\n"
        "                              prints the folder, catalogs, rows, pictures, pages and bytes\n"
        "  check-pictures --yes        keep the pictures some catalog references (with their forms),\n"
        "                              remove every other file of the picture folder and every\n"
        "                              unreferenced register row; prints what was kept and removed\n"
        "  check CATALOG...            the catalog check: one finding a line (severity, place, what);\n"
        "                              exit code 1 when any is an error\n"
        "  paper CATALOG --out FILE [--format F] [--title TEXT] --columns NAME,... [--landscape]\n"
        "        [--no-contents] [--no-index]  the paper catalog: a picture page and a parts table\n"
        "                              per group (up to seven characteristic columns), a title page\n"
        "                              with --title, the contents and the index of designations;\n"
        "                              files FILE's stem + 001, 002, ... (RTF 5 groups a file, PDF\n"
        "                              10, other formats one file); prints the files written\n"
        "  branch-print CATALOG CHILD --out FILE  the print of an assembly as PDF: its drawing\n"
        "                              with the position numbers, then its parts by position\n"
        "  import-legacy DIR [--workspace NEW]  the old program's catalogs (its folder, its Baza\n"
        "                              or its data folder) into a new workspace; prints the report\n"
        "  import-legacy DIR --into WORKSPACE [--rename | --skip]  adds them to a workspace; a\n"
        "                              catalog whose name it has is renamed or left out (without\n"
        "                              either option such a clash refuses the add)\n"
        "\n"
        "CATALOG is a catalog's Russian name or its tree table name (Tree001).\n"
        );
}

// Global options are read only before the command word. For example, '--lang en tree Tree001' sets
// English, stops at 'tree' (index 2) and passes ['Tree001'] to commandTree; a --lang written after
// the command word stays among the command's arguments.
int runCli(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Defaults are the current directory as workspace, Russian texts and no arguments yet. The
    // streams are held by reference, so the context must not outlive the caller's streams.
    CliContext context{QDir::currentPath(), resources::UiLanguage::Russian, {}, out, err};
    int i = 0;
    // i is declared outside the loop because its final value, the index of the command word, is
    // used after the loop.
    for (; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Help is honoured wherever it appears before the command word and wins over the other
        // options: it prints on out and exits 0. After the command word it is just one of the
        // command's arguments.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out << usageText();
            out.flush();
            return 0;
        }
        if (arg == QLatin1String("--workspace")) {
            // The value is the next argument. The pre-increment both steps over it and detects a
            // missing one, so '--workspace' at the end, or followed by an empty string, is a usage
            // error.
            if (++i >= arguments.size() || arguments[i].isEmpty())
                return usage(err, QStringLiteral("--workspace needs a folder"));
            // A relative folder is made absolute against the current directory here, so commands
            // see one fixed path; a repeated --workspace replaces the earlier one.
            context.workspace = QDir(arguments[i]).absolutePath();
        } else if (arg == QLatin1String("--lang")) {
            // Only the exact words en and ru are accepted, and a later --lang overrides an earlier
            // one.
            if (++i >= arguments.size())
                return usage(err, QStringLiteral("--lang needs ru or en"));
            if (arguments[i] == QLatin1String("en"))
                context.language = resources::UiLanguage::English;
            else if (arguments[i] == QLatin1String("ru"))
                context.language = resources::UiLanguage::Russian;
            else
                return usage(err, QStringLiteral("--lang takes ru or en"));
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Any other word starting with -- before the command is rejected rather than taken as
            // a command name.
            return usage(err, QStringLiteral("unknown option %1").arg(arg));
        } else {
            // The first argument not starting with -- ends the options and is the command word. A
            // single-dash word other than -h counts as such a word too.
            break;
        }
    }
    // Reached when the arguments run out with options alone, including an empty argument list.
    if (i >= arguments.size())
        return usage(err, QStringLiteral("no command given"));

    const QString name = arguments[i];
    // mid(i + 1) takes everything after the command word, options included, so each command parses
    // its own flags from this list.
    context.arguments = arguments.mid(i + 1);
    for (const Command &command : commands()) {
        if (name != QLatin1String(command.name))
            continue;
        // Exceptions are caught only around the command's own run. Any exception type not listed
        // here passes out of runCli to its caller.
        try {
            const int code = command.run(context);
            // Both streams are flushed on success, so all output is written before the exit code
            // is returned.
            out.flush();
            err.flush();
            return code;
        } catch (const UsageError &error) {
            // Wrong usage detected inside a command is treated like a parsing problem: its
            // message, the usage text and exit 2.
            return usage(err, QString::fromUtf8(error.what()));
        } catch (const catalog::CatalogRefused &error) {
            // CatalogRefused carries a single message, which is printed as is with exit 1.
            err << "ecat-cli: " << error.message() << '\n';
            err.flush();
            return 1;
        } catch (const catalog::AmbiguousCatalog &error) {
            // An ambiguous catalog name carries text in both languages; the one matching --lang is
            // chosen here.
            err << "ecat-cli: " << (context.language == resources::UiLanguage::English ? error.english() : error.message()) << '\n';
            err.flush();
            return 1;
        } catch (const store::StoreError &error) {
            // storeErrorText picks the language. Its line breaks are turned into spaces so that
            // each error stays one line of err.
            err << "ecat-cli: " << catalog::storeErrorText(error, context.language).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
            err.flush();
            return 1;
        }
    }
    // Reached only when no table entry has the name, for example 'ecat-cli Tree' or a misspelt
    // command; exit 2.
    return usage(err, QStringLiteral("unknown command %1").arg(name));
}

} // namespace ecat::cli
