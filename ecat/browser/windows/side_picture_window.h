#pragma once

#include <QWidget>

class QToolButton;

namespace ecat::picture {
class PictureView;
}

namespace ecat::browser {

// A small stay-on-top window with one picture: the external view or the installation site of
// the current item. Closing it by the user is reported, so its view toggle can be switched off.
class SidePictureWindow : public QWidget {
    Q_OBJECT
public:
    SidePictureWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    bool showPicture(const QString &path, QString *error);
    picture::PictureView *ImgKO() const { return m_view; }

Q_SIGNALS:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    picture::PictureView *m_view;
    QToolButton *m_fit;
};

} // namespace ecat::browser
