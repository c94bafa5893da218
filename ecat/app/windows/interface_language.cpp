/*
 * Switches the interface language: it sets the display name from UiText and, for Russian, installs
 * Qt's own qtbase translation from Qt's translations folder.
 */
#include "app/windows/interface_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>

namespace ecat::app {

bool useInterfaceLanguage(UiLanguage language)
{
    // The one translator installed by an earlier call. It is removed and freed at the start of
    // every call, so choosing English, or a failed load, leaves none installed.
    static QTranslator *qtTexts = nullptr;
    if (qtTexts) {
        QCoreApplication::removeTranslator(qtTexts);
        delete std::exchange(qtTexts, nullptr);
    }
    QApplication::setApplicationDisplayName(UiText(1, language));
    // Qt's texts are English by themselves.
    if (language == UiLanguage::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    qtTexts = translator.release();
    return true;
}

} // namespace ecat::app
