#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace ecat::publishing {

// "О изделии": names the HTML file that is the open catalog's information page. It keeps the
// chosen file name (without folder) until "Сохранить"; the file itself stays where the user put it.
class TfrmRedHtml : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<QString()> currentPage;               // the information page now
        std::function<void(const QString &)> savePage;      // writes the register (empty: none); may throw
        std::function<QString()> chooseFile;                // the file dialog; empty when cancelled
        std::function<void(const QString &)> message;       // a plain message box
    };
    TfrmRedHtml(Binding binding, QWidget *parent = nullptr);

    void sbtnloadKatClick();
    void sbtnSaveKatClick();
    void sbtnDeleteKatClick();
    QString keptName() const { return m_kept; }
    QLabel *currentFileLabel() const { return m_file; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Binding m_binding;
    QString m_kept;
    bool m_chosen = false; // the dialog holds a file name
    QLabel *m_file;
};

} // namespace ecat::publishing
