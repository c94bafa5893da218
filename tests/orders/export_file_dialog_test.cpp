/*
 * Tests two helpers for the order export dialog: exportFileName, which fits the chosen path's
 * extension to the selected report format, and prepareExportDialog, which sets up a QFileDialog's
 * starting folder, empty file name and default suffix.
 */
#include "orders/windows/export_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ecat;

namespace {

TEST(ExportFileDialog, TheExtensionFollowsTheChosenFormat)
{
    const struct {
        const char *chosen;
        const char *format;
        const char *written;
    } cases[] = {
        {"/d/order1", "pdf", "/d/order1.pdf"},
        {"/d/order1.xlsx", "pdf", "/d/order1.pdf"},       // the dialog's old default stays no part of the name
        {"/d/order1.pdf", "pdf", "/d/order1.pdf"},
        {"/d/order1.PDF", "pdf", "/d/order1.pdf"},
        {"/d/order1.txt", "xlsx", "/d/order1.xlsx"},
        {"/d/order1.jpeg", "jpg", "/d/order1.jpg"},
        {"/d/order.v2", "rtf", "/d/order.v2.rtf"},        // not an export extension: kept
        {"/d.x/order1", "htm", "/d.x/order1.htm"},
    };
    // formatNamed is dereferenced, so every format named in the table has to be known. For example
    // "/d/order1.xlsx" as pdf swaps the export extension xlsx for pdf, "/d/order.v2" as rtf keeps
    // v2 and appends rtf, and the dot in "/d.x" is never taken as an extension.
    for (const auto &c : cases)
        EXPECT_EQ(orders::exportFileName(QString::fromUtf8(c.chosen), *report::formatNamed(QString::fromUtf8(c.format))),
                  QString::fromUtf8(c.written))
            << c.chosen << " as " << c.format;
}

TEST(ExportFileDialog, OpensOnAFolderWithAnEmptyNameAndTheFiltersSuffix)
{
    QFileDialog dialog;
    // Only the non-native dialog has child widgets such as fileNameEdit to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    orders::prepareExportDialog(dialog);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expected folder is Documents, or home when Documents does not exist.
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(folder).absolutePath());
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
    EXPECT_EQ(dialog.defaultSuffix(), report::formatOfFilter(dialog.selectedNameFilter()).extension);
    // Emitting filterSelected acts as the user picking the PDF filter, after which the default
    // suffix has to follow it.
    Q_EMIT dialog.filterSelected(report::formatNamed(QStringLiteral("pdf"))->filter);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("pdf"));
}

} // namespace
