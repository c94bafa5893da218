#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ecat::exchange {

// The questions and messages of the workbook exchanges (identifiers and prices): modal dialogs
// unless replaced (tests answer them from a script).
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
};

ExchangeDialogs modalExchangeDialogs();

// Filters of the workbook dialogs: xlsx first, xls and ods still read.
QString openWorkbookFilter();
QString saveWorkbookFilter();

} // namespace ecat::exchange
