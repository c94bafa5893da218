/*
 * Drives the installer window TFrmSetup on a small medium built in a temporary folder and a fake
 * platform. SetUp writes a 3000-byte Catalog/Lumen and a five-entry Strings.dll onto the medium,
 * points the fake programs and desktop folders into the temporary folder and makes a target with
 * one subfolder. It then creates SetupInstaller, starts it on that target and only afterwards
 * builds the window over it. Tests reach controls by object name through control, click them or
 * call the window's handlers directly, and read back the messages collected in RecordingDialogs.
 */
#include "fake_setup_platform.h"
#include "windows/frm_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace installer::test {
namespace {

// Each test gets a fresh medium, target, installer and window.
class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        medium = dir.filePath(QStringLiteral("medium"));
        QDir().mkpath(medium + QStringLiteral("/Catalog/Baza"));
        QFile lumen(medium + QStringLiteral("/Catalog/Lumen"));
        ASSERT_TRUE(lumen.open(QIODevice::WriteOnly));
        // 3000 bytes of payload, shown by the window as "3 KB" required.
        lumen.write(QByteArray(3000, 'x'));
        lumen.close();
        QFile strings(medium + QStringLiteral("/Strings.dll"));
        ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
        // English texts numbered 0 to 4; entry 1 is the message expected when the target has a bad
        // character.
        strings.write("0\tReplace?\n1\tBad character\n2\tLumen\n3\tRestart now\n4\tRestart\n");
        strings.close();
        platform.programs = dir.filePath(QStringLiteral("apps"));
        platform.desktop = dir.filePath(QStringLiteral("desk"));
        QDir().mkpath(platform.programs);
        QDir().mkpath(platform.desktop);
        target = dir.filePath(QStringLiteral("target"));
        QDir().mkpath(target + QStringLiteral("/sub"));
        // setup is started on the target before the window is built over it.
        setup = std::make_unique<SetupInstaller>(platform, dialogs, medium, QString(medium + QStringLiteral("/Setup")));
        setup->start(target);
        window = std::make_unique<TFrmSetup>(*setup, target);
    }

    // Finds a child of type T by object name; the result is null when no such child exists.
    template <typename T> T *control(const char *name) { return window->findChild<T *>(QLatin1String(name)); }

    // dir is declared first, so it is destroyed last, after the window and the installer that use
    // paths inside it; window is declared after setup, so it is destroyed before the installer it
    // was built over.
    QTemporaryDir dir;
    QString medium;
    QString target;
    FakeSetupPlatform platform;
    RecordingDialogs dialogs;
    std::unique_ptr<SetupInstaller> setup;
    std::unique_ptr<TFrmSetup> window;
};

TEST_F(SetupWindowTest, ShowsCaptionsSpaceAndNoBorderIcons)
{
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Установка каталога."));
    EXPECT_EQ(control<QPushButton>("BtnOK")->text(), QStringLiteral("Установить"));
    EXPECT_TRUE(control<QPushButton>("BtnOK")->isDefault());
    EXPECT_EQ(control<QPushButton>("BtnCancel")->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(control<QToolButton>("BtnShowPan")->toolTip(), QStringLiteral("Выбор директории"));
    // The 3000-byte payload shown in kilobytes.
    EXPECT_EQ(control<QLabel>("Label9")->text(), QStringLiteral("Требуется: 3 KB"));
    // Free space depends on the disk, so only the prefix is compared.
    EXPECT_TRUE(control<QLabel>("Label8")->text().startsWith(QStringLiteral("Свободно: ")));
    EXPECT_TRUE(control<QLabel>("LblOtmech")->text().contains(u'\n'));
    EXPECT_FALSE(control<QFrame>("Panel_Dir")->isVisible());
    // None of the close, minimise or maximise hints may be set.
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(SetupWindowTest, DesignFileReplacesCaptionsAndEnglishSwitchesThem)
{
    // The design file is written after the window exists, so applyCaptions must read it again to
    // show it.
    QFile design(medium + QStringLiteral("/Setup.RUS"));
    ASSERT_TRUE(design.open(QIODevice::WriteOnly));
    design.write("TFrmSetup=Каталог: установка\nBtnOK=Поставить\n");
    design.close();
    window->applyCaptions();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Каталог: установка"));
    EXPECT_EQ(control<QPushButton>("BtnOK")->text(), QStringLiteral("Поставить"));
    // Switching to English replaces the design captions with the English ones and rebuilds the
    // space label.
    window->SwitchLanguage(Locale::English);
    EXPECT_EQ(control<QPushButton>("BtnOK")->text(), QStringLiteral("Install"));
    EXPECT_EQ(control<QLabel>("Label9")->text(), QStringLiteral("Required: 3 KB"));
}

TEST_F(SetupWindowTest, FolderPanelPutsTheChosenFolderIntoTheTarget)
{
    window->show();
    window->BtnShowPanClick();
    auto *panel = control<QFrame>("Panel_Dir");
    EXPECT_TRUE(panel->isVisible());
    // The folder panel opens at a fixed position over the form.
    EXPECT_EQ(panel->pos(), QPoint(40, 10));
    // Paths are compared in canonical form so that symbolic links in the temporary path don't
    // matter.
    EXPECT_EQ(window->shownFolder(), QFileInfo(target).canonicalFilePath());
    auto *folders = control<QListWidget>("DirectoryListBox1");
    // The listing has the parent entry first and then the one subfolder.
    ASSERT_EQ(folders->count(), 2); // ".." and "sub"
    // Activating the subfolder opens it in the panel and shows its path in Label5.
    Q_EMIT folders->itemActivated(folders->item(1));
    EXPECT_EQ(control<QLabel>("Label5")->text(), QFileInfo(target + QStringLiteral("/sub")).canonicalFilePath());
    // BtnHidePan closes the panel without touching the target.
    control<QPushButton>("BtnHidePan")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(window->target()->text(), target); // "Отмена" leaves the target as it was
    window->BtnShowPanClick();
    // showFolder moves the panel to the subfolder directly; BtnYes then writes that folder's
    // canonical path into the target.
    window->showFolder(target + QStringLiteral("/sub"));
    control<QPushButton>("BtnYes")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(window->target()->text(), QFileInfo(target + QStringLiteral("/sub")).canonicalFilePath());
    // Accepting a folder also makes it the process's current directory, which stays changed for
    // later tests in the same process.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(target + QStringLiteral("/sub")).canonicalFilePath());
}

TEST_F(SetupWindowTest, InstallButtonInstallsAndClosesOrStaysOpenOnRefusal)
{
    window->show();
    // The target contains a character that is not allowed, so the install is refused.
    window->target()->setText(target + QStringLiteral("/a?b"));
    control<QPushButton>("BtnOK")->click();
    EXPECT_EQ(window->lastOutcome(), InstallOutcome::Refused);
    // A refusal keeps the window open and shows a single message, Strings.dll entry 1.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("message: Bad character")});
    window->target()->setText(target);
    // With a valid target the second click installs and closes the dialog as accepted.
    control<QPushButton>("BtnOK")->click();
    EXPECT_EQ(window->lastOutcome(), InstallOutcome::Installed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The program lands under Catalog/Catalog in the target, and a desktop entry in the fake
    // desktop folder.
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Catalog/Catalog/Lumen")));
    EXPECT_TRUE(QFileInfo::exists(platform.desktop + QStringLiteral("/Lumen.desktop")));
}

} // namespace
} // namespace installer::test
