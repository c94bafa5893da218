/*
 * Tests TfrmOIzd and its LocalPageBrowser, which show an HTML page from a given folder. The
 * browser loads only pictures inside that folder, runs no scripts and keeps a list of refused
 * addresses. It passes web links to a replaceable outside opener, follows local links, and shows a
 * not-found page, naming the file, for a page that is missing or outside the folder. SetUp writes
 * two linked pages into w and places a picture and a page outside it.
 */
#include "publishing/windows/info_page_window.h"
#include "temp_workspace.h"

#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace ecat;
using namespace ecat::publishing;

namespace {

// Two local pages that link to each other, to an outside address and to files outside the folder.
class LocalPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page points to one picture inside the folder, one web picture, one relative path
        // leaving the folder and one absolute file address, with links of the same kinds and a
        // script.
        temp.write(QStringLiteral("w/Second.htm"),
                   "<html><body><h1>Factory</h1><img src=\"logo.png\"><img src=\"http://example.org/track.png\">"
                   "<img src=\"../secret.png\"><img src=\"file:///etc/hostname\">"
                   "<a href=\"Third.htm#list\">products</a> <a href=\"https://example.org/shop\">shop</a>"
                   "<a href=\"../secret.htm\">out</a><script>document.write('ran')</script></body></html>");
        temp.write(QStringLiteral("w/Third.htm"), "<html><body><h1>Products</h1><a name=\"list\"></a>list</body></html>");
        QImage logo(4, 4, QImage::Format_RGB32);
        logo.fill(Qt::red);
        logo.save(temp.file(QStringLiteral("w/logo.png")));
        // The same picture outside the folder, so a refusal can only come from where it is.
        logo.save(temp.file(QStringLiteral("secret.png")));
        temp.write(QStringLiteral("secret.htm"), "<p>secret</p>");
        folder = temp.file(QStringLiteral("w"));
    }
    QString shownText(const LocalPageBrowser *browser) const { return browser->toPlainText(); }

    test::TempFolder temp;
    QString folder;
};

TEST_F(LocalPageTest, ShowsThePageWithLocalPicturesOnlyAndFollowsLocalLinks)
{
    // The page kind sets the window title.
    TfrmOIzd window(folder, InfoPageKind::Factory, folder + QStringLiteral("/Second.htm"));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Информация о заводе"));
    EXPECT_EQ(window.size(), QSize(638, 450));
    LocalPageBrowser *browser = window.WbBwr();
    QList<QUrl> opened;
    // Web links are handed to this opener instead of being opened.
    browser->setOutsideOpener([&](const QUrl &url) { opened << url; });
    // Gives the page time to load before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(shownText(browser).contains(QStringLiteral("Factory")));
    EXPECT_FALSE(shownText(browser).contains(QStringLiteral("ran"))); // no script runs
    // Only the picture inside the folder was loaded.
    QStringList refused;
    for (const QUrl &url : browser->refused())
        refused << url.toString();
    EXPECT_TRUE(refused.contains(QStringLiteral("http://example.org/track.png"))) << refused.join(u' ').toStdString();
    EXPECT_TRUE(refused.contains(QUrl::fromLocalFile(temp.file(QStringLiteral("secret.png"))).toString()))
        << refused.join(u' ').toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("file:///etc/hostname"))) << refused.join(u' ').toStdString();
    EXPECT_FALSE(refused.join(u' ').contains(QStringLiteral("logo.png")));

    // A web link goes to the opener and the shown page stays.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://example.org/shop")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/shop"))});
    EXPECT_TRUE(shownText(browser).contains(QStringLiteral("Factory")));

    // A relative link leaving the folder gets the not-found page even though the file exists.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("../secret.htm")));
    EXPECT_TRUE(shownText(browser).contains(QStringLiteral("Страница не найдена"))) << shownText(browser).toStdString();

    // A local link with a fragment is followed; the source is the file without the fragment.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("Third.htm#list")));
    EXPECT_TRUE(shownText(browser).contains(QStringLiteral("Products"))) << shownText(browser).toStdString();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder + QStringLiteral("/Third.htm")));
}

TEST_F(LocalPageTest, MissingPageShowsTheNotFoundPage)
{
    // A missing page gives the not-found page, which names the missing file.
    TfrmOIzd window(folder, InfoPageKind::Product, folder + QStringLiteral("/Info_missing.htm"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Информация об изделии"));
    EXPECT_TRUE(window.WbBwr()->toPlainText().contains(QStringLiteral("Страница не найдена")));
    EXPECT_TRUE(window.WbBwr()->toPlainText().contains(QStringLiteral("Info_missing.htm")));
}

} // namespace
