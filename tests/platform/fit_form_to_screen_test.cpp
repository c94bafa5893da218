/*
 * FitFormToScreen scales a form's position and size from the 1024 × 768 design screen to the given
 * one, and returns the new geometry together with a scale fraction.
 */
#include "platform/fit_form_to_screen.h"

#include <gtest/gtest.h>

using ecat::platform::FitFormToScreen;
using ecat::platform::FormGeometry;

TEST(FitFormToScreen, DesignScreenLeavesTheWindowUnchanged)
{
    const FormGeometry designed{10, 20, 434, 156};
    const auto fitted = FitFormToScreen(designed, 1024, 768);
    EXPECT_EQ(fitted.geometry, designed);
    EXPECT_EQ(fitted.scaleNumerator, fitted.scaleDenominator);
}

TEST(FitFormToScreen, LargerAndSmallerScreens)
{
    const FormGeometry designed{100, 50, 1024, 768};
    // 1280 × 1024: position and width by 1280/1024, height by 1024/768, integer division.
    auto fitted = FitFormToScreen(designed, 1280, 1024);
    // The top uses the width ratio too: 50 × 1280 div 1024 = 62, not the 66 the height ratio would
    // give.
    EXPECT_EQ(fitted.geometry, (FormGeometry{125, 62, 1280, 1024}));
    EXPECT_EQ(fitted.scaleNumerator, 1272);   // 1024 × 1280 div 1024 − 8
    EXPECT_EQ(fitted.scaleDenominator, 1016); // 1024 − 8

    // For 800 × 600: 100 × 800 div 1024 = 78, 50 × 800 div 1024 = 39, and the numerator is 800 − 8
    // = 792.
    fitted = FitFormToScreen(designed, 800, 600);
    EXPECT_EQ(fitted.geometry, (FormGeometry{78, 39, 800, 600}));
    EXPECT_EQ(fitted.scaleNumerator, 792);

    // A thinner frame grows the window by 2 × (4 − F) before scaling.
    fitted = FitFormToScreen({0, 0, 434, 156}, 1024, 768, 3);
    // On the design screen only the frame changes the size: 434 + 2 × (4 − 3) = 436 and 156 + 2 =
    // 158.
    EXPECT_EQ(fitted.geometry, (FormGeometry{0, 0, 436, 158}));
    EXPECT_EQ(fitted.scaleNumerator, 430);
    EXPECT_EQ(fitted.scaleDenominator, 428);
}
