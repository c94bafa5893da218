#pragma once

#include "setup_installer.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressDialog;
class QPushButton;
class QToolButton;

namespace installer {

// The installer's window: the target folder, the space figures, the folder choice panel and
// "Установить". It binds controls to SetupInstaller, which does the work.
class TFrmSetup : public QDialog {
    Q_OBJECT
public:
    TFrmSetup(SetupInstaller &installer, const QString &initialTarget, QWidget *parent = nullptr);

    // The texts of the controls from the installer's captions (the design of its locale).
    void applyCaptions();
    void SwitchLanguage(Locale locale);
    QLineEdit *target() const { return m_edit3; }
    InstallOutcome lastOutcome() const { return m_outcome; }

    void BtnShowPanClick();
    void BtnYesClick();
    void BtnHidePanClick();
    void BtnOKClick();
    // The folder shown in the choice panel's list.
    void showFolder(const QString &folder);
    QString shownFolder() const { return m_listFolder; }

protected:
    void done(int result) override;

private:
    void refreshSpace();
    void fillDrives();

    SetupInstaller &m_installer;
    InstallOutcome m_outcome = InstallOutcome::Failed;
    bool m_closing = false;
    QLabel *m_lblOtmech = nullptr;
    QGroupBox *m_groupBox4 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QToolButton *m_btnShowPan = nullptr;
    QLabel *m_label8 = nullptr;
    QLabel *m_label9 = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QFrame *m_panelDir = nullptr;
    QGroupBox *m_groupBox3 = nullptr;
    QComboBox *m_drives = nullptr;
    QListWidget *m_folders = nullptr;
    QLabel *m_label5 = nullptr;
    QPushButton *m_btnYes = nullptr;
    QPushButton *m_btnHidePan = nullptr;
    QString m_listFolder;
};

// Boxes in the window; the copy's progress in a progress box titled "Copy".
class WindowDialogs : public SetupDialogs {
public:
    void setParentWindow(QWidget *parent) { m_parent = parent; }
    bool confirm(const QString &text) override;
    void message(const QString &text) override;
    void warning(const QString &text, const QString &caption) override;
    void error(const QString &text) override;
    void progress(qint64 done, qint64 total) override;

private:
    QWidget *m_parent = nullptr;
    QProgressDialog *m_progress = nullptr;
};

} // namespace installer
