// The catalog program: ecat [--workspace DIR] [--author] [--lang en]

#include "app/start_options.h"
#include "app/windows/application.h"
#include "browser/windows/main.h"
#include "composition/windows/composition_command.h"
#include "editing/windows/tree_editing.h"
#include "exchange/windows/identifier_menu.h"
#include "exchange/windows/text_import_command.h"
#include "legacy/windows/legacy_import_command.h"
#include "orders/windows/order_forming_command.h"
#include "orders/windows/order_marking.h"
#include "platform/windows/interface_language.h"
#include "prices/windows/price_menu.h"
#include "publishing/windows/branch_print_command.h"
#include "publishing/windows/info_commands.h"
#include "publishing/windows/paper_catalog_command.h"
#include "publishing/windows/electronic_export_command.h"
#include "web/windows/web_edition_command.h"
#include "search/windows/search_command.h"
#include "store/store.h"

#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    ecat::app::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ecat"));
    QApplication::setOrganizationName(QStringLiteral("ecat"));

    QString error;
    const auto options = ecat::app::parseStartOptions(application.arguments().mid(1), &error);
    if (!options) {
        QTextStream(stderr) << "ecat: " << error << "\nusage: ecat [--workspace DIR] [--author] [--lang en]\n";
        return 2;
    }
    ecat::platform::useInterfaceLanguage(options->language);
    // The program folder is the current directory; a workspace given on the command line becomes it.
    if (!options->workspace.isEmpty() && !QDir::setCurrent(options->workspace)) {
        QTextStream(stderr) << "ecat: cannot enter the workspace " << options->workspace << '\n';
        return 1;
    }

    ecat::store::Store store; // the data module's connection, shared by every window
    ecat::browser::TfmMain::Options windowOptions;
    windowOptions.programFolder = QDir::currentPath();
    windowOptions.viewerMode = options->viewerMode;
    windowOptions.language = options->language;
    ecat::browser::TfmMain window(store, windowOptions);
    new ecat::orders::OrderMarking(window); // owned by the window
    new ecat::orders::OrderForming(window); // owned by the window
    new ecat::editing::TreeEditing(window); // owned by the window
    ecat::prices::installPriceCommands(window);
    ecat::exchange::installIdentifierCommands(window);
    new ecat::search::SearchCommand(window); // owned by the window
    new ecat::composition::CompositionCommand(window); // owned by the window
    new ecat::exchange::TextImportCommand(window); // owned by the window
    new ecat::publishing::BranchPrintCommand(window); // owned by the window
    new ecat::publishing::PaperCatalogCommand(window); // owned by the window
    new ecat::publishing::ElectronicExportCommands(window); // owned by the window
    new ecat::web::WebEditionCommand(window); // owned by the window
    new ecat::publishing::InfoCommands(window); // owned by the window
    new ecat::legacy::LegacyImportCommand(window); // owned by the window
    window.showMaximized();
    return application.exec();
}
