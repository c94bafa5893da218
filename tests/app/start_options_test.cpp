/*
 * Checks parseStartOptions: with no arguments it gives viewer mode, Russian and no workspace. Each
 * option takes effect. An unknown language, a missing value and an unknown argument are refused.
 */
#include "app/start_options.h"

#include <gtest/gtest.h>

using namespace ecat::app;
using ecat::resources::UiLanguage;

TEST(StartOptions, DefaultsAndEachOption)
{
    QString error;
    auto options = parseStartOptions({}, &error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->viewerMode);
    EXPECT_EQ(options->language, UiLanguage::Russian);
    EXPECT_TRUE(options->workspace.isEmpty());

    options = parseStartOptions({QStringLiteral("--workspace"), QStringLiteral("/tmp/ws"), QStringLiteral("--author"),
                                 QStringLiteral("--lang"), QStringLiteral("en")},
                                &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->workspace, QStringLiteral("/tmp/ws"));
    EXPECT_FALSE(options->viewerMode);
    EXPECT_EQ(options->language, UiLanguage::English);

    // Only the error text from the last refused call is checked for being non-empty.
    EXPECT_FALSE(parseStartOptions({QStringLiteral("--lang"), QStringLiteral("de")}, &error));
    EXPECT_FALSE(parseStartOptions({QStringLiteral("--workspace")}, &error));
    EXPECT_FALSE(parseStartOptions({QStringLiteral("--bogus")}, &error));
    EXPECT_FALSE(error.isEmpty());
}
