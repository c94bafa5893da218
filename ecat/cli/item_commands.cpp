/*
 * Implements add, edit, har and har-new on the item editor's save path. add and edit run inside a
 * transaction that is committed only after editing::saveItem returns. ItemRefused ends the command
 * with status 1 and no commit, while for edit ItemMergeNeeded is answered without merging unless
 * --merge is given. har attaches a characteristic value to the row's item key inside a
 * transaction. har-new adds to the characteristic dictionary without one.
 */
#include "cli/item_commands.h"

#include "cli/cli_support.h"
#include "editing/characteristic_dictionary.h"
#include "editing/item_characteristics.h"
#include "editing/item_fields.h"
#include "editing/item_save.h"
#include "editing/tree_rows.h"
#include "store/store.h"
#include "store/store_error.h"

#include <QRegularExpression>

namespace ecat::cli {

namespace {

// The LKN as the masked field takes it: up to six digits; a part of a code is told and kept.
QString lknArgument(CliContext &context, const QString &text)
{
    // The pattern accepts at most six digits and nothing else, so "1234567" or "12a" raise a usage
    // error before the workspace is opened.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,6}$"));
    if (!digits.match(text).hasMatch())
        throw UsageError(QStringLiteral("--lkn takes up to six digits"));
    // A partial code only draws a warning on standard error. It is still returned and saved as
    // typed.
    if (editing::lknEntry(text) == editing::LknEntry::Partial)
        context.err << editing::lknIncompleteMessage() << '\n';
    return text;
}

// Takes "--en NAME DESIGNATION" out of the arguments.
std::optional<std::pair<QString, QString>> takeEnglish(QStringList &arguments)
{
    // Only the first "--en" is taken. Its two following entries are the name and designation, in
    // that order.
    const int at = arguments.indexOf(QStringLiteral("--en"));
    if (at < 0)
        return std::nullopt;
    // For the arguments [CAT, NAME, DES, --en, A], at is 3 and at + 2 is 5, which is not below the
    // size 5, so the missing designation is a usage error.
    if (at + 2 >= arguments.size())
        throw UsageError(QStringLiteral("--en needs a name and a designation"));
    std::pair<QString, QString> english{arguments.at(at + 1), arguments.at(at + 2)};
    // Removes the flag and both values, so the positional count in commandAdd sees only CATALOG,
    // NAME and DESIGNATION.
    arguments.remove(at, 3);
    return english;
}

} // namespace

int commandAdd(CliContext &context)
{
    const char *usage = "usage: add CATALOG (--under CHILD | --top) NAME DESIGNATION [--qty Q] [--en NAME DESIGNATION]";
    QStringList &args = context.arguments;
    const std::optional<QString> under = takeOption(args, QStringLiteral("--under"));
    const bool top = takeFlag(args, QStringLiteral("--top"));
    const std::optional<QString> quantity = takeOption(args, QStringLiteral("--qty"));
    const auto english = takeEnglish(args);
    // Exactly one of --under and --top must be given. under.has_value() equal to top means both or
    // neither were given.
    if (args.size() != 3 || under.has_value() == top)
        throw UsageError(QString::fromUtf8(usage));
    // -1 is the parent passed to addTreeRow for a top-level row.
    const int parent = under ? childArgument(*under) : -1;
    editing::ItemFields typed;
    typed.name = args[1];
    typed.designation = args[2];
    typed.quantity = quantity.value_or(QString());
    if (english) {
        typed.nameEn = english->first;
        typed.designationEn = english->second;
    }

    store::Store store;
    connectWorkspace(store, context);
    store::Transaction transaction(store);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    if (under)
        editing::loadItem(store, tables, parent); // refuses a parent that is not there
    // The new row is inserted first and then saved through the editor's path, so its Child exists
    // when saveItem runs.
    const int child = editing::addTreeRow(store, tables.tree, parent).child;
    try {
        // The row is loaded back as the recorded state to compare against. The last argument tells
        // saveItem whether the row was added under a parent.
        editing::saveItem(store, tables, editing::loadItem(store, tables, child), typed, under.has_value());
    } catch (const editing::ItemRefused &refusal) {
        return refused(context, refusal.message()); // the transaction takes the row back
    }
    transaction.commit();
    context.out << child << '\n';
    return 0;
}

int commandEdit(CliContext &context)
{
    QStringList &args = context.arguments;
    const std::optional<QString> name = takeOption(args, QStringLiteral("--name"));
    const std::optional<QString> designation = takeOption(args, QStringLiteral("--designation"));
    const std::optional<QString> nameEn = takeOption(args, QStringLiteral("--name-en"));
    const std::optional<QString> designationEn = takeOption(args, QStringLiteral("--designation-en"));
    const std::optional<QString> quantity = takeOption(args, QStringLiteral("--qty"));
    const std::optional<QString> lkn = takeOption(args, QStringLiteral("--lkn"));
    const bool merge = takeFlag(args, QStringLiteral("--merge"));
    if (args.size() != 2)
        throw UsageError(QStringLiteral("usage: edit CATALOG CHILD [--name T] [--designation T] [--name-en T] "
                                        "[--designation-en T] [--qty Q] [--lkn L] [--merge]"));
    // The LKN is validated before the workspace is connected, so a malformed code changes nothing.
    const int child = childArgument(args[1]);
    const QString code = lkn ? lknArgument(context, *lkn) : QString();

    store::Store store;
    connectWorkspace(store, context);
    store::Transaction transaction(store);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    const editing::ItemRecord recorded = editing::loadItem(store, tables, child);
    // Starts from the stored fields, so any option left out keeps its current value. An option
    // given as an empty string clears that field.
    editing::ItemFields typed = recorded.fields;
    typed.name = name.value_or(typed.name);
    typed.designation = designation.value_or(typed.designation);
    typed.nameEn = nameEn.value_or(typed.nameEn);
    typed.designationEn = designationEn.value_or(typed.designationEn);
    typed.quantity = quantity.value_or(typed.quantity);
    if (lkn)
        typed.lkn = code;
    try {
        // The first false means this is not a new row. merge authorises joining two items when the
        // edit makes them one.
        editing::saveItem(store, tables, recorded, typed, false, merge);
    } catch (const editing::ItemMergeNeeded &question) {
        // The answer that changes nothing, unless --merge.
        context.err << oneLine(question.message()) << '\n';
        return refused(context, inLanguage(context, QStringLiteral("Не сохранено: --merge объединяет два изделия в одно."),
                                           QStringLiteral("Not saved: give --merge to make the two items one.")));
    } catch (const editing::ItemRefused &refusal) {
        return refused(context, refusal.message());
    }
    transaction.commit();
    return 0;
}

int commandHar(CliContext &context)
{
    QStringList &args = context.arguments;
    const std::optional<QString> valueEn = takeOption(args, QStringLiteral("--value-en"));
    if (args.size() != 4)
        throw UsageError(QStringLiteral("usage: har CATALOG CHILD PARAMETER VALUE [--value-en V]"));
    const int child = childArgument(args[1]);
    // The interface language decides whether PARAMETER is looked up by its Russian or its English
    // name.
    const bool english = context.language == resources::UiLanguage::English;

    store::Store store;
    connectWorkspace(store, context);
    store::Transaction transaction(store);
    const schema::CatalogTables tables = requireCatalog(store, args[0]).tables;
    const editing::ItemRecord item = editing::loadItem(store, tables, child);
    // Characteristic values are stored against the item key. A row whose FNN is blank has nothing
    // to attach them to, so the command returns 1.
    if (item.fnn.trimmed().isEmpty())
        return refused(context,
                       inLanguage(context, QStringLiteral("У строки %1 нет ключа изделия: сначала сохраните её наименование.").arg(child),
                                  QStringLiteral("Row %1 has no item key: save its name first.").arg(child)));
    const std::optional<int> har = editing::characteristicNamed(store, args[2], english);
    if (!har)
        return refused(context, inLanguage(context, QStringLiteral("Характеристики %1 нет.").arg(args[2]),
                                           QStringLiteral("There is no characteristic %1.").arg(args[2])));
    // VALUE is always written, and the English value is passed only when --value-en was given.
    editing::setItemValue(store, item.fnn, *har, args[3], valueEn);
    transaction.commit();
    return 0;
}

int commandHarNew(CliContext &context)
{
    QStringList &args = context.arguments;
    const std::optional<QString> nameEn = takeOption(args, QStringLiteral("--en"));
    if (args.size() != 2)
        throw UsageError(QStringLiteral("usage: har-new NAME UNIT [--en NAME]"));
    store::Store store;
    connectWorkspace(store, context);
    const editing::NewCharacteristicResult result =
        editing::addNewCharacteristic(store, QString(), {args[0], nameEn.value_or(QString()), args[1], QString(), QString()});
    switch (result.outcome) {
    case editing::NewCharacteristicResult::NoName:
        return refused(context, editing::newCharacteristicNoNameMessage());
    case editing::NewCharacteristicResult::Exists:
        return refused(context, editing::characteristicExistsMessage(args[0]));
    case editing::NewCharacteristicResult::Added:
        break;
    }
    return 0;
}

} // namespace ecat::cli
