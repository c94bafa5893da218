/*
 * Applies FitFormToScreen to a live widget, taking its current position and size as the designed
 * geometry and the full size of its screen as the target.
 */
#include "platform/windows/form_fitting.h"

#include "platform/fit_form_to_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ecat::platform {

void applyFitFormToScreen(QWidget *window)
{
    // A window not yet shown may have no screen of its own. When there is no screen at all, the
    // window is left untouched.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize size = screen->size();
    const FormGeometry designed{window->x(), window->y(), window->width(), window->height()};
    const FittedForm fitted = FitFormToScreen(designed, size.width(), size.height());
    // Example: on an 800 × 600 screen with a designed width of 400 and frame 4, the ratio is
    // 304/392, so a 10-point font becomes about 7.76 points.
    if (fitted.scaleNumerator < fitted.scaleDenominator) {
        QFont font = window->font();
        // A font sized in pixels reports a point size of -1 and is not scaled.
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * fitted.scaleNumerator / fitted.scaleDenominator);
            window->setFont(font);
        }
    }
    window->setGeometry(fitted.geometry.left, fitted.geometry.top, fitted.geometry.width, fitted.geometry.height);
}

} // namespace ecat::platform
