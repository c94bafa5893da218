/*
 * Shows an information page in a dialog whose browser loads only what pageMayLoad allows under the
 * program folder. Links are handled by follow instead of the text browser. Outside links go to
 * m_openOutside, in-page anchors scroll, and local links load through showPage. showPage puts a
 * not-found page in place of a file that is missing or refused. loadResource records each refused
 * address once in m_refused.
 */
#include "publishing/windows/info_page_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace ecat::publishing {

LocalPageBrowser::LocalPageBrowser(const QString &folder, QWidget *parent)
    : QTextBrowser(parent), m_folder(folder), m_openOutside([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("WbBwr"));
    // Links are followed here, so each one passes the checks below.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &LocalPageBrowser::follow);
}

void LocalPageBrowser::showPage(const QString &file)
{
    const QUrl url = QUrl::fromLocalFile(file);
    // Loads only when the path is an existing file and pageMayLoad accepts it.
    if (QFileInfo(file).isFile() && pageMayLoad(m_folder, url)) {
        setSource(url);
    } else {
        // Clearing the source makes later relative links resolve against the pages' folder.
        setSource(QUrl());
        setHtml(pageNotFoundHtml(file));
    }
}

QVariant LocalPageBrowser::loadResource(int type, const QUrl &name)
{
    // Relative names resolve against the current page. For example, img/a.png on the page
    // folder/p.htm becomes folder/img/a.png before the check.
    const QUrl resolved = name.isRelative() && source().isValid() ? source().resolved(name) : name;
    if (!pageMayLoad(m_folder, resolved)) {
        if (!m_refused.contains(resolved))
            m_refused << resolved;
        return {};
    }
    return QTextBrowser::loadResource(type, resolved);
}

void LocalPageBrowser::follow(const QUrl &link)
{
    if (isOutsideLink(link)) {
        m_openOutside(link);
        return;
    }
    // A fragment-only link such as #top scrolls within the current page without reloading it.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
        return;
    }
    // After a not-found page, links resolve against the pages' folder.
    const QUrl base = source().isValid() ? source() : QUrl::fromLocalFile(m_folder + u'/');
    const QUrl resolved = base.resolved(link);
    if (!resolved.isLocalFile()) {
        m_refused << link;
        return;
    }
    QUrl page = resolved;
    // The fragment is dropped because showPage builds its address from the path alone; the scroll
    // follows after loading.
    page.setFragment(QString());
    showPage(page.toLocalFile());
    if (resolved.hasFragment())
        scrollToAnchor(resolved.fragment());
}

TfrmOIzd::TfrmOIzd(const QString &programFolder, InfoPageKind kind, const QString &pageFile, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOIzd"));
    setWindowTitle(infoPageCaption(kind));
    resize(638, 450);
    m_browser = new LocalPageBrowser(programFolder, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->showPage(pageFile);
    // Centred on the parent's top-level window, or on the primary screen when there is no parent.
    const QWidget *centre = parent ? parent->window() : nullptr;
    const QRect area = centre ? centre->geometry() : QGuiApplication::primaryScreen()->availableGeometry();
    move(area.center() - rect().center());
}

} // namespace ecat::publishing
