/*
 * Exercises the information-page helpers. infoPageFile maps a page kind and a stored name to a
 * file directly in the program folder, and infoPageCaption gives each kind's caption. pageMayLoad
 * and isOutsideLink decide which URLs a shown page may load or must open elsewhere. The store
 * functions read and write a catalog's page name in the Modif register, and per-language
 * descriptions of tree rows. The store tests connect to the demo data folder in SetUp.
 */
#include "catalog/catalog_register.h"
#include "publishing/info_pages.h"
#include "store/store.h"
#include "store/store_error.h"
#include "demo_workspace_suite.h"
#include "temp_workspace.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::publishing;

namespace {

// Only Product uses the given name; an empty or blank one like "  " gives an empty path. Factory
// and FactoryProducts ignore the name and map to fixed files.
TEST(InfoPages, PageFileOfEachCommand)
{
    // A plain "/w" keeps the expected paths literal; no file has to exist, since only strings are
    // compared.
    const QString folder = QStringLiteral("/w");
    EXPECT_EQ(infoPageFile(folder, InfoPageKind::Product, QStringLiteral("Info.htm")), QStringLiteral("/w/Info.htm"));
    EXPECT_EQ(infoPageFile(folder, InfoPageKind::Product, QString()), QString());
    EXPECT_EQ(infoPageFile(folder, InfoPageKind::Product, QStringLiteral("  ")), QString());
    EXPECT_EQ(infoPageFile(folder, InfoPageKind::Factory, QStringLiteral("ignored")), QStringLiteral("/w/Second.htm"));
    EXPECT_EQ(infoPageFile(folder, InfoPageKind::FactoryProducts, QString()), QStringLiteral("/w/Third.htm"));
    // A name with a folder part names no file of the program folder.
    for (const QString &bad : {QStringLiteral("../etc/passwd"), QStringLiteral("/etc/passwd"), QStringLiteral("a\\b.htm"),
                              QStringLiteral("..")}) {
        // The exact name a bad input maps to is not pinned, only where it lands. mid(3) drops the
        // "/w/" prefix, so any slash left would mean a subfolder or an escape. "/w/.." has no such
        // slash yet names the parent, so it is ruled out on its own.
        const QString file = infoPageFile(folder, InfoPageKind::Product, bad);
        EXPECT_TRUE(file.startsWith(QStringLiteral("/w/"))) << bad.toStdString();
        EXPECT_FALSE(file.mid(3).contains(u'/')) << bad.toStdString();
        EXPECT_NE(file, QStringLiteral("/w/.."));
    }
    // Captions are compared as exact Russian strings, so any change to the UI text must change
    // these too.
    EXPECT_EQ(infoPageCaption(InfoPageKind::Product), QStringLiteral("Информация об изделии"));
    EXPECT_EQ(infoPageCaption(InfoPageKind::Factory), QStringLiteral("Информация о заводе"));
    EXPECT_EQ(infoPageCaption(InfoPageKind::FactoryProducts), QStringLiteral("Продукция завода"));
}

TEST(InfoPages, OnlyFilesInsideTheFolderMayLoad)
{
    test::TempFolder temp;
    temp.write(QStringLiteral("w/page.htm"), "<p>x</p>");
    temp.write(QStringLiteral("w/img/a.png"), "png");
    temp.write(QStringLiteral("outside.png"), "png");
    // link.png leads to a file outside w. The case list expects it refused, so pageMayLoad must
    // judge where a link leads, not its path text.
    QFile::link(temp.file(QStringLiteral("outside.png")), temp.file(QStringLiteral("w/link.png")));
    const QString w = temp.file(QStringLiteral("w"));
    // Only existing local files that resolve inside w are allowed. "img/../page.htm" passes
    // because it resolves back inside. The folder itself, a missing file, remote schemes, qrc and
    // a file URL with a host are all refused.
    const struct {
        QUrl url;
        bool allowed;
    } cases[] = {
        {QUrl::fromLocalFile(w + QStringLiteral("/page.htm")), true},
        {QUrl::fromLocalFile(w + QStringLiteral("/img/a.png")), true},
        {QUrl::fromLocalFile(w + QStringLiteral("/img/../page.htm")), true},
        {QUrl::fromLocalFile(w + QStringLiteral("/../outside.png")), false},
        {QUrl::fromLocalFile(w + QStringLiteral("/link.png")), false}, // a link leading out
        {QUrl::fromLocalFile(w + QStringLiteral("/missing.png")), false},
        {QUrl::fromLocalFile(w), false},
        {QUrl(QStringLiteral("http://example.org/a.png")), false},
        {QUrl(QStringLiteral("https://example.org/")), false},
        {QUrl(QStringLiteral("ftp://example.org/a.png")), false},
        {QUrl(QStringLiteral("qrc:/x.png")), false},
        {QUrl(QStringLiteral("file://host/") + w + QStringLiteral("/page.htm")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageMayLoad(w, c.url), c.allowed) << c.url.toString().toStdString();
    // Web and mail links count as outside; a relative page name such as Third.htm stays inside the
    // page folder.
    EXPECT_TRUE(isOutsideLink(QUrl(QStringLiteral("https://example.org"))));
    EXPECT_TRUE(isOutsideLink(QUrl(QStringLiteral("mailto:a@b.c"))));
    EXPECT_FALSE(isOutsideLink(QUrl(QStringLiteral("Third.htm"))));
}

class InfoPagesStoreTest : public test::DemoWorkspaceTest {
protected:
    void SetUp() override { store.connect(demoFile(QStringLiteral("Baza/Item/Baza"))); }
    store::Store store;
};

TEST_F(InfoPagesStoreTest, AttachAndRemoveTheCatalogsPage)
{
    // In the demo data Tree001 starts with Info_VK4320.htm. After a change, both catalogInfoPage
    // and the entry from findCatalog report the new name.
    EXPECT_EQ(catalogInfoPage(store, QStringLiteral("Tree001")), QStringLiteral("Info_VK4320.htm"));
    setCatalogInfoPage(store, QStringLiteral("Tree001"), QStringLiteral("Other.html"));
    EXPECT_EQ(catalogInfoPage(store, QStringLiteral("Tree001")), QStringLiteral("Other.html"));
    EXPECT_EQ(catalog::findCatalog(store, QStringLiteral("Tree001"))->infoPage, QStringLiteral("Other.html"));
    // Clearing stores NULL in Modif.HTMLLink, not an empty string, as the direct query checks.
    setCatalogInfoPage(store, QStringLiteral("Tree001"), QString());
    EXPECT_TRUE(store.scalar(QStringLiteral("SELECT HTMLLink FROM Modif WHERE TreeLink = 'Tree001'")).isNull());
    // Refused: a name with a folder, a catalog that is gone; the register stays as it was.
    EXPECT_THROW(setCatalogInfoPage(store, QStringLiteral("Tree001"), QStringLiteral("../x.htm")), store::StoreError);
    EXPECT_THROW(setCatalogInfoPage(store, QStringLiteral("Tree999"), QStringLiteral("x.htm")), store::StoreError);
    // The column is still NULL after both refusals, so a refused call writes nothing.
    EXPECT_TRUE(store.scalar(QStringLiteral("SELECT HTMLLink FROM Modif WHERE TreeLink = 'Tree001'")).isNull());
    // Writes the demo's original page name back.
    setCatalogInfoPage(store, QStringLiteral("Tree001"), QStringLiteral("Info_VK4320.htm"));
}

TEST_F(InfoPagesStoreTest, DescriptionTextPerLanguage)
{
    // MIN(Child) picks an existing row of Tree002 without fixing its number.
    const int child = store.scalar(QStringLiteral("SELECT MIN(Child) FROM Tree002")).toInt();
    // false selects the Russian text and true the English one, each kept apart. The newline must
    // survive the round trip.
    saveRowDescription(store, QStringLiteral("Tree002"), child, false, QStringLiteral("Описание\nвторая строка"));
    saveRowDescription(store, QStringLiteral("Tree002"), child, true, QStringLiteral("Description"));
    EXPECT_EQ(rowDescription(store, QStringLiteral("Tree002"), child, false), QStringLiteral("Описание\nвторая строка"));
    EXPECT_EQ(rowDescription(store, QStringLiteral("Tree002"), child, true), QStringLiteral("Description"));
    // A Child that does not exist is refused with StoreError.
    EXPECT_THROW(saveRowDescription(store, QStringLiteral("Tree002"), 987654, false, QStringLiteral("x")), store::StoreError);
    // A table name carrying SQL text is refused with StoreError.
    EXPECT_THROW(rowDescription(store, QStringLiteral("Tree002; DROP TABLE Modif"), child, false), store::StoreError);
}

} // namespace
