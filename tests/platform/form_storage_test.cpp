/*
 * FormStorage keeps the view toggles and the window rectangle of each named form in one INI file
 * called 2 inside the folder it is given. A second FormStorage on the same folder reads back what
 * the first one saved. With nothing saved, load gives the default toggles and loadGeometry gives
 * nothing.
 */
#include "platform/form_storage.h"
#include "temp_workspace.h"

#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace ecat;

TEST(FormStorage, ViewTogglesSurviveARestartInTheFileNamed2)
{
    test::TempFolder folder;
    const platform::FormStorage storage(folder.path());
    EXPECT_EQ(storage.load(), platform::ViewToggles{});
    platform::ViewToggles toggles;
    toggles.externalViewButton = true;
    toggles.externalViewMenu = true;
    toggles.descriptionMenu = true;
    storage.save(toggles);
    EXPECT_EQ(QFileInfo(storage.filePath()).fileName(), QStringLiteral("2"));
    // A new instance on the same folder, so the values come from the file and not from memory.
    EXPECT_EQ(platform::FormStorage(folder.path()).load(), toggles);
}

TEST(FormStorage, WindowGeometryIsKeptInItsOwnSectionBesideTheToggles)
{
    test::TempFolder folder;
    const platform::FormStorage storage(folder.path());
    EXPECT_FALSE(storage.loadGeometry(QStringLiteral("frmRisKat")));
    platform::ViewToggles toggles;
    toggles.installationSiteMenu = true;
    storage.save(toggles);
    // A negative left edge is kept as it is.
    storage.saveGeometry(QStringLiteral("frmRisKat"), QRect(-20, 40, 320, 260));
    storage.saveGeometry(QStringLiteral("frmOpenM"), QRect(0, 0, 600, 300));
    const platform::FormStorage again(folder.path());
    EXPECT_EQ(again.loadGeometry(QStringLiteral("frmRisKat")), QRect(-20, 40, 320, 260));
    EXPECT_EQ(again.loadGeometry(QStringLiteral("frmOpenM")), QRect(0, 0, 600, 300));
    EXPECT_FALSE(again.loadGeometry(QStringLiteral("frmRisUst")));
    EXPECT_EQ(again.load(), toggles);

    // A hand-edited section without a usable size is as good as none.
    QSettings ini(storage.filePath(), QSettings::IniFormat);
    // Each form has its own section with the keys Left, Top, Width and Height; here the width is
    // text and the height is zero.
    ini.setValue(QStringLiteral("frmRisUst/Left"), 10);
    ini.setValue(QStringLiteral("frmRisUst/Top"), 10);
    ini.setValue(QStringLiteral("frmRisUst/Width"), QStringLiteral("wide"));
    ini.setValue(QStringLiteral("frmRisUst/Height"), 0);
    ini.sync();
    EXPECT_FALSE(again.loadGeometry(QStringLiteral("frmRisUst")));
}
