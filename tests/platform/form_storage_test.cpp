#include "platform/form_storage.h"
#include "temp_workspace.h"

#include <QFileInfo>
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
    EXPECT_EQ(platform::FormStorage(folder.path()).load(), toggles);
}
