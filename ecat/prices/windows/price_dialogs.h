#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace ecat::prices {

// The four uses of the price-type choice.
enum class ChoiceMode { Delete, Import, Paste, Export };

struct TypeChoice {
    QStringList names;  // the checked entries (one at most, except when deleting)
    QString exportFile; // export: the file chosen by the dialog's OK; empty when none
};

// The questions and messages of the price and exchange windows: modal dialogs unless replaced
// (tests answer them from a script).
struct ExchangeDialogs {
    // "Внимание!" with OK and Cancel; true for OK.
    std::function<bool(QWidget *, const QString &caption, const QString &text)> confirm;
    // Yes/No; true for Yes.
    std::function<bool(QWidget *, const QString &text)> askYesNo;
    // Yes/No in an information box ("Создать новый журнал экспорта?"); true for Yes.
    std::function<bool(QWidget *, const QString &text)> askNewJournal;
    std::function<void(QWidget *, const QString &text)> information;
    std::function<void(QWidget *, const QString &text)> error;
    // A workbook to read; empty for Cancel.
    std::function<QString(QWidget *)> openWorkbook;
    // A workbook to write, offered under `defaultName`; empty for Cancel.
    std::function<QString(QWidget *, const QString &defaultName)> saveWorkbook;
    // The name of a new price type; nothing for Cancel.
    std::function<std::optional<QString>(QWidget *)> askTypeName;
    // The choice dialog over the type names; nothing for Cancel.
    std::function<std::optional<TypeChoice>(QWidget *, ChoiceMode, const QStringList &names)> chooseTypes;
};

ExchangeDialogs modalExchangeDialogs();

// Filters of the workbook dialogs: xlsx first, xls and ods still read.
QString openWorkbookFilter();
QString saveWorkbookFilter();

} // namespace ecat::prices
