#pragma once

namespace ecat::platform {

// Windows are designed for a 1024 × 768 screen; this adapts their geometry to the real one.
struct FormGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FormGeometry &) const = default;
};

struct FittedForm {
    FormGeometry geometry;
    // The contents (fonts, control sizes) are scaled by numerator / denominator.
    int scaleNumerator = 1;
    int scaleDenominator = 1;
};

// `frame` is the height of a sizing frame. Integer division throughout, as the design rule says:
// position by the width ratio, contents by (w' × W div 1024 − 2F) / (w − 2F), and the final size
// w' × W div 1024 by h' × H div 768, with w', h' the size grown by 2 × (4 − F).
FittedForm FitFormToScreen(const FormGeometry &designed, int screenWidth, int screenHeight, int frame = 4);

} // namespace ecat::platform
