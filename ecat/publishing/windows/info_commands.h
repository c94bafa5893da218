#pragma once

#include "publishing/info_pages.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace ecat::browser {
class TfmMain;
}

namespace ecat::publishing {

class TfrmOIzd;
class TfrmRedHtml;
class TfrmKatOp;
class TfrmKatOpis;

// The "Информация" commands and the catalog description card, installed on the main window's
// command table. Owned by the main window.
class InfoCommands : public QObject {
    Q_OBJECT
public:
    explicit InfoCommands(browser::TfmMain &window);

    void mnuOIzdClick();
    void mnuOZavClick();
    void mnuProdZavClick();
    void mnuRedHTMLClick();
    // Shows the card when "Каталожное описание" is checked (filled for the current row), hides it otherwise.
    void refreshCard();

    TfrmRedHtml *attachWindow() const;
    TfrmKatOp *card() const;
    TfrmKatOpis *descriptionWindow() const;
    void showDescription();

    // How a page window is shown (modally unless replaced) and how the page file is chosen.
    void setPageShower(std::function<void(TfrmOIzd &)> shower) { m_showPage = std::move(shower); }
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

private:
    void showPage(InfoPageKind kind, const QString &catalogPage);
    QString currentInfoPage() const;
    int currentChild() const; // -1 for none
    bool english() const;
    void cardClosed();

    browser::TfmMain &m_window;
    std::function<void(TfrmOIzd &)> m_showPage;
    std::function<QString()> m_chooseFile;
    QPointer<TfrmRedHtml> m_redHtml;
    QPointer<TfrmKatOp> m_card;
    QPointer<TfrmKatOpis> m_description;
};

} // namespace ecat::publishing
