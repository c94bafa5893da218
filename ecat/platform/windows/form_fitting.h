#pragma once

class QWidget;

namespace ecat::platform {

// Fits a window designed for 1024 × 768 to the screen it is on. Qt's layouts already grow the
// controls with the window, so the contents factor is applied to the font only when it shrinks.
void applyFitFormToScreen(QWidget *window);

} // namespace ecat::platform
