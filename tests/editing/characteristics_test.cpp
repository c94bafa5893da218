/*
 * Tests the editing functions for item characteristics against a store opened on a temporary
 * workspace. SetUp adds a unit, two characteristics and values for two item keys to the rows the
 * new workspace already has. Each test then edits through the editing functions and reads the
 * result back with characteristicsOf, which names() turns into one "name=value/valueEn unit"
 * string per row. Steps inside a test build on each other, so their order matters.
 */
#include "editing/characteristic_dictionary.h"
#include "editing/item_characteristics.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <gtest/gtest.h>

using namespace ecat;
using editing::CharacteristicRow;
using editing::NewCharacteristic;
using editing::NewCharacteristicResult;

namespace {

// The Parts key (FNNP) of the item most checks use; it must match the literal in SetUp's INSERT.
const QString kItem = QStringLiteral("Болт#М8");

// The dictionary of a new workspace ("Цена" in roubles, units " " and "руб.") with two more
// characteristics; the item has a price and a mass.
class CharacteristicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store must be connected to the data folder before any exec; the folder already holds
        // characteristic 1 and units 1 and 2.
        store.connect(workspace.dataFolder());
        // Unit 3 has the English name "kg", which the unit test below finds only through the
        // English column.
        store.exec(QStringLiteral("INSERT INTO EdIzm VALUES (3, 'кг', 'kg')"));
        // Масса uses the new unit 3; Длина uses unit 1, whose name is a single space, so its unit
        // prints blank.
        store.exec(QStringLiteral("INSERT INTO Har (HHar, NameHar, NameHarEn, IndxEdIzm) VALUES "
                                  "(2, 'Масса', 'Mass', 3), (3, 'Длина', 'Length', 1)"));
        // Болт#М8 gets Цена (1) and Масса, whose English value " " counts as blank; Гайка#_ gets
        // only Длина, so the two items lack different characteristics.
        store.exec(QStringLiteral("INSERT INTO Parts (FNNP, Har, Znach, ZnachEn) VALUES "
                                  "('Болт#М8', 1, '15', ''), ('Болт#М8', 2, '0,1', ' '), ('Гайка#_', 3, '5', '')"));
    }
    // For example, the Масса row gives "Масса=0,1/  кг": the English value " " is followed by the
    // separating space.
    QStringList names(const QString &key = kItem)
    {
        QStringList list;
        for (const CharacteristicRow &row : editing::characteristicsOf(store, key))
            list << row.name + QLatin1Char('=') + row.value + QLatin1Char('/') + row.valueEn + QLatin1Char(' ') + row.unit;
        return list;
    }

    test::TempWorkspace workspace;
    store::Store store;
};

TEST_F(CharacteristicsTest, CellEditsGoToTheirBaseTables)
{
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Цена=15/ руб."), QStringLiteral("Масса=0,1/  кг")}));
    // Double and single quotes check that the values are stored exactly as typed.
    editing::setValue(store, kItem, 2, QStringLiteral("0,2 \"нетто\""));
    editing::setValueEn(store, kItem, 2, QStringLiteral("0.2 'net'"));
    // This renames characteristic 2 in the dictionary, not just for this item.
    editing::setCharacteristicName(store, 2, QStringLiteral("Вес"));
    // With false the unit is looked up by its Russian name; "руб." exists, so the change is made.
    EXPECT_TRUE(editing::setCharacteristicUnit(store, 2, QStringLiteral("руб."), false));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Цена=15/ руб."), QStringLiteral("Вес=0,2 \"нетто\"/0.2 'net' руб.")}));

    // A unit the dictionary lacks changes nothing; the English name is looked up in its own column.
    EXPECT_FALSE(editing::setCharacteristicUnit(store, 2, QStringLiteral("kg"), false));
    // With true, "kg" matches unit 3's English column and the unit becomes "кг".
    EXPECT_TRUE(editing::setCharacteristicUnit(store, 2, QStringLiteral("kg"), true));
    EXPECT_EQ(names()[1], QStringLiteral("Вес=0,2 \"нетто\"/0.2 'net' кг"));

    // Only kItem loses Цена; the other item's row count stays at one.
    editing::removeValue(store, kItem, 1);
    EXPECT_EQ(names().size(), 1);
    EXPECT_EQ(names(QStringLiteral("Гайка#_")).size(), 1);
}

