#pragma once

#include "editing/illustration_links.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ecat::store {
class Store;
}
namespace ecat::picture {
class PictureView;
}
namespace ecat::browser {
class TfmMain;
}

namespace ecat::editing {

// The item whose pictures the pages edit, with the fields its captions are proposed from.
struct IllustratedItemNames {
    int child = 0;
    QString key; // FNN
    QString name, designation, nameEn, designationEn;
};

// The item editor's picture pages. This widget is the illustration page ("ToPic"): the file
// chosen for attaching, the item's own illustrations and those of its other occurrences, each
// list with its navigation, replace, detach, attach, and the hotspot editor. `sidePicturesPage()`
// is the page of the external-view and installation-site pictures ("ToUK"). After each change
// the main window shows the catalog again.
class ItemIllustrationPages : public QWidget {
    Q_OBJECT
public:
    // How the pages talk to the user; modal boxes and file dialogs unless replaced (tests).
    struct Prompts {
        std::function<void(const QString &)> tell;
        std::function<bool(const QString &)> askYesNo;
        std::function<QString(const QString &title, const QString &filter)> chooseFile; // empty: cancelled
    };

    // The filters of the illustration page and of the external-view and installation-site page.
    static QString illustrationFilter();
    static QString sidePictureFilter();

    explicit ItemIllustrationPages(browser::TfmMain *main = nullptr, QWidget *parent = nullptr);
    ~ItemIllustrationPages() override;

    // The second page, created with this one; whoever shows it takes it as a child.
    QWidget *sidePicturesPage() const { return m_sidePage; }

    // The item whose pictures are shown; loads both lists and both side pictures.
    void setItem(store::Store &store, const schema::CatalogTables &tables, const IllustratedItemNames &item);
    void setPrompts(Prompts prompts) { m_prompts = std::move(prompts); }

    void LoadIllustrationLists();
    void showSidePictures();
    // Shows the second page: in the stack of pages that holds it, or as it stands.
    void showSidePicturesPage();

    void Load_btnClick();
    void BtnClearRisClick();
    void BtnSaveRisClick();
    void Del_Pictures_btnClick();
    void Kley_btnClick();
    void BtnNaznachClick();
    void moveOwn(int step);  // -2 first, -1 previous, 1 next, 2 last
    void moveSame(int step);
    void loadSide(PictureKind kind);
    void clearSide(PictureKind kind);
    void saveSide(PictureKind kind);
    void deleteSide(PictureKind kind);

    const QList<AttachedIllustration> &ownList() const { return m_own; }
    const QList<AttachedIllustration> &sameItemList() const { return m_same; }
    int ownCurrent() const { return m_ownAt; }
    int sameCurrent() const { return m_sameAt; }
    picture::PictureView *view(const QString &objectName) const;
    QLineEdit *field(const QString &objectName) const;
    QAbstractButton *button(const QString &objectName) const;

Q_SIGNALS:
    // An illustration or its positions changed; the main window's display follows.
    void illustrationsChanged();

private:
    void buildIllustrationPage();
    void buildSidePage();
    void showOwn();
    void showSame();
    void changed();
    bool showFile(picture::PictureView *view, const QString &path);
    std::optional<int> ownNumber() const;
    DropPositionsQuestion dropPositionsQuestion();
    bool guarded(const std::function<void()> &work);

    browser::TfmMain *m_main;
    store::Store *m_store = nullptr;
    schema::CatalogTables m_tables;
    IllustratedItemNames m_item;
    Prompts m_prompts;
    QList<AttachedIllustration> m_own;
    QList<AttachedIllustration> m_same;
    int m_ownAt = -1;
    int m_sameAt = -1;
    QString m_chosenFile;
    QString m_chosenSide[2];
    QWidget *m_sidePage = nullptr;
};

} // namespace ecat::editing
