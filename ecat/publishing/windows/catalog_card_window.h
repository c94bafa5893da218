#pragma once

#include "browser/item_details.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ecat::picture {
class PictureView;
}

namespace ecat::publishing {

class TfrmKatOpis;

// The catalog description card of the current item: read-only fields and the external-view
// picture. Its place is kept between runs.
class TfrmKatOp : public QWidget {
    Q_OBJECT
public:
    TfrmKatOp(const QString &storageFolder, QWidget *parent = nullptr);
    ~TfrmKatOp() override;

    void clearFields();
    void fill(const browser::DescriptionCard &card);
    // The external-view picture, or none; false when the file cannot be shown.
    bool showPicture(const QString &file);
    QLineEdit *field(const QString &name) const { return m_fields.value(name); }
    QPlainTextEdit *EdtPrim() const { return m_note; }
    picture::PictureView *ImgKO() const { return m_picture; }

    // "Исходный размер": the picture fits its box again.
    void SpeedButton1Click();

Q_SIGNALS:
    // "Описание" was pressed.
    void descriptionAsked();
    // The card was closed (its button or the window's own close).
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_storageFolder;
    QHash<QString, QLineEdit *> m_fields;
    QPlainTextEdit *m_note = nullptr;
    picture::PictureView *m_picture = nullptr;
};

// "Описание": the catalog description text of the current row in the interface's language.
class TfrmKatOpis : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<QString()> load;                 // the text of the current row
        std::function<bool(const QString &)> save;     // writes it; false when it could not be
    };
    TfrmKatOpis(Binding binding, const QString &storageFolder, QWidget *parent = nullptr);
    ~TfrmKatOpis() override;
    QPlainTextEdit *memo() const { return m_memo; }
    void Button1Click(); // "Сохранить"

protected:
    void showEvent(QShowEvent *event) override;

private:
    Binding m_binding;
    QString m_storageFolder;
    QPlainTextEdit *m_memo;
};

} // namespace ecat::publishing
