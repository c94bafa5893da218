/*
 * Supplies the modal Qt implementations of the exchange questions. Each std::function in
 * ExchangeDialogs is filled with a lambda that opens a QMessageBox or QFileDialog on the given
 * parent and turns the user's choice into a bool or a path. Callers hold the returned struct and
 * may replace any member, and nothing here keeps state between calls.
 */
#include "exchange/windows/exchange_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ecat::exchange {

QString openWorkbookFilter()
{
    return QStringLiteral("MSExcel (*.xlsx *.xls *.ods);;MSExcel 2007 (*.xlsx);;MSExcel 97-2003 (*.xls);;OpenDocument (*.ods)");
}

QString saveWorkbookFilter()
{
    return QStringLiteral("Microsoft Excel (*.xlsx)");
}

ExchangeDialogs modalExchangeDialogs()
{
    ExchangeDialogs dialogs;
    // The caption comes from the caller and OK is the default button; any result other than OK,
    // closing the box included, gives false.
    dialogs.confirm = [](QWidget *parent, const QString &caption, const QString &text) {
        return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
            == QMessageBox::Ok;
    };
    dialogs.askYesNo = [](QWidget *parent, const QString &text) {
        return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    dialogs.askNewJournal = [](QWidget *parent, const QString &text) {
        // This is an Information box rather than QMessageBox::question, so it shows the
        // information icon while still offering Yes and No, with Yes as the default.
        QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    dialogs.information = [](QWidget *parent, const QString &text) { QMessageBox::information(parent, QString(), text); };
    dialogs.error = [](QWidget *parent, const QString &text) { QMessageBox::critical(parent, QString(), text); };
    dialogs.openWorkbook = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), openWorkbookFilter());
    };
    dialogs.saveWorkbook = [](QWidget *parent, const QString &defaultName) {
        QFileDialog dialog(parent, QStringLiteral("Сохранить файл"), defaultName, saveWorkbookFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        // The offered name is preselected, and setDefaultSuffix adds .xlsx when the user types a
        // name without a suffix.
        dialog.selectFile(defaultName);
        // The result is empty when the dialog is cancelled or returns no file, and callers take an
        // empty result as Cancel.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
    };
    return dialogs;
}

} // namespace ecat::exchange
