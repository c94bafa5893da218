#pragma once

#include "publishing/info_pages.h"

#include <QDialog>
#include <QTextBrowser>
#include <functional>

namespace ecat::publishing {

// A rich-text view of local HTML pages: links between the pages of its folder work, web and
// mail links go to the desktop's browser, and no resource outside the folder is ever loaded
// (no script runs: the view has none).
class LocalPageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit LocalPageBrowser(const QString &folder, QWidget *parent = nullptr);
    // Shows a page file, or the not-found page when it is missing or outside the folder.
    void showPage(const QString &file);
    // Who opens outside links (the desktop's browser unless replaced).
    void setOutsideOpener(std::function<void(const QUrl &)> opener) { m_openOutside = std::move(opener); }
    QVariant loadResource(int type, const QUrl &name) override;
    // Resources that were asked for and refused, for the curious and for tests.
    const QList<QUrl> &refused() const { return m_refused; }

private:
    void follow(const QUrl &link);

    QString m_folder;
    std::function<void(const QUrl &)> m_openOutside;
    QList<QUrl> m_refused;
};

// The page window: "Информация об изделии", "Информация о заводе" or "Продукция завода".
class TfrmOIzd : public QDialog {
    Q_OBJECT
public:
    TfrmOIzd(const QString &programFolder, InfoPageKind kind, const QString &pageFile, QWidget *parent = nullptr);
    LocalPageBrowser *WbBwr() const { return m_browser; }

private:
    LocalPageBrowser *m_browser;
};

} // namespace ecat::publishing
