// The program on a catalog from read-only media: it says so once, keeps what would write the
// catalog off (menus, the tree's pop-up entries, the letter keys, the Delete key), and still takes
// order marks and forms an order for the session.

#include "catalog/store_messages.h"
#include "browser/catalog_tree_model.h"
#include "browser/windows/main.h"
#include "editing/windows/tree_editing.h"
#include "exchange/windows/text_import_command.h"
#include "orders/order_items.h"
#include "orders/order_marks.h"
#include "orders/order_table.h"
#include "pick_catalog.h"
#include "samples/demo_workspace.h"
#include "store/store.h"
#include "temp_workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace ecat;
using browser::MainCommand;
using browser::TfmMain;

namespace {

TEST(ReadOnlyWindow, SaysSoOnceKeepsEditingOffAndMarksAndOrdersForTheSession)
{
    // A read-only file system refuses writes to root as well: the nearest thing to a CD.
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only file system is mounted only as root";
    test::TempFolder folder;
    const QString media = folder.file(QStringLiteral("cd"));
    QDir().mkpath(media);
    const QByteArray mountPoint = media.toLocal8Bit();
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256m") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    // As demo leaves it: with a write-ahead log.
    samples::createDemoWorkspace(media);
    ASSERT_EQ(mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    const QString previous = QDir::currentPath();
    QDir::setCurrent(media);
    test::TempFolder config;
    QStringList messages;
    {
        store::Store store;
        TfmMain::Options options;
        options.programFolder = media;
        options.viewerMode = false;
        options.formStorageFolder = config.path();
        TfmMain window(store, options);
        window.setMessageSink([&](const QString &text) { messages << text; });
        window.setCatalogDialogs(std::make_unique<test::PickCatalog>(QStringLiteral("Tree001")));
        // The author's tree commands as the program installs them; whatever they would ask is noted.
        QStringList asked;
        auto *editing = new editing::TreeEditing(window);
        editing->setQuestion([&](const QString &caption, const QString &) {
            asked << caption;
            return true;
        });
        editing->setEditorLauncher([&](TfmMain &, const editing::ItemEditorRequest &) { asked << QStringLiteral("editor"); });
        auto *import = new exchange::TextImportCommand(window);
        exchange::TextImportCommand::Dialogs importDialogs;
        importDialogs.options = [&](exchange::TfrmImp &) {
            asked << QStringLiteral("import");
            return false;
        };
        import->setDialogs(importDialogs);
        window.setPopupHandler(QStringLiteral("PpPrint"), [] {});
        window.show();
        QCoreApplication::processEvents();
        window.runCommand(MainCommand::OpenCatalog);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.state().catalogOpen) << messages.join(u'|').toStdString();
        EXPECT_TRUE(store.isReadOnly());
        EXPECT_EQ(messages, QStringList{catalog::readOnlyCatalogText(resources::UiLanguage::Russian)});

        for (const MainCommand command : {MainCommand::NewCatalog, MainCommand::DeleteCatalog, MainCommand::AddFirstLevel,
                                          MainCommand::AddSubLevel, MainCommand::DeleteLevel, MainCommand::ImportFnn,
                                          MainCommand::Composition, MainCommand::CheckPictures})
            EXPECT_FALSE(window.commandAction(command)->isEnabled()) << browser::infoOf(command).objectName;
        for (const MainCommand command : {MainCommand::OpenCatalog, MainCommand::FormOrder, MainCommand::ClearOrder,
                                          MainCommand::Search})
            EXPECT_TRUE(window.commandAction(command)->isEnabled()) << browser::infoOf(command).objectName;

        // The tree's pop-up keeps only the print; the entries, the letters of the writing commands
        // and the Delete key open nothing that would end in the refusal.
        QTreeView *treeView = window.tree();
        const QVariant firstChild =
            store.scalar(QStringLiteral("SELECT MIN(Child) FROM %1 WHERE Parent <> -1").arg(window.state().tables.tree));
        const QModelIndex row = window.treeModel()->indexOfChild(firstChild.toInt());
        ASSERT_TRUE(row.isValid());
        treeView->scrollTo(row);
        QTest::mousePress(treeView->viewport(), Qt::RightButton, {}, treeView->visualRect(row).center());
        EXPECT_EQ(window.lastDisabledPopupEntries(),
                  (QStringList{QStringLiteral("Редактировать"), QStringLiteral("Создать первый уровень"),
                               QStringLiteral("Создать подуровень"), QStringLiteral("Удалить"),
                               QStringLiteral("Импорт из текстового файла")}));
        EXPECT_TRUE(window.lastPopupEntries().contains(QStringLiteral("Печать")));
        editing->PpEditClick();
        import->PpImpClick();
        editing->Add1Click();
        editing->AddChild1Click();
        treeView->setFocus();
        QTest::keyClick(treeView, Qt::Key_Delete);
        for (const char letter : {'n', 'S', 'd', 'P'})
            EXPECT_FALSE(window.runLetterCommand(QChar::fromLatin1(letter))) << letter;
        QCoreApplication::processEvents();
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
        EXPECT_EQ(messages, QStringList{catalog::readOnlyCatalogText(resources::UiLanguage::Russian)});

        // Marks and the order lines go to the session's copies of the tables.
        const QString tree = window.state().tables.tree;
        const QVariant first = store.scalar(QStringLiteral("SELECT MIN(Child) FROM %1 WHERE Parent <> -1").arg(tree));
        orders::setMark(store, tree, first.toInt(), true);
        EXPECT_EQ(orders::CountMarked(store, tree), 1);
        orders::fillOrderLines(store, orders::markedOrderItems(store, tree));
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM Zakaz")).toInt(), 1);
    }
    QDir::setCurrent(previous);
    // The media is as it was: no journal, no shared memory.
    const QString database = QDir(media).filePath(QStringLiteral("Baza/Item/Baza/VegaCom.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(database));
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-shm")));
}

} // namespace