TEST_F(CharacteristicsTest, AClickCopiesTheRussianValueOnlyIntoABlankEnglishOne)
{
    // Масса's English value is " ", so "0,1" is copied and the call returns true.
    EXPECT_TRUE(editing::copyValueToEnglish(store, kItem, 2)); // " " counts as blank
    EXPECT_FALSE(editing::copyValueToEnglish(store, kItem, 2)); // now it has one
    // With Цена's Russian value cleared, the next copy returns false even though its English value
    // is empty.
    editing::setValue(store, kItem, 1, QString());
    EXPECT_FALSE(editing::copyValueToEnglish(store, kItem, 1)); // nothing to copy
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Цена=/ руб."), QStringLiteral("Масса=0,1/0,1 кг")}));
}

TEST_F(CharacteristicsTest, TheChooserListsWhatTheItemLacksSortedAndAddsEmptyValues)
{
    // Болт#М8 has characteristics 1 and 2, so only Длина is free.
    EXPECT_EQ(editing::freeCharacteristics(store, kItem), QStringList{QStringLiteral("Длина")});
    EXPECT_EQ(editing::freeCharacteristics(store, QStringLiteral("Гайка#_")),
              (QStringList{QStringLiteral("Масса"), QStringLiteral("Цена")}));

    // "Price" stands for "Цена"; several at once give one empty value each.
    EXPECT_EQ(editing::addChosenCharacteristics(store, QStringLiteral("Гайка#_"),
                                                {editing::kPriceEntry, QStringLiteral("Масса")}),
              2);
    // The new rows follow the existing Длина in the order chosen, each with empty values.
    EXPECT_EQ(names(QStringLiteral("Гайка#_")),
              (QStringList{QStringLiteral("Длина=5/  "), QStringLiteral("Цена=/ руб."), QStringLiteral("Масса=/ кг")}));
    EXPECT_TRUE(editing::freeCharacteristics(store, QStringLiteral("Гайка#_")).isEmpty());
}

TEST_F(CharacteristicsTest, NewCharacteristicsAndUnitsAreNumberedOnePastTheLargest)
{
    struct Case {
        const char *what;
        NewCharacteristic input;
        NewCharacteristicResult::Outcome outcome;
        int har, unit;
        bool newUnit;
    };
    // The cases run in order and depend on each other: har 4, 5 and 6 each follow the largest
    // number so far (3 before the first), and "мм" gets unit 4 after the largest unit 3. The
    // fields are name, English name, unit, English unit and value; "кг" already exists, so
    // "pounds" is ignored. "ширина" differs from "Ширина" only in case and is still added, while
    // an identical name or a blank one adds nothing and reports 0.
    const Case cases[] = {
        {"existing unit, whatever the English text", {"Ширина", "Width", "кг", "pounds", "7"}, NewCharacteristicResult::Added, 4, 3, false},
        {"new unit", {"Диаметр", "Diameter", "мм", "mm", "8"}, NewCharacteristicResult::Added, 5, 4, true},
        {"same name in another case", {"ширина", "", "мм", "", ""}, NewCharacteristicResult::Added, 6, 4, false},
        {"same name", {"Ширина", "", "", "", ""}, NewCharacteristicResult::Exists, 0, 0, false},
        {"no name", {"  ", "", "", "", ""}, NewCharacteristicResult::NoName, 0, 0, false},
    };
    for (const Case &c : cases) {
        // An Added outcome also gives kItem a value of the new characteristic, as the last check
        // shows.
        const NewCharacteristicResult result = editing::addNewCharacteristic(store, kItem, c.input);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.har, c.har) << c.what;
        EXPECT_EQ(result.unit, c.unit) << c.what;
        EXPECT_EQ(result.newUnit, c.newUnit) << c.what;
    }
    // The new unit keeps the English name given with it.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NameEdIzmEn FROM EdIzm WHERE IndxEdIzmE = 4")).toString(), QStringLiteral("mm"));
    // mid(2) skips Цена and Масса; the three added characteristics follow in the order added.
    EXPECT_EQ(names().mid(2), (QStringList{QStringLiteral("Ширина=7/ кг"), QStringLiteral("Диаметр=8/ мм"),
                                           QStringLiteral("ширина=/ мм")}));
}

TEST_F(CharacteristicsTest, TheFirstCharacteristicAndUnitOfEmptyDictionariesAreNumberOne)
{
    // With both dictionaries empty there is no largest number, so each count starts at 1.
    store.exec(QStringLiteral("DELETE FROM Har"));
    store.exec(QStringLiteral("DELETE FROM EdIzm"));
    const NewCharacteristicResult result =
        editing::addNewCharacteristic(store, kItem, {QStringLiteral("Масса"), QString(), QStringLiteral("кг"), QString(), QString()});
    EXPECT_EQ(result.har, 1);
    EXPECT_EQ(result.unit, 1);
}

} // namespace
