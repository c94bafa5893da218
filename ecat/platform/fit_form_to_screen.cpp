/*
 * Scales a window's designed geometry from 1024 × 768 to the given screen in integer arithmetic.
 */
#include "platform/fit_form_to_screen.h"

namespace ecat::platform {

FittedForm FitFormToScreen(const FormGeometry &designed, int screenWidth, int screenHeight, int frame)
{
    const int grownWidth = designed.width + 2 * (4 - frame);
    const int grownHeight = designed.height + 2 * (4 - frame);
    FittedForm fitted;
    fitted.geometry.top = designed.top * screenWidth / 1024;
    fitted.geometry.left = designed.left * screenWidth / 1024;
    // Example: designed width 400, frame 4, screen width 1280 gives a numerator of 400×1280/1024 −
    // 8 = 492 over a denominator of 392.
    fitted.scaleNumerator = grownWidth * screenWidth / 1024 - 2 * frame;
    fitted.scaleDenominator = designed.width - 2 * frame;
    // A frame of half the width or more would give a ratio of zero or below, so the contents are
    // left unscaled.
    if (fitted.scaleDenominator <= 0 || fitted.scaleNumerator <= 0) {
        fitted.scaleNumerator = 1;
        fitted.scaleDenominator = 1;
    }
    fitted.geometry.height = grownHeight * screenHeight / 768;
    fitted.geometry.width = grownWidth * screenWidth / 1024;
    return fitted;
}

} // namespace ecat::platform
