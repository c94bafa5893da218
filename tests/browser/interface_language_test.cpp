/*
 * Checks, for Russian and then English, that switching the interface language sets the program
 * name and translates Qt's stock message box buttons.
 */
#include "platform/windows/interface_language.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace ecat;

// Message boxes carry the program's name and Qt's own buttons speak the interface's language.
TEST(InterfaceLanguage, MessageBoxButtonsAndTitleFollowTheLanguage)
{
    const struct { resources::UiLanguage language; const char *name; const char *yes; const char *no; } cases[] = {
        {resources::UiLanguage::Russian, "Электронный каталог", "Да", "Нет"},
        {resources::UiLanguage::English, "The Electronic Catalogue", "Yes", "No"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The call reports false when Qt's translations for the language cannot be loaded.
        EXPECT_TRUE(platform::useInterfaceLanguage(c.language)) << "Qt's translations are not installed";
        EXPECT_EQ(platform::programName(), QString::fromUtf8(c.name));
        QMessageBox box(QMessageBox::Question, platform::programName(), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        // Ampersands mark keyboard shortcuts in button text, so they are removed before comparing.
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QString::fromUtf8(c.yes));
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QString::fromUtf8(c.no));
    }
}
