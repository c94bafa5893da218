/*
 * Switches Qt's own translations and the program's name between the interface languages. One Qt
 * translator is held in a function-local static pointer. Each call removes and deletes the
 * previous translator before it may install a new one, and the name lives in its own static, which
 * programName reads.
 */
#include "platform/windows/interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>

namespace ecat::platform {

namespace {

// Not the application's display name: the platform would append that to every window title.
QString &currentProgramName()
{
    // Until useInterfaceLanguage runs, the name is the Russian text.
    static QString name = resources::UiText(1, resources::UiLanguage::Russian);
    return name;
}

} // namespace

QString programName() { return currentProgramName(); }

bool useInterfaceLanguage(resources::UiLanguage language)
{
    static QTranslator *qtTexts = nullptr;
    if (qtTexts) {
        QCoreApplication::removeTranslator(qtTexts);
        // Removing the translator before deleting it keeps the application from holding a pointer
        // to a deleted object.
        delete std::exchange(qtTexts, nullptr);
    }
    currentProgramName() = resources::UiText(1, language);
    // Qt's texts are English by themselves.
    if (language == resources::UiLanguage::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // Every language other than English loads the Russian qtbase translation.
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // The translator is released only once installed, so after a failed load the unique_ptr
    // deletes it.
    qtTexts = translator.release();
    return true;
}

} // namespace ecat::platform
